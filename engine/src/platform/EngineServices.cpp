#include "engine/EngineServices.h"

#include <cstdlib>

#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/MainThreadQueue.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "engine/ServiceSlots.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
// A plain pointer: nothing runs for it at exit, so the order of teardown is
// the one stop() defines.
EngineServices* g_running = nullptr;
bool g_stopAtExitRegistered = false;

// Makes a service and publishes it in its lookup slot at once: a later
// constructor may look up the ones before it.
template <class T>
void make(std::unique_ptr<T>& owned, T* made, T* ServiceSlots::*slot) {
    owned.reset(made);
    services::slots().*slot = owned.get();
}

// Destroys the service while its slot still points at it (objects released
// by its destructor may look it up once more), then empties the slot.
template <class T>
void destroyInPlace(std::unique_ptr<T>& owned, T* ServiceSlots::*slot) {
    delete owned.get();
    (void)owned.release();
    services::slots().*slot = nullptr;
}

// A lookup in any area that finds its slot empty starts the services here.
// Installed before main runs; programs link this file through the anchor
// below (engine/CMakeLists.txt asks the linker for it).
struct StartHookInstaller {
    StartHookInstaller() {
        services::setStartHook([] { EngineServices::get(); });
    }
} g_startHookInstaller;
}  // namespace

extern "C" void coral_engine_services_anchor() {}

EngineServices::EngineServices() = default;

EngineServices::~EngineServices() = default;

void EngineServices::start() {
    if (g_running) return;
    // Published before the services are made, one by one in this order: a
    // constructor may look up the ones before it.
    g_running = new EngineServices();
    EngineServices& s = *g_running;
    make(s._mainThreadQueue, new MainThreadQueue(), &ServiceSlots::mainThreadQueue);
    make(s._fileUtils, new FileUtils(), &ServiceSlots::fileUtils);
    make(s._settingsStore, new SettingsStore(), &ServiceSlots::settingsStore);
    make(s._notificationCenter, new NotificationCenter(), &ServiceSlots::notificationCenter);
    make(s._autoreleasePool, new AutoreleasePool(), &ServiceSlots::autoreleasePool);
    make(s._audioEngine, new AudioEngine(), &ServiceSlots::audioEngine);
    make(s._textureCache, new TextureCache(), &ServiceSlots::textureCache);
    make(s._spriteFrameCache, new SpriteFrameCache(), &ServiceSlots::spriteFrameCache);
    make(s._animationCache, new AnimationCache(), &ServiceSlots::animationCache);
    make(s._director, new Director(), &ServiceSlots::director);
}

bool EngineServices::running() {
    return g_running != nullptr;
}

EngineServices& EngineServices::get() {
    if (!g_running) {
        start();
        if (!g_stopAtExitRegistered) {
            g_stopAtExitRegistered = true;
            std::atexit([] { stop(); });
        }
    }
    return *g_running;
}

void EngineServices::addTeardown(std::string name, std::function<void()> teardown) {
    get()._teardowns.push_back({std::move(name), std::move(teardown)});
}

void EngineServices::runTeardowns() {
    // A teardown may add another (a service restarted on its way out): those
    // run too, newest first.
    while (!_teardowns.empty()) {
        Teardown last = std::move(_teardowns.back());
        _teardowns.pop_back();
        if (last.run) last.run();
    }
}

void EngineServices::releaseScenes() {
    _director->shutDown();
    // Releases may autorelease more objects; drain until none is left.
    while (_autoreleasePool->size() > 0) _autoreleasePool->drain();
}

void EngineServices::stop() {
    if (!g_running) return;
    EngineServices& s = *g_running;
    // The scenes end first, while everything they reach still runs; then
    // what was started on top of the framework goes, then the framework.
    s.releaseScenes();
    s.runTeardowns();
    s.releaseScenes();
    s._animationCache->removeAllAnimations();
    s._spriteFrameCache->removeSpriteFrames();
    s._textureCache->shutdown();
    s._textureCache->removeAllTextures();
    while (s._autoreleasePool->size() > 0) s._autoreleasePool->drain();

    destroyInPlace(s._director, &ServiceSlots::director);
    destroyInPlace(s._animationCache, &ServiceSlots::animationCache);
    destroyInPlace(s._spriteFrameCache, &ServiceSlots::spriteFrameCache);
    destroyInPlace(s._textureCache, &ServiceSlots::textureCache);
    destroyInPlace(s._audioEngine, &ServiceSlots::audioEngine);
    while (s._autoreleasePool->size() > 0) s._autoreleasePool->drain();
    destroyInPlace(s._autoreleasePool, &ServiceSlots::autoreleasePool);
    destroyInPlace(s._notificationCenter, &ServiceSlots::notificationCenter);
    destroyInPlace(s._settingsStore, &ServiceSlots::settingsStore);
    destroyInPlace(s._fileUtils, &ServiceSlots::fileUtils);
    destroyInPlace(s._mainThreadQueue, &ServiceSlots::mainThreadQueue);
    EngineServices* done = g_running;
    g_running = nullptr;
    delete done;
}

}  // namespace engine
