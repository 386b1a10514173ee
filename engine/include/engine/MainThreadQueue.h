#pragma once
// Work posted from any thread and run on the main thread, in posting order,
// when the director's frame loop drains the queue (once per frame, before
// the scheduler runs).

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    static MainThreadQueue& getInstance();

    /// Thread-safe.
    void post(std::function<void()> work);
    /// Runs everything posted so far; work posted while draining waits for
    /// the next drain. Main thread only.
    void drain();
    size_t pending() const;

    /// The thread that calls this becomes the main thread. Nothing binds
    /// implicitly: the shells bind the thread that starts them, the Android
    /// glue the thread that calls nativeInit (a recreated surface may come
    /// with a new render thread, which then takes over).
    void bindToCurrentThread() { _mainThread.store(std::this_thread::get_id()); }
    bool isBound() const { return _mainThread.load() != std::thread::id(); }
    /// False on every thread while unbound.
    bool isMainThread() const {
        const std::thread::id bound = _mainThread.load();
        return bound != std::thread::id() && std::this_thread::get_id() == bound;
    }

  private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _work;
    // Atomic: a host may rebind from a new render thread while callbacks ask.
    // Starts unbound: whichever thread happens to touch the queue first (a
    // texture loader, a host callback) must not become the main thread.
    std::atomic<std::thread::id> _mainThread{};
};

}  // namespace engine
