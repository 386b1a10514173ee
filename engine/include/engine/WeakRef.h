#pragma once
// Weak handles to Ref objects.
//
// A WeakRef<T> names an object without owning it and reads as null once the
// object is gone, so a callback to it is skipped instead of landing on freed
// memory. The handle expires when the last reference is released, before any
// destructor of the object runs, or in ~Ref for an object destroyed another
// way (on the stack, by delete).
//
// T is a Ref subclass, or an interface (a delegate) whose implementations
// are Ref subclasses: the Ref is then found with dynamic_cast. A handle to an
// object that is not a Ref is a programming error (asserted; the handle is
// left empty).
//
// Cost: nothing until an object's first weak handle is taken; then one small
// control block shared by the object and all its handles, freed by whichever
// of them goes last. Single-threaded like Ref: take, copy, read and drop
// handles on the main thread only.

#include <cassert>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/Ref.h"

namespace engine {

namespace detail {

struct WeakControl {
    Ref* object = nullptr;  // null once the object is gone
    unsigned handles = 0;   // the WeakRefs sharing this block
};

struct WeakAccess {
    /// The object's control block with one more handle counted, made on
    /// first use; null for an object already being destroyed.
    static WeakControl* acquire(Ref& object);
    /// Drops one handle; frees the block when it was the last user.
    static void release(WeakControl* control);
};

template <class T>
Ref* refOf(T* p) {
    if constexpr (std::is_base_of_v<Ref, T>) {
        return p;
    } else {
        static_assert(std::is_polymorphic_v<T>,
                      "a weak handle needs a Ref or a polymorphic interface");
        return dynamic_cast<Ref*>(p);
    }
}

}  // namespace detail

template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* p) {
        if (!p) return;
        Ref* object = detail::refOf(p);
        assert(object && "weak handle to an object that is not a Ref");
        if (!object) return;
        _control = detail::WeakAccess::acquire(*object);
        if (_control) _ptr = p;
    }
    WeakRef(const WeakRef& o) : _ptr(o._ptr), _control(o._control) {
        if (_control) ++_control->handles;
    }
    WeakRef(WeakRef&& o) noexcept : _ptr(o._ptr), _control(o._control) {
        o._ptr = nullptr;
        o._control = nullptr;
    }
    ~WeakRef() { detail::WeakAccess::release(_control); }

    // Copy and swap: assigning a handle to itself copies it first.
    WeakRef& operator=(const WeakRef& o) {  // NOLINT(bugprone-unhandled-self-assignment)
        WeakRef copy(o);
        swap(copy);
        return *this;
    }
    WeakRef& operator=(WeakRef&& o) noexcept {
        WeakRef moved(std::move(o));
        swap(moved);
        return *this;
    }
    WeakRef& operator=(T* p) { return *this = WeakRef(p); }
    WeakRef& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    /// The object, or null once it is gone (or for an empty handle).
    T* get() const { return _control && _control->object ? _ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    /// The object retained for as long as the result is held, so a call
    /// through it may release the object's last other owner safely.
    RefPtr<T> lock() const {
        static_assert(std::is_base_of_v<Ref, T>,
                      "lock() needs a Ref type; use get() for an interface");
        return RefPtr<T>(get());
    }
    void reset() {
        WeakRef empty;
        swap(empty);
    }
    void swap(WeakRef& o) noexcept {
        std::swap(_ptr, o._ptr);
        std::swap(_control, o._control);
    }

  private:
    T* _ptr = nullptr;
    detail::WeakControl* _control = nullptr;
};

/// A weak handle to p, typed as p is.
template <class T>
WeakRef<T> makeWeak(T* p) {
    return WeakRef<T>(p);
}

}  // namespace engine
