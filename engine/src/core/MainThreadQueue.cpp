/*
 * Collects work posted from other threads and runs it, in posting order, when the bound main
 * thread drains the queue. The mutex guards the list but is not held while an item runs, so items
 * may post more work; that work waits for a later drain.
 */
#include "engine/MainThreadQueue.h"

#include "engine/Log.h"
#include "engine/ServiceSlots.h"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
    return services::lookup(&ServiceSlots::mainThreadQueue);
}

void MainThreadQueue::post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _work.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    if (!isBound()) {
        logError(
            "MainThreadQueue::drain called before any thread was bound as the main "
            "thread; nothing run");
        return;
    }
    if (!isMainThread()) {
        logError("MainThreadQueue::drain called off the main thread; nothing run");
        return;
    }
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        batch.swap(_work);
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        try {
            batch[i]();
        } catch (...) {
            // Keep the unrun work, ahead of anything posted meanwhile, so a
            // throwing item loses nothing but itself.
            std::lock_guard<std::mutex> lock(_mutex);
            // Starts at i + 1 to leave out the item that threw: if B of A, B, C throws after D was
            // posted, the queue becomes C, D.
            _work.insert(_work.begin(), std::make_move_iterator(batch.begin() + i + 1),
                         std::make_move_iterator(batch.end()));
            throw;
        }
    }
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _work.size();
}

}  // namespace engine
