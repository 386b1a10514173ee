// The texture cache: shared synchronous loads, asynchronous loads called
// back on the main thread in completion order, and bad files reported once.

#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "RenderTestSupport.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessShell.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "support/TestPaths.h"

using namespace engine;
using namespace coral::test;

namespace {

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Callbacks are posted to the queue's main thread; binding it here makes the test's own
        // thread the one that drains them.
        MainThreadQueue::getInstance().bindToCurrentThread();
        setLogLevel(LogLevel::Info);
        _searchPaths = FileUtils::getInstance().getSearchPaths();
        _dir = makeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        FileUtils::getInstance().addSearchPath(_dir);
    }
    // Shutdown comes first: loads still in flight drop their callbacks, which refer to locals of
    // the finished test, and can no longer add textures while the cache is emptied.
    void TearDown() override {
        cache().shutdown();
        cache().removeAllTextures();
        FileUtils::getInstance().setSearchPaths(_searchPaths);
        AutoreleasePool::getInstance().drain();
    }
    TextureCache& cache() { return TextureCache::getInstance(); }

    void writeSolid(const std::string& name, int w, int h, Color4B color) {
        writePng(_dir + "/" + name, w, h, [color](int, int) { return color; });
    }

    /// Drains the main-thread queue until every async load called back.
    void waitForLoads() {
        // The deadline turns a stuck loader into a failure instead of a hang, and the steady clock
        // is not moved by changes of the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cache().pendingAsyncLoads() > 0 && std::chrono::steady_clock::now() < deadline) {
            // Callbacks run inside this drain, on the test's thread; the short sleep gives the
            // loader time.
            MainThreadQueue::getInstance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        MainThreadQueue::getInstance().drain();
        // A fatal failure leaves only this helper, not the test that called it, so callers check
        // their own results before using them.
        ASSERT_EQ(cache().pendingAsyncLoads(), 0u) << "loads did not finish";
    }

    std::string _dir;
    std::vector<std::string> _searchPaths;
};

TEST_F(TextureCacheTest, SynchronousLoadDecodesOnceAndSharesByFullPath) {
    writeSolid("a.png", 3, 2, kGreen);
    Texture2D* byName = cache().addImage("a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPixelsWide(), 3);
    EXPECT_EQ(byName->getPixelsHigh(), 2);
    const std::vector<uint8_t>& rgba = byName->getRGBA();
    EXPECT_EQ((std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4)),
              (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(byName->alphaAt(2, 1), 255);
    EXPECT_EQ(byName->alphaAt(3, 0), 0);  // outside

    // A bare name found on the search path and the full path lead to one cache entry.
    EXPECT_EQ(cache().addImage(_dir + "/a.png"), byName);
    EXPECT_EQ(cache().getTextureForKey("a.png"), byName);

    cache().removeTextureForKey("a.png");
    EXPECT_EQ(cache().getTextureForKey("a.png"), nullptr);
}

TEST_F(TextureCacheTest, MissingOrUndecodableFileLogsOneLineAndYieldsNull) {
    std::ofstream(_dir + "/broken.png") << "not a picture at all";
    for (const char* name : {"absent.png", "broken.png"}) {
        ScopedLogCapture log;
        EXPECT_EQ(cache().addImage(name), nullptr) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
        EXPECT_TRUE(log.contains(name)) << name;
    }
}

// The header of a PNG, as far as its size: signature, then the IHDR chunk.
std::string pngHeader(uint32_t width, uint32_t height) {
    // The length is passed because the text has zero bytes: 8 of signature, 4 of chunk length and
    // 4 of chunk type make 16.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height}) {
        // Big-endian, highest byte first: 20000 is 0x4E20 and is written 00 00 4E 20.
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
    }
    png += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA; the image data never comes
    return png + std::string(64, '\0');
}

TEST_F(TextureCacheTest, OversizedPngIsRefusedByItsHeaderBeforeDecoding) {
    struct Case {
        const char* name;
        uint32_t width, height;
    };
    // The sizes differ in kind: 20000x20000 is 400 million pixels, 16x100000 is just 1.6 million
    // but has one very long side, 9000x9000 is 81 million, and the last has no width at all.
    for (const Case& c : {Case{"huge.png", 20000, 20000}, Case{"tall.png", 16, 100000},
                          Case{"many-pixels.png", 9000, 9000}, Case{"zero.png", 0, 10}}) {
        std::ofstream(_dir + "/" + c.name, std::ios::binary) << pngHeader(c.width, c.height);
        ScopedLogCapture log;
        // The bytes after the header are no image data, so a log line about the size, not about a
        // decode error, shows where the file was turned away.
        EXPECT_EQ(cache().addImage(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.contains("unsupported size " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height)))
            << c.name << ": " << ::testing::PrintToString(log.lines());
    }
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesStillHeld) {
    writeSolid("held.png", 1, 1, kRed);
    writeSolid("loose.png", 1, 1, kBlue);
    RefPtr<Texture2D> held = cache().addImage("held.png");
    cache().addImage("loose.png");
    // After the drain loose.png has no owner but the cache, while held.png also has the RefPtr;
    // that difference is what the sweep goes by.
    AutoreleasePool::getInstance().drain();

    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureForKey("held.png"), held.get());
    EXPECT_EQ(cache().getTextureForKey("loose.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedCountsEveryKeyATextureIsCachedUnder) {
    writeSolid("twice.png", 1, 1, kRed);
    // One texture under two keys gives the cache two references of its own. A sweep that took a
    // count above one for an outside holder would keep this texture for good.
    cache().addTexture(cache().addImage("twice.png"), "another name");
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(cache().cacheReferences(cache().getTextureForKey("twice.png")), 2u);

    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureForKey("twice.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("another name"), nullptr);
    EXPECT_EQ(cache().getTextureCount(), 0u);
}

// A sweep while loads are in flight (a screen left as the next one loads):
// what a load found cached stays for it, and what arrives for a load asked
// for before the sweep is kept only by a callback that takes it.
TEST_F(TextureCacheTest, LoadsInFlightAcrossASweepKeepWhatTheyFoundAndWhatTheirCallbackTakes) {
    writeSolid("cached.png", 8, 8, kRed);
    writeSolid("taken.png", 8, 8, kGreen);
    writeSolid("dropped.png", 8, 8, kBlue);
    writeSolid("later.png", 8, 8, kWhite);
    Texture2D* cached = cache().addImage("cached.png");
    AutoreleasePool::getInstance().drain();

    // Callbacks write to these locals by reference, so the locals have to live until
    // waitForLoads() is done. Only taken is a RefPtr: its callback takes ownership, while the
    // plain pointers just record what arrived.
    Texture2D* found = nullptr;
    RefPtr<Texture2D> taken;
    Texture2D* dropped = nullptr;
    cache().addImageAsync("cached.png", [&found](Texture2D* texture) { found = texture; });
    cache().addImageAsync("taken.png", [&taken](Texture2D* texture) { taken = texture; });
    cache().addImageAsync("dropped.png", [&dropped](Texture2D* texture) { dropped = texture; });
    // The sweep falls between the requests: the three above were asked for before it, later.png
    // after.
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureForKey("cached.png"), cached) << "held by the load in flight";
    Texture2D* later = nullptr;
    cache().addImageAsync("later.png", [&later](Texture2D* texture) { later = texture; });
    waitForLoads();

    EXPECT_EQ(found, cached);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(cache().getTextureForKey("taken.png"), taken.get());
    ASSERT_NE(dropped, nullptr) << "the callback still hears of it";
    // dropped is neither cached nor retained, so it is read here, ahead of the drain below.
    EXPECT_EQ(dropped->getPixelsWide(), 8);
    EXPECT_EQ(cache().getTextureForKey("dropped.png"), nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(cache().getTextureForKey("later.png"), later) << "asked for after the sweep";

    // The loads have let go: the next sweep takes what nobody holds.
    AutoreleasePool::getInstance().drain();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureForKey("cached.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("later.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("taken.png"), taken.get());
}

TEST_F(TextureCacheTest, AsyncLoadsCallBackOnTheMainThreadInCompletionOrder) {
    // The large picture first: a loader that finished loads out of order
    // would call the small one back before it.
    writeSolid("big.png", 1024, 1024, kRed);
    writeSolid("small.png", 2, 2, kBlue);
    std::ofstream(_dir + "/broken.png") << "garbage";
    // Already cached, yet its callback must wait its turn behind big.png.
    Texture2D* cached = cache().addImage("small.png");

    struct Call {
        std::string name;
        Texture2D* texture;
        bool onMainThread;
    };
    std::vector<Call> calls;
    auto record = [&calls](const std::string& name) {
        // name is copied into the callback, since the string made from the loop's const char* is
        // gone once the request has been made; calls is shared by reference.
        return [&calls, name](Texture2D* texture) {
            calls.push_back({name, texture, MainThreadQueue::getInstance().isMainThread()});
        };
    };

    ScopedLogCapture log;
    // big.png comes twice, the second time before the first has called back; both must end with
    // one texture.
    for (const char* name : {"big.png", "absent.png", "small.png", "broken.png", "big.png"}) {
        cache().addImageAsync(name, record(name));
    }
    EXPECT_TRUE(calls.empty()) << "never called back from inside addImageAsync";
    waitForLoads();

    ASSERT_EQ(calls.size(), 5u);
    const char* order[] = {"big.png", "absent.png", "small.png", "broken.png", "big.png"};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].name, order[i]);
        EXPECT_TRUE(calls[i].onMainThread) << order[i];
    }
    ASSERT_NE(calls[0].texture, nullptr);
    EXPECT_EQ(calls[0].texture->getPixelsWide(), 1024);
    EXPECT_EQ(calls[0].texture, cache().getTextureForKey("big.png"));
    EXPECT_EQ(calls[4].texture, calls[0].texture) << "one texture per file";
    EXPECT_EQ(calls[1].texture, nullptr);
    EXPECT_EQ(calls[2].texture, cached);
    EXPECT_EQ(calls[3].texture, nullptr);
    EXPECT_EQ(log.count("absent.png"), 1u);
    EXPECT_EQ(log.count("broken.png"), 1u);
    // One line each for the missing and the broken file, and none for the three requests that
    // succeed.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(TextureCacheTest, ShutdownDropsPendingLoadsAndLoadingResumesAfter) {
    writeSolid("one.png", 64, 64, kRed);
    int calls = 0;
    cache().addImageAsync("one.png", [&calls](Texture2D*) { ++calls; });
    // The load may already be decoded and its callback posted by now; in both cases the drain must
    // run nothing.
    cache().shutdown();
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cache().pendingAsyncLoads(), 0u);

    Texture2D* loaded = nullptr;
    // shutdown() is not final: the next request starts loading again.
    cache().addImageAsync("one.png", [&loaded](Texture2D* texture) { loaded = texture; });
    waitForLoads();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsWide(), 64);
}

// Headless, nothing takes the pixels: loads keep only the alpha mask and a
// synchronous load is not even decoded, yet the pixels read back the same.
// With a renderer again, loads keep their pixels for it.
TEST_F(TextureCacheTest, HeadlessLoadsKeepOnlyMasksAndDecodeSynchronousOnesOnDemand) {
    writeSolid("sync.png", 6, 4, Color4B{10, 20, 30, 40});
    writeSolid("async.png", 3, 5, Color4B{50, 60, 70, 80});
    {
        // Lives to the end of the block; the cache treats loads as headless while this shell
        // exists.
        HeadlessShell shell(Size(64, 48));
        Texture2D* sync = cache().addImage("sync.png");
        ASSERT_NE(sync, nullptr);
        EXPECT_EQ(sync->getPixelsWide(), 6);
        EXPECT_EQ(sync->getPixelsHigh(), 4);
        EXPECT_FALSE(sync->holdsPixels());
        // (5, 3) is the last pixel of 6x4; reading its alpha makes the deferred load decode for
        // the mask.
        EXPECT_EQ(sync->alphaAt(5, 3), 40);

        Texture2D* async = nullptr;
        cache().addImageAsync("async.png", [&async](Texture2D* texture) { async = texture; });
        waitForLoads();
        ASSERT_NE(async, nullptr);
        EXPECT_FALSE(async->holdsPixels());
        EXPECT_EQ(async->alphaAt(2, 4), 80);
        EXPECT_EQ(sync->getRGBA(), makePixels(6, 4, [](int, int) {
                      return Color4B{10, 20, 30, 40};
                  }));
    }
    // Without this addImage() would return the texture already cached from the headless load.
    cache().removeAllTextures();
    Texture2D* windowed = cache().addImage("sync.png");
    ASSERT_NE(windowed, nullptr);
    EXPECT_TRUE(windowed->holdsPixels());
}

TEST_F(TextureCacheTest, WaitingForPostedLoadsLeavesEveryOneForTheNextDrain) {
    writeSolid("big.png", 1024, 1024, kRed);
    writeSolid("small.png", 2, 2, kBlue);
    std::vector<std::string> calls;
    for (const char* name : {"big.png", "small.png", "absent.png"}) {
        cache().addImageAsync(name, [&calls, name](Texture2D*) { calls.push_back(name); });
    }
    // Waits until the loader has posted its results, without running them; calls fills up in the
    // single drain below.
    ASSERT_TRUE(cache().waitUntilLoadsPosted(10.0));
    // At least 3, as other work may be in the queue as well.
    EXPECT_GE(MainThreadQueue::getInstance().pending(), 3u);
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(calls, (std::vector<std::string>{"big.png", "small.png", "absent.png"}));
    EXPECT_EQ(cache().pendingAsyncLoads(), 0u);
    // Nothing asked for: no wait.
    EXPECT_TRUE(cache().waitUntilLoadsPosted(0.0));
}

// A load started before any shell exists, with the director first made on
// another thread: the shell's thread, not the loader's nor the director's
// creator, is the one its callback runs on.
TEST(TextureCacheBinding, AsyncLoadBeforeTheShellCallsBackOnTheShellThread) {
    // Uses no fixture: TextureCacheTest would bind the queue to this thread before the load
    // starts. The search path stays untouched, and the cleanup is done by hand at the end.
    const std::string dir = makeScratchDir("AsyncLoadBeforeTheShell");
    writePng(dir + "/early.png", 4, 4, [](int, int) { return kGreen; });
    // join() ends the thread that made the director before the load starts, so a callback bound to
    // that thread could not run at all.
    std::thread([] { Director::getInstance(); }).join();

    bool called = false;
    bool onShellThread = false;
    Texture2D* loaded = nullptr;
    TextureCache::getInstance().addImageAsync(dir + "/early.png", [&](Texture2D* texture) {
        called = true;
        loaded = texture;
        onShellThread = MainThreadQueue::getInstance().isMainThread();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Watches the queue without draining it: the callback has to be still waiting when the shell
    // is made.
    while (MainThreadQueue::getInstance().pending() == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(MainThreadQueue::getInstance().pending(), 0u) << "the loader never finished";

    HeadlessShell shell(Size(64, 64));
    ScopedLogCapture log;
    // One step drains the queue, which runs the waiting callback on this thread.
    shell.step(1.0f / 60);
    EXPECT_TRUE(called);
    EXPECT_TRUE(onShellThread);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsWide(), 4);
    EXPECT_FALSE(log.contains("main thread"));
    TextureCache::getInstance().shutdown();
    TextureCache::getInstance().removeAllTextures();
}

}  // namespace
