#pragma once
// Intrusive reference counting, the framework's object model.
//
// A new object starts with a count of 1 owned by whoever called `new`.
// `autorelease()` hands that reference to the AutoreleasePool, which releases
// it when the pool is drained (the director drains it once per frame).
// Owning members hold a RefPtr<T>; a pointer that may outlive its object is
// a WeakRef<T> (WeakRef.h); raw pointers mean "not owned, and outlived".

#include <cassert>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct WeakControl;
struct WeakAccess;
}  // namespace detail

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: counting is on every hot path (each RefPtr copy).
    void retain() {
        assert(_referenceCount > 0 && "retain on a released object");
        ++_referenceCount;
    }
    /// Drops one reference; deletes the object when the count reaches zero.
    void release() {
        assert(_referenceCount > 0 && "release on a released object");
        if (--_referenceCount == 0) destroy();
    }
    /// Hands one reference to the autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }
    /// Objects made and not yet destroyed, in the whole process.
    static size_t liveCount();

  protected:
    Ref();

  private:
    friend struct detail::WeakAccess;
    // The last reference is gone: expires the weak handles, then deletes.
    void destroy();
    // Tells this object's weak handles (WeakRef.h) that it is gone.
    void expireWeakHandles();

    unsigned _referenceCount = 1;
    // Shared with the weak handles; made when the first one is taken.
    detail::WeakControl* _weakControl = nullptr;
};

/// The deferred-release pool. Main thread only.
class AutoreleasePool {
  public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object);
    /// Releases every object added since the last drain. Objects autoreleased
    /// while draining are kept for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

  private:
    std::vector<Ref*> _objects;
};

/// Owning smart pointer for Ref objects: retains on assignment, releases on
/// reset or destruction.
template <class T>
class RefPtr {
  public:
    /// Takes over a reference the caller already holds (the one `new` gives)
    /// instead of adding one.
    static RefPtr adopt(T* p) {
        RefPtr held;
        held._ptr = p;
        return held;
    }

    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _ptr(p) {
        if (_ptr) _ptr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._ptr) {}
    RefPtr(RefPtr&& o) noexcept : _ptr(o._ptr) { o._ptr = nullptr; }
    ~RefPtr() {
        if (_ptr) _ptr->release();
    }

    RefPtr& operator=(T* p) {
        if (p) p->retain();
        T* old = _ptr;
        _ptr = p;
        if (old) old->release();
        return *this;
    }
    // Safe on itself: the raw assignment retains before it releases.
    RefPtr& operator=(const RefPtr& o) {  // NOLINT(bugprone-unhandled-self-assignment)
        return *this = o._ptr;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = _ptr;
            _ptr = o._ptr;
            o._ptr = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    operator T*() const { return _ptr; }
    void reset() { *this = nullptr; }

  private:
    T* _ptr = nullptr;
};

/// `new T(args...)` owned by the returned pointer alone.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

/// The construction convention: allocate, run `init(args...)`; on failure
/// delete and return null, on success autorelease and return the object.
template <class T, class... Args>
T* createObject(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// A vector that retains its elements.
template <class T>
class RefVector {
  public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& o) : _items(o._items) {
        for (T* p : _items) p->retain();
    }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            for (T* p : o._items) p->retain();
            clear();
            _items = o._items;
        }
        return *this;
    }
    RefVector(RefVector&& o) noexcept : _items(std::move(o._items)) { o._items.clear(); }
    ~RefVector() { clear(); }

    void pushBack(T* p) {
        if (p) {
            p->retain();
            _items.push_back(p);
        }
    }
    void insert(size_t index, T* p) {
        if (p) {
            p->retain();
            _items.insert(_items.begin() + static_cast<long>(index), p);
        }
    }
    /// Removes the first occurrence of p, if any.
    void eraseObject(T* p) {
        for (auto it = _items.begin(); it != _items.end(); ++it) {
            if (*it == p) {
                _items.erase(it);
                p->release();
                return;
            }
        }
    }
    void erase(size_t index) {
        T* p = _items[index];
        _items.erase(_items.begin() + static_cast<long>(index));
        p->release();
    }
    void clear() {
        std::vector<T*> old;
        old.swap(_items);
        for (T* p : old) p->release();
    }
    bool contains(const T* p) const {
        for (T* q : _items)
            if (q == p) return true;
        return false;
    }
    long indexOf(const T* p) const {
        for (size_t i = 0; i < _items.size(); ++i)
            if (_items[i] == p) return static_cast<long>(i);
        return -1;
    }
    T* at(size_t i) const { return _items[i]; }
    T* operator[](size_t i) const { return _items[i]; }
    T* front() const { return _items.front(); }
    T* back() const { return _items.back(); }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    /// A plain copy of the pointers, for walking while the vector may change.
    std::vector<T*> snapshot() const { return _items; }

  private:
    std::vector<T*> _items;
};

}  // namespace engine
