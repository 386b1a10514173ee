/*
 * Checks a queue that accepts work from several threads and runs it only when its bound thread
 * drains it. Posting needs no binding, but a drain before one, or from a different thread, logs a
 * message and leaves the work queued. Each test joins its helper threads before reading what they
 * touched, so plain variables are enough for the results.
 */
#include "engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

using engine::MainThreadQueue;

namespace {

TEST(MainThreadQueueTest, WorkFromOtherThreadsRunsOnDrainInPostingOrder) {
    MainThreadQueue queue;
    queue.bindToCurrentThread();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    // One list per posting thread, because the order between threads is open and only each
    // thread's own order is promised.
    std::vector<std::vector<int>> seen(kThreads);
    bool allOnMain = true;
    const std::thread::id mainId = std::this_thread::get_id();

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // t and i are copied since the work runs after both loops have ended. The shared
                // results need no lock, as a single thread runs the whole drain.
                queue.post([&, t, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // After the joins all 2000 pieces are queued, so a single drain must empty the queue.
    for (std::thread& poster : posters) poster.join();
    EXPECT_TRUE(seen[0].empty());  // nothing runs before the drain

    queue.drain();
    EXPECT_TRUE(allOnMain);
    std::vector<int> expected(kPerThread);
    for (int i = 0; i < kPerThread; ++i) expected[i] = i;
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], expected) << "thread " << t;
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    queue.bindToCurrentThread();
    std::vector<std::string> order;
    queue.post([&] {
        order.push_back("first");
        queue.post([&] { order.push_back("posted during drain"); });
    });
    queue.post([&] { order.push_back("second"); });
    queue.drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    // A drain runs only what was queued when it began, so work that keeps posting itself cannot
    // hold it up for ever.
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted during drain"}));
}

TEST(MainThreadQueueTest, DrainOffTheMainThreadRunsNothing) {
    MainThreadQueue queue;
    queue.bindToCurrentThread();
    bool ran = false;
    queue.post([&] { ran = true; });
    {
        engine::ScopedLogCapture log;
        // Joined at once, so the message is already captured when it is looked for.
        std::thread([&] { queue.drain(); }).join();
        EXPECT_TRUE(log.contains("off the main thread"));
    }
    EXPECT_FALSE(ran);
    queue.drain();
    EXPECT_TRUE(ran);
}

TEST(MainThreadQueueTest, ThrowingWorkKeepsTheRestForLater) {
    MainThreadQueue queue;
    queue.bindToCurrentThread();
    std::vector<int> order;
    queue.post([&] { order.push_back(1); });
    queue.post([] { throw std::runtime_error("boom"); });
    queue.post([&] { order.push_back(3); });
    EXPECT_THROW(queue.drain(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<int>{1}));
    queue.drain();
    // Neither 1 nor the throwing piece runs again: each piece leaves the queue whether it succeeds
    // or throws.
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

// A loader thread that touches the queue first (an asynchronous texture
// load started before any shell exists) must not become the main thread.
TEST(MainThreadQueueTest, NoThreadIsMainUntilOneIsBound) {
    std::unique_ptr<MainThreadQueue> queue;
    bool ranOnLoader = false;
    std::thread loader([&] {
        // Created on the loader itself, to show that neither constructing a queue nor posting to
        // it binds the thread.
        queue = std::make_unique<MainThreadQueue>();
        queue->post([&] { ranOnLoader = true; });
        EXPECT_FALSE(queue->isMainThread());
        engine::ScopedLogCapture log;
        queue->drain();
        EXPECT_TRUE(log.contains("before any thread was bound"));
    });
    loader.join();
    EXPECT_FALSE(ranOnLoader);
    EXPECT_FALSE(queue->isBound());
    EXPECT_FALSE(queue->isMainThread());

    queue->bindToCurrentThread();
    bool ranOnMain = false;
    queue->post([&] { ranOnMain = true; });
    queue->drain();
    // Work posted before any binding is kept and runs on the first valid drain.
    EXPECT_TRUE(ranOnLoader);
    EXPECT_TRUE(ranOnMain);
}

// A recreated surface may bring a new render thread: binding again moves
// the main thread there, and the old one is refused from then on.
TEST(MainThreadQueueTest, BindingAgainMovesTheMainThread) {
    MainThreadQueue queue;
    queue.bindToCurrentThread();
    int runs = 0;
    queue.post([&] { ++runs; });
    std::thread renderThread([&] {
        queue.bindToCurrentThread();
        EXPECT_TRUE(queue.isMainThread());
        // Runs what the earlier main thread had posted, so queued work survives the change of
        // thread.
        queue.drain();
    });
    renderThread.join();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(queue.isMainThread());
    queue.post([&] { ++runs; });
    engine::ScopedLogCapture log;
    queue.drain();
    EXPECT_TRUE(log.contains("off the main thread"));
    // Still 1, as the second piece was refused here and stays queued.
    EXPECT_EQ(runs, 1);
}

}  // namespace
