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

    /// The thread that calls this becomes the main thread (the director does
    /// it at start-up).
    void bindToCurrentThread() { _mainThread.store(std::this_thread::get_id()); }
    bool isMainThread() const { return std::this_thread::get_id() == _mainThread.load(); }

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _work;
    // Atomic: a host may rebind from a new render thread while callbacks ask.
    std::atomic<std::thread::id> _mainThread{std::this_thread::get_id()};
};

}  // namespace engine
