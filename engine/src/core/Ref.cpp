#include "engine/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/ServiceSlots.h"
#include "engine/WeakRef.h"

namespace engine {

namespace {
// Atomic: pictures are made on loader threads.
std::atomic<size_t> g_liveObjects{0};
}  // namespace

Ref::Ref() {
    ++g_liveObjects;
}

size_t Ref::liveCount() {
    return g_liveObjects.load();
}

Ref::~Ref() {
    --g_liveObjects;
    // Objects released to zero have expired their handles already; this is
    // for those destroyed another way.
    expireWeakHandles();
}

void Ref::destroy() {
    // Before any destructor runs, so nothing reached during the teardown
    // can call back into a half-destroyed object through a handle.
    expireWeakHandles();
    delete this;
}

void Ref::expireWeakHandles() {
    detail::WeakControl* control = _weakControl;
    if (!control) return;
    _weakControl = nullptr;
    control->object = nullptr;
    if (control->handles == 0) delete control;
}

namespace detail {

WeakControl* WeakAccess::acquire(Ref& object) {
    // An object whose last reference is gone is being destroyed: a handle
    // taken now is born expired.
    if (object._referenceCount == 0) return nullptr;
    if (!object._weakControl) {
        object._weakControl = new WeakControl();
        object._weakControl->object = &object;
    }
    ++object._weakControl->handles;
    return object._weakControl;
}

void WeakAccess::release(WeakControl* control) {
    if (!control) return;
    --control->handles;
    if (control->handles == 0 && !control->object) delete control;
}

}  // namespace detail

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    return services::lookup(&ServiceSlots::autoreleasePool);
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) _objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Take the current batch first: releases may destroy objects whose
    // destructors autorelease others, and those belong to the next drain.
    std::vector<Ref*> batch;
    batch.swap(_objects);
    for (Ref* object : batch) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
