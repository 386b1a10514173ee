/*
 * Drives the director one mainLoop call at a time and checks its state between calls. Scene
 * changes are requests: run, replace, push and pop leave the running scene as it is until the next
 * mainLoop, which makes the switch and drains the autorelease pool at its end. The scene tests
 * watch this through a scene that counts entries and exits and reports its own destruction through
 * a flag owned by the test. Other tests cover fitting the design area to the window, pausing, work
 * posted from another thread, texture release and the full reset.
 */
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "RenderTestSupport.h"
#include "SceneTestSupport.h"
#include "engine/ActionManager.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/SDLRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "support/TestPaths.h"

using namespace engine;
using coral::test::ProbeAction;
using coral::test::RecordingRenderer;

namespace {

class DirectorTest : public coral::test::SceneGraphTest {};

/// Counts its life-cycle calls and notes when it is destroyed.
class CountingScene : public Scene {
  public:
    // The flag belongs to the caller and must outlive the scene, because the destructor writes
    // through it. Tests that do not care about destruction pass nothing and the pointer stays
    // null.
    static CountingScene* create(bool* destroyed = nullptr) {
        auto* scene = createObject<CountingScene>();
        scene->_destroyed = destroyed;
        return scene;
    }
    ~CountingScene() override {
        if (_destroyed) *_destroyed = true;
    }
    // The count goes up before the base call. That call has to stay, since this override replaces
    // the base version that does the real entering; onExit follows the same pattern.
    void onEnter() override {
        ++enters;
        Scene::onEnter();
    }
    void onExit() override {
        ++exits;
        Scene::onExit();
    }
    int enters = 0;
    int exits = 0;

  private:
    bool* _destroyed = nullptr;
};

// Fitting ------------------------------------------------------------------------

struct FitCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    // Window units per design unit: a 480 wide window on a 960 wide design gives 0.5.
    float scaleX;
    float scaleY;
    // The part of the design that the window shows, in design units, with its lower left corner in
    // visibleOrigin. It is smaller than the design when the policy crops.
    Size visibleSize;
    Vec2 visibleOrigin;
    // The same spot as designPoint, seen from the window. Both run the same way along y: with
    // equal sizes, (10, 20) maps to (10, 20) and is not flipped.
    Vec2 windowPoint;
    Vec2 designPoint;
};

class DirectorFittingTest : public coral::test::SceneGraphTest,
                            public ::testing::WithParamInterface<FitCase> {};

TEST_P(DirectorFittingTest, ScalesCropsAndConvertsWindowPoints) {
    const FitCase& c = GetParam();
    director().setFrameSize(c.frame);
    director().setDesignResolutionSize(c.design.width, c.design.height, c.policy);

    EXPECT_EQ(director().getWinSize(), c.design);
    // Scales such as 800/960 have no exact float form, so they are compared with a tolerance, and
    // the lengths and points derived from them with a wider one.
    EXPECT_NEAR(director().getScaleX(), c.scaleX, 1e-4f);
    EXPECT_NEAR(director().getScaleY(), c.scaleY, 1e-4f);
    EXPECT_NEAR(director().getVisibleSize().width, c.visibleSize.width, 1e-2f);
    EXPECT_NEAR(director().getVisibleSize().height, c.visibleSize.height, 1e-2f);
    EXPECT_NEAR(director().getVisibleOrigin().x, c.visibleOrigin.x, 1e-2f);
    EXPECT_NEAR(director().getVisibleOrigin().y, c.visibleOrigin.y, 1e-2f);

    const Vec2 design = director().convertWindowToDesign(c.windowPoint);
    EXPECT_NEAR(design.x, c.designPoint.x, 1e-2f);
    EXPECT_NEAR(design.y, c.designPoint.y, 1e-2f);
    // Converts the computed point back, not the expected one, so the two conversions are shown to
    // undo each other.
    const Vec2 back = director().convertDesignToWindow(design);
    EXPECT_NEAR(back.x, c.windowPoint.x, 1e-2f);
    EXPECT_NEAR(back.y, c.windowPoint.y, 1e-2f);

    // The visible area's corners land on the window's corners (or inside
    // them when letterboxed).
    const Vec2 lowerLeft = director().convertDesignToWindow(director().getVisibleOrigin());
    // With show_all_letterboxes the origin (0, 0) lands at (0, 42.67), inside the window. With
    // no_border_crops_sides the origin (53.33, 0) lands at 0, where rounding may fall just below,
    // hence the small negative limit.
    EXPECT_GE(lowerLeft.x, -1e-2f);
    EXPECT_GE(lowerLeft.y, -1e-2f);
}

// NoBorder takes the larger of the two ratios and ShowAll the smaller. For a 1024x768 window on a
// 960x640 design these are 1.0667 and 1.2. NoBorder scales by 1.2 and shows 1024 / 1.2 = 853.33 of
// the 960 units, cutting 53.33 from each side. ShowAll scales by 1.0667, fills 682.67 of the 768
// rows and leaves bars of 42.67. ExactFit keeps both ratios, so 480x640 gives 0.5 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectorFittingTest,
    ::testing::Values(FitCase{"half_size_phone",
                              {480, 320},
                              {960, 640},
                              ResolutionPolicy::NoBorder,
                              0.5f,
                              0.5f,
                              {960, 640},
                              {0, 0},
                              {240, 160},
                              {480, 320}},
                      FitCase{"wide_800x480",
                              {800, 480},
                              {960, 576},
                              ResolutionPolicy::NoBorder,
                              800.0f / 960.0f,
                              800.0f / 960.0f,
                              {960, 576},
                              {0, 0},
                              {800, 480},
                              {960, 576}},
                      FitCase{"hd_1280x720",
                              {1280, 720},
                              {1280, 720},
                              ResolutionPolicy::NoBorder,
                              1,
                              1,
                              {1280, 720},
                              {0, 0},
                              {10, 20},
                              {10, 20}},
                      // 4:3 window on a 3:2 design: height fills, the sides are cropped.
                      FitCase{"no_border_crops_sides",
                              {1024, 768},
                              {960, 640},
                              ResolutionPolicy::NoBorder,
                              1.2f,
                              1.2f,
                              {1024.0f / 1.2f, 640},
                              {(960 - 1024.0f / 1.2f) / 2, 0},
                              {0, 0},
                              {(960 - 1024.0f / 1.2f) / 2, 0}},
                      FitCase{"show_all_letterboxes",
                              {1024, 768},
                              {960, 640},
                              ResolutionPolicy::ShowAll,
                              1024.0f / 960.0f,
                              1024.0f / 960.0f,
                              {960, 640},
                              {0, 0},
                              {0, (768 - 640 * 1024.0f / 960.0f) / 2},
                              {0, 0}},
                      FitCase{"exact_fit_stretches",
                              {480, 640},
                              {960, 640},
                              ResolutionPolicy::ExactFit,
                              0.5f,
                              1,
                              {960, 640},
                              {0, 0},
                              {240, 320},
                              {480, 320}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One bad dimension is enough to refuse a size: zero in the first call, a negative width in the
// second. The earlier 960x640 stays in force, and the log line names the call that was refused.
TEST_F(DirectorTest, UnusableSizesAreRefusedWithALogLine) {
    ScopedLogCapture log;
    director().setFrameSize(Size(0, 100));
    director().setDesignResolutionSize(-1, 640, ResolutionPolicy::NoBorder);
    EXPECT_EQ(director().getFrameSize(), Size(960, 640));
    EXPECT_EQ(director().getWinSize(), Size(960, 640));
    EXPECT_TRUE(log.contains("setFrameSize"));
    EXPECT_TRUE(log.contains("setDesignResolutionSize"));
}

TEST_F(DirectorTest, DrawsTheSceneThroughTheFittingIntoOutputPixels) {
    // Half the design size in each direction, so every length below is halved on its way to the
    // output. The renderer is given the same 480x320 size.
    director().setFrameSize(Size(480, 320));
    director().setDesignResolutionSize(960, 640, ResolutionPolicy::NoBorder);
    RecordingRenderer renderer(Size(480, 320));
    director().setRenderer(&renderer);
    director().setClearColor(Color4B{1, 2, 3, 255});

    Scene* scene = runNewScene();
    LayerColor* layer = LayerColor::create(Color4B{10, 20, 30, 200}, 100, 50);
    layer->setPosition(0, 0);
    scene->addChild(layer);
    director().mainLoop(0.0f);

    // The scene holds a single coloured layer, which must arrive as one batch without a texture.
    ASSERT_EQ(renderer.batches.size(), 1u);
    const auto& batch = renderer.batches[0];
    EXPECT_EQ(batch.texture, nullptr);
    EXPECT_EQ(renderer.clearColor, (Color4B{1, 2, 3, 255}));
    // Design (0,0)-(100,50), y up, becomes output (0,320)-(50,295), y down.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Takes the bounds over all vertices, so the position check does not depend on corner order.
    // The start values lie far outside the output, so the first vertex replaces them. The top edge
    // comes out at 320 - 50 * 0.5 = 295.
    for (const Vertex& v : batch.vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
        // The colour must arrive unchanged: red, green and blue are not multiplied by the alpha of
        // 200.
        EXPECT_EQ(v.color, (Color4B{10, 20, 30, 200}));
    }
    EXPECT_FLOAT_EQ(minX, 0);
    EXPECT_FLOAT_EQ(maxX, 50);
    EXPECT_FLOAT_EQ(minY, 295);
    EXPECT_FLOAT_EQ(maxY, 320);
    // Two triangles cover the four corners and share the edge between corners 1 and 2.
    EXPECT_EQ(batch.indices, (std::vector<int>{0, 1, 2, 2, 1, 3}));
}

TEST_F(DirectorTest, LayerColorDefaultsToTheDesignSize) {
    // Set before the layer and the scene are created, because both take the design size in force
    // at their creation. The layer's opacity comes from its colour's alpha, 128.
    director().setDesignResolutionSize(1280, 720, ResolutionPolicy::NoBorder);
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 0, 128});
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1280, 720));
}

// Scene stack ----------------------------------------------------------------------

TEST_F(DirectorTest, RunWithSceneStartsAtTheNextFrame) {
    CountingScene* scene = CountingScene::create();
    director().runWithScene(scene);
    // Only the request has been recorded. The scene must neither run nor be entered before
    // mainLoop.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(scene->enters, 0);

    director().mainLoop(0.0f);
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_EQ(scene->enters, 1);
    EXPECT_TRUE(scene->isRunning());
}

TEST_F(DirectorTest, ReplaceTearsDownTheOldSceneAtTheNextFrame) {
    bool oldDestroyed = false;
    CountingScene* old = CountingScene::create(&oldDestroyed);
    director().runWithScene(old);
    director().mainLoop(0.0f);
    int oldTicks = 0;
    old->schedule([&](float) { ++oldTicks; }, "tick");
    // At five seconds the action is far from done when the scene is replaced. A running action
    // holds its node, so the destruction checked at the end also proves that the action was
    // removed.
    old->runAction(ProbeAction::create(5.0f));

    CountingScene* next = CountingScene::create();
    // The old scene stays current until the next mainLoop, which still ticks it once before
    // switching. This is why oldTicks ends at 1 and not 0.
    director().replaceScene(next);
    EXPECT_EQ(director().getRunningScene(), old);
    EXPECT_EQ(old->exits, 0);

    director().mainLoop(0.1f);  // the old scene's last frame, then the switch
    EXPECT_EQ(oldTicks, 1);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_EQ(next->enters, 1);
    EXPECT_EQ(director().getSceneStackSize(), 1u);
    // Cleaned up (its action no longer holds it) and released.
    EXPECT_TRUE(oldDestroyed);
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAlivePausedAndPopResumesIt) {
    bool belowDestroyed = false;
    bool topDestroyed = false;
    CountingScene* below = CountingScene::create(&belowDestroyed);
    director().runWithScene(below);
    director().mainLoop(0.0f);
    int belowTicks = 0;
    below->schedule([&](float) { ++belowTicks; }, "tick");
    ProbeAction* belowAction = ProbeAction::create(5.0f);
    below->runAction(belowAction);

    CountingScene* top = CountingScene::create(&topDestroyed);
    director().pushScene(top);
    director().mainLoop(0.1f);
    ASSERT_EQ(director().getRunningScene(), top);
    EXPECT_EQ(director().getSceneStackSize(), 2u);
    // Being covered counts as an exit, yet the scene stays on the stack with its timer and action
    // in place, ready to go on later.
    EXPECT_EQ(below->exits, 1);
    // The frame that makes the switch can still tick the scene below, so the baselines are read
    // after that frame and not before the push.
    const int ticksWhenCovered = belowTicks;
    const size_t stepsWhenCovered = belowAction->updates.size();

    for (int i = 0; i < 5; ++i) director().mainLoop(0.1f);
    EXPECT_FALSE(belowDestroyed);
    EXPECT_EQ(belowTicks, ticksWhenCovered);
    EXPECT_EQ(belowAction->updates.size(), stepsWhenCovered);

    // Keeps the popped scene alive so its counters can still be read. Without this reference the
    // director would drop the last one during mainLoop and top would point at freed memory.
    RefPtr<CountingScene> watchTop(top);
    director().popScene();
    EXPECT_EQ(director().getRunningScene(), top);
    director().mainLoop(0.1f);
    EXPECT_EQ(director().getRunningScene(), below);
    // One entry from the first run and one from coming back to the top.
    EXPECT_EQ(below->enters, 2);
    EXPECT_EQ(top->exits, 1);
    EXPECT_EQ(top->getReferenceCount(), 1u);  // only ours: the director let go
    // Drops the last reference, so the scene must be destroyed on this very line.
    watchTop.reset();
    EXPECT_TRUE(topDestroyed);

    director().mainLoop(0.1f);
    // Compared with the covered values and not with an exact count: what matters is that both move
    // again.
    EXPECT_GT(belowTicks, ticksWhenCovered);
    EXPECT_GT(belowAction->updates.size(), stepsWhenCovered);
}

TEST_F(DirectorTest, PoppingTwiceInOneFrameTearsDownTheMiddleScene) {
    bool middleDestroyed = false;
    CountingScene* bottom = CountingScene::create();
    director().runWithScene(bottom);
    director().mainLoop(0.0f);
    CountingScene* middle = CountingScene::create(&middleDestroyed);
    director().pushScene(middle);
    director().mainLoop(0.0f);
    middle->runAction(ProbeAction::create(5.0f));  // would keep it alive if left
    director().pushScene(CountingScene::create());
    director().mainLoop(0.0f);

    // The stack is bottom, middle and a third scene. After two pops the middle one is neither the
    // scene being left nor the one being entered, so the switch has to clean it up as well. Its
    // running action would otherwise hold it.
    director().popScene();
    director().popScene();
    director().mainLoop(0.0f);
    EXPECT_EQ(director().getRunningScene(), bottom);
    // Entered once at the start and once after the pops, with no extra entry for the second pop.
    EXPECT_EQ(bottom->enters, 2);
    EXPECT_TRUE(middleDestroyed);
}

TEST_F(DirectorTest, PoppingTheLastSceneLeavesNoneAndEndTearsDownAll) {
    bool destroyed = false;
    CountingScene* only = CountingScene::create(&destroyed);
    director().runWithScene(only);
    director().mainLoop(0.0f);
    // Popping the only scene is allowed. The next mainLoop tears it down and leaves an empty stack
    // with no running scene.
    director().popScene();
    director().mainLoop(0.0f);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getSceneStackSize(), 0u);
    EXPECT_TRUE(destroyed);

    bool belowDestroyed = false;
    bool topDestroyed = false;
    // Running a scene works again after the stack has been emptied. This builds a stack of two for
    // end() to take down.
    director().runWithScene(CountingScene::create(&belowDestroyed));
    director().mainLoop(0.0f);
    director().pushScene(CountingScene::create(&topDestroyed));
    director().mainLoop(0.0f);
    // Unlike the other changes, this one takes effect at once, without another mainLoop. No frame
    // end follows, so the pool is drained by hand before the destruction flags are read.
    director().end();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    AutoreleasePool::getInstance().drain();
    EXPECT_TRUE(belowDestroyed);
    EXPECT_TRUE(topDestroyed);
}

TEST_F(DirectorTest, SecondRunWithSceneActsAsReplace) {
    // Held by the test because the director gives this scene up before it ever runs, and its entry
    // count is still read afterwards.
    RefPtr<CountingScene> first = CountingScene::create();
    CountingScene* second = CountingScene::create();
    director().runWithScene(first);
    // Comes before any frame has run, so it takes the place of the pending request. The first
    // scene is never entered and the stack holds one scene, not two.
    director().runWithScene(second);
    director().mainLoop(0.0f);
    EXPECT_EQ(director().getRunningScene(), second);
    EXPECT_EQ(director().getSceneStackSize(), 1u);
    EXPECT_EQ(first->enters, 0);
}

// Pause, queue, pool ----------------------------------------------------------------

class TouchLayer : public Layer {
  public:
    static TouchLayer* create() { return createObject<TouchLayer>(); }
    // Keeps the position of each touch, so a test can tell both that the layer was reached and
    // where.
    bool onTouchBegan(Touch* touch) override {
        began.push_back(touch->getLocation());
        return true;
    }
    std::vector<Vec2> began;
};

TEST_F(DirectorTest, PauseStopsTimersAndActionsButTouchesAndDrawingGoOn) {
    RecordingRenderer renderer(Size(960, 640));
    director().setRenderer(&renderer);
    Scene* scene = runNewScene();
    TouchLayer* layer = TouchLayer::create();
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    int ticks = 0;
    layer->schedule([&](float) { ++ticks; }, "tick");
    ProbeAction* action = ProbeAction::create(1.0f);
    layer->runAction(action);

    director().pause();
    // Frames may have been drawn during the setup, so the count is taken here and the check asks
    // for three more. Pausing must not skip drawing.
    const int framesBefore = renderer.frames;
    for (int i = 0; i < 3; ++i) director().mainLoop(0.1f);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(action->updates.empty());
    EXPECT_EQ(renderer.frames, framesBefore + 3);
    director().getTouchDispatcher()->touchesBegan({{1, Vec2(5, 6)}});
    ASSERT_EQ(layer->began.size(), 1u);
    EXPECT_EQ(layer->began[0], Vec2(5, 6));

    director().resume();
    director().mainLoop(0.1f);
    // Exactly one tick: the three frames spent paused are not made up for after resuming.
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(action->updates.empty());
}

TEST_F(DirectorTest, MainThreadQueueRunsAtTheStartOfTheNextFrameInOrder) {
    Scene* scene = runNewScene();
    std::vector<std::string> order;
    // This timer fires in each frame and leaves a mark in the list, which shows whether posted
    // work runs before or after the timers.
    scene->schedule([&](float) { order.push_back("timer"); }, "tick");

    std::thread worker([&] {
        MainThreadQueue::getInstance().post([&] { order.push_back("first"); });
        MainThreadQueue::getInstance().post([&] {
            order.push_back("second");
            // Posted while the queue is being run, so it waits for the next frame. Work that posts
            // itself again therefore cannot keep one frame from ending.
            MainThreadQueue::getInstance().post([&] { order.push_back("later"); });
        });
    });
    // After the join both posts are in the queue and the worker is gone. The list is still empty
    // because posting runs nothing; the functions run inside mainLoop on this thread, so the list
    // needs no lock.
    worker.join();
    EXPECT_TRUE(order.empty());

    director().mainLoop(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "timer"}));
    director().mainLoop(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "timer", "later", "timer"}));
}

TEST_F(DirectorTest, FrameEndDrainsTheAutoreleasePool) {
    bool destroyed = false;
    // The scene is never given to the director, so the autorelease pool holds its only reference.
    // It lives until the pool is drained at the end of the next frame.
    CountingScene::create(&destroyed);
    EXPECT_FALSE(destroyed);
    director().mainLoop(0.0f);
    EXPECT_TRUE(destroyed);
}

// A scene's pictures live as long as something shows them: the frame after
// a scene is left (popped or replaced), the textures only it used leave the
// cache and the renderer, and the scenes still there keep theirs.
TEST_F(DirectorTest, TheFrameAfterASceneIsLeftReleasesThePicturesOnlyItUsed) {
    const std::string dir = coral::test::makeScratchDir("LeftScenePictures");
    for (const char* name : {"first.png", "shared.png", "pushed.png"}) {
        coral::test::writePng(dir + "/" + name, 4, 4, [](int, int) { return coral::test::kRed; });
    }
    // A real renderer without a window, because the test counts the textures it actually holds.
    // Its 64x64 size plays no part in the checks.
    auto renderer = SDLRenderer::createOffscreen(64, 64);
    ASSERT_NE(renderer, nullptr);
    director().setRenderer(renderer.get());
    TextureCache& cache = TextureCache::getInstance();
    // Drained before the cache is swept: objects waiting in the pool may still hold textures,
    // which would then count as used and upset the baseline.
    AutoreleasePool::getInstance().drain();
    cache.removeUnusedTextures();
    const size_t before = cache.getTextureCount();  // held elsewhere in this process
    // The scene it returns is held only by the pool, so it must reach the director before the next
    // mainLoop ends.
    const auto sceneShowing = [&dir](std::initializer_list<const char*> pictures) {
        Scene* scene = Scene::create();
        for (const char* picture : pictures) scene->addChild(Sprite::create(dir + "/" + picture));
        return scene;
    };
    const auto cached = [&](const char* picture) {
        return cache.getTextureForKey(dir + "/" + picture) != nullptr;
    };

    director().runWithScene(sceneShowing({"first.png", "shared.png"}));
    director().mainLoop(0.0f);
    // Remembered only to compare addresses later, which shows that the shared picture stayed in
    // the cache as the same object.
    Texture2D* shared = cache.getTextureForKey(dir + "/shared.png");
    director().pushScene(sceneShowing({"pushed.png", "shared.png"}));
    director().mainLoop(0.0f);
    // Two scenes with two pictures each need three textures, because shared.png is loaded once and
    // used by both.
    EXPECT_EQ(renderer->getTextureCount(), 3u);
    EXPECT_EQ(cache.getTextureCount(), before + 3);

    director().popScene();
    director().mainLoop(0.0f);
    EXPECT_FALSE(cached("pushed.png"));
    EXPECT_TRUE(cached("first.png")) << "the scene beneath still shows it";
    EXPECT_EQ(renderer->getTextureCount(), 2u);

    // The new scene, with its own sprite of shared.png, is built before the old one goes. The
    // shared texture therefore has a user throughout the switch, while first.png loses its last
    // one.
    director().replaceScene(sceneShowing({"shared.png"}));
    director().mainLoop(0.0f);
    EXPECT_FALSE(cached("first.png"));
    EXPECT_EQ(cache.getTextureForKey(dir + "/shared.png"), shared) << "never let go of";
    EXPECT_EQ(renderer->getTextureCount(), 1u);
    EXPECT_EQ(cache.getTextureCount(), before + 1);

    // Ends the scenes, then takes the renderer from the director before the local owner destroys
    // it. The pool is drained next, so nothing waiting there still holds a texture when the cache
    // is emptied.
    director().end();
    director().setRenderer(nullptr);
    AutoreleasePool::getInstance().drain();
    cache.removeAllTextures();
}

TEST_F(DirectorTest, ScreenshotWithoutARendererFailsWithALogLine) {
    ScopedLogCapture log;
    EXPECT_FALSE(director().saveScreenshot("/tmp/never-written.png"));
    // The log line must name the file, so a failed screenshot can be traced to its path.
    EXPECT_TRUE(log.contains("never-written.png"));
}

TEST_F(DirectorTest, ResetForTestingClearsScenesTimersHandlersAndPause) {
    Scene* scene = runNewScene();
    TouchLayer* layer = TouchLayer::create();
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    // This node belongs to no scene, so tearing down the scenes cannot reach its timer. Finding
    // the timer gone shows that the reset clears the scheduler itself. The extra reference keeps
    // the node alive for that question.
    Node* floating = Node::create();
    RefPtr<Node> keep(floating);
    floating->schedule([](float) {}, "tick");
    director().pause();
    director().setFrameSize(Size(100, 100));

    director().resetForTesting();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(floating->isScheduled("tick"));
    EXPECT_FALSE(director().getTouchDispatcher()->isTargetedDelegate(layer));
    EXPECT_EQ(director().getFrameSize(), Size(960, 640));
}

}  // namespace
