/*
 * Runs a small app without a window and checks what reaches it: touches, keys, lifecycle calls,
 * frame times and sound, and also the screenshot it leaves. The app's launch hook sets the design
 * size and shows one layer, and input given to the shell ends up in that layer's list of strings,
 * which the tests compare whole. Tests that launch the app step once before they send input,
 * schedule timers or take a picture. The Director and the AudioEngine are shared by the whole
 * process, so some tests reset the one or end the other to keep state from carrying over.
 */
#include "engine/HeadlessShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Scene.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

/// Records every input it hears, in design coordinates.
class InputLayer : public Layer {
  public:
    static InputLayer* create() { return createObject<InputLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // Touches and keys are both opt-in for a layer. Without these calls the event list would
        // stay empty.
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>& ts) override { note("began", ts); }
    void onTouchesMoved(const std::vector<Touch*>& ts) override { note("moved", ts); }
    void onTouchesEnded(const std::vector<Touch*>& ts) override { note("ended", ts); }
    void onTouchesCancelled(const std::vector<Touch*>& ts) override { note("cancelled", ts); }
    void keyBackClicked() override { events.push_back("back"); }
    void keyMenuClicked() override { events.push_back("menu"); }

    std::vector<std::string> events;

  private:
    // Adds one entry per touch, such as "began 2 0,0": phase, finger id, then the position.
    // Rounding absorbs small errors from scaling, since 479.9999 would be cut down to 479 by a
    // plain cast.
    void note(const char* phase, const std::vector<Touch*>& ts) {
        for (Touch* t : ts) {
            const Vec2 p = t->getLocation();
            events.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                             std::to_string(int(std::lround(p.x))) + "," +
                             std::to_string(int(std::lround(p.y))));
        }
    }
};

/// An app that sets a 960x640 design on launch, shows one input layer and
/// logs its lifecycle.
class TestApp : public AppHooks {
  public:
    void onLaunch() override {
        log.push_back("launch");
        Director& director = Director::getInstance();
        // On a 480x320 screen both axes scale by the same factor of 2, so this policy crops
        // nothing and positions convert by doubling.
        director.setDesignResolutionSize(960, 640, ResolutionPolicy::NoBorder);
        Scene* scene = Scene::create();
        layer = InputLayer::create();
        scene->addChild(layer);
        director.runWithScene(scene);
    }
    void onEnterBackground() override { log.push_back("background"); }
    void onEnterForeground() override { log.push_back("foreground"); }

    std::vector<std::string> log;
    // Not owned: the scene holds the layer, so the pointer is good only while that scene lives. It
    // is null until launch.
    InputLayer* layer = nullptr;
};

class HeadlessShellTest : public coral::test::SceneGraphTest {};

/// Names of this process's threads that mix sound for a device.
std::vector<std::string> audioThreads() {
    std::vector<std::string> found;
    std::error_code ec;
    // Linux lists one directory per thread here. With the error code form a missing /proc gives an
    // empty list instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // A thread that ends between the listing and this read has no name to give and is passed
        // over. The rfind from position 0 tests for a prefix, so any suffix after it is accepted.
        if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) found.push_back(name);
    }
    return found;
}

TEST_F(HeadlessShellTest, TouchesArriveInDesignCoordinates) {
    HeadlessShell shell(Size(480, 320));
    TestApp app;
    shell.launch(app);
    shell.step();

    // A tap is a began and an ended in one call, reported with finger id 0. The finger driven by
    // hand below uses id 2, which keeps the two apart in the log.
    shell.tap(Vec2(240, 160));
    shell.touchBegan(2, Vec2(0, 0));
    shell.touchMoved(2, Vec2(480, 320));
    shell.touchCancelled(2, Vec2(480, 320));
    EXPECT_EQ(app.layer->events,
              (std::vector<std::string>{"began 0 480,320", "ended 0 480,320", "began 2 0,0",
                                        "moved 2 960,640", "cancelled 2 960,640"}));
}

TEST_F(HeadlessShellTest, KeysAndLifecycleReachTheApp) {
    HeadlessShell shell;
    TestApp app;
    shell.enterBackground();  // before launch: nothing to tell
    shell.launch(app);
    shell.step();
    shell.pressBack();
    shell.pressMenu();
    // The finger is left down on purpose, so that going to the background has something to cancel.
    shell.touchBegan(4, Vec2(10, 10));
    shell.enterBackground();
    shell.enterForeground();

    EXPECT_EQ(app.log, (std::vector<std::string>{"launch", "background", "foreground"}));
    // Going to the background cancels the finger that was down.
    EXPECT_EQ(app.layer->events,
              (std::vector<std::string>{"back", "menu", "began 4 10,10", "cancelled 4 10,10"}));
}

TEST_F(HeadlessShellTest, StepsAreExactAndRunsRepeatExactly) {
    // One complete run from a clean Director, returning the time steps its timer was given. Two
    // calls must return the same list.
    auto run = [] {
        // Comes before the shell is made, because the shell attaches its renderer to the Director
        // when constructed.
        Director::getInstance().resetForTesting();
        HeadlessShell shell;
        TestApp app;
        shell.launch(app);
        std::vector<float> dts;
        shell.step();
        // Frames last 1/60 s, so a 0.1 s timer is due about every sixth frame.
        app.layer->schedule([&](float dt) { dts.push_back(dt); }, "tick", 0.1f);
        const unsigned frames = shell.advance(1.0f);
        EXPECT_EQ(frames, 60u);
        // The single step before the timer was set counts too: 1 + 60 frames of 1/60 s.
        EXPECT_NEAR(shell.elapsed(), 1.0 + 1.0 / 60.0, 1e-6);
        Director::getInstance().resetForTesting();  // the timer must not outlive dts
        return dts;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_FALSE(first.empty());
    // Floats are compared exactly because the same additions in the same order give the same bits.
    // The check above keeps two empty lists from passing as equal.
    EXPECT_EQ(first, second);
}

TEST_F(HeadlessShellTest, StepRunsExactlyOneFrameWithItsDt) {
    HeadlessShell shell;
    TestApp app;
    shell.launch(app);
    shell.step();
    std::vector<float> dts;
    // With no delay the callback is due on the very next frame, so the dt it gets is the one given
    // to step. 0.25 has an exact float value, which allows the exact comparison.
    app.layer->scheduleOnce([&](float dt) { dts.push_back(dt); }, 0.0f, "once");
    const unsigned before = Director::getInstance().getTotalFrames();
    shell.step(0.25f);
    EXPECT_EQ(Director::getInstance().getTotalFrames(), before + 1);
    EXPECT_EQ(dts, (std::vector<float>{0.25f}));
}

// The first two fields are the arguments of advance, and the last is the number of frames it must
// run and return.
struct AdvanceCase {
    float seconds;
    float step;
    unsigned frames;
};

class HeadlessShellAdvanceTest : public coral::test::SceneGraphTest,
                                 public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(HeadlessShellAdvanceTest, RoundsToTheNearestWholeStep) {
    const AdvanceCase& c = GetParam();
    // No app is launched, so the frames are counted with no scene from the test running.
    HeadlessShell shell;
    const unsigned before = Director::getInstance().getTotalFrames();
    EXPECT_EQ(shell.advance(c.seconds, c.step), c.frames);
    EXPECT_EQ(Director::getInstance().getTotalFrames(), before + c.frames);
}

// 0.05 s at 1/60 s is 3 steps, and 0.3 / 0.25 = 1.2 rounds down to 1. Zero or negative time, a
// zero step and a time that is not a number all run no frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessShellAdvanceTest,
    ::testing::Values(AdvanceCase{1.0f, 1.0f / 60.0f, 60}, AdvanceCase{0.05f, 1.0f / 60.0f, 3},
                      AdvanceCase{0.625f, 0.25f, 3},  // 2.5 steps: halves round up
                      AdvanceCase{0.3f, 0.25f, 1}, AdvanceCase{0.0f, 0.1f, 0},
                      AdvanceCase{-1.0f, 0.1f, 0}, AdvanceCase{1.0f, 0.0f, 0},
                      AdvanceCase{std::numeric_limits<float>::quiet_NaN(), 0.1f, 0}));

TEST_F(HeadlessShellTest, ScreenshotWritesAPngOfTheFrame) {
    HeadlessShell shell(Size(64, 32));
    TestApp app;
    shell.launch(app);
    shell.step();
    const std::string path = coral::test::makeScratchDir("headless-shot") + "/frame.png";
    ASSERT_TRUE(shell.saveScreenshot(path));

    std::ifstream file(path, std::ios::binary);
    // Enough for the 8 signature bytes, the 4 byte length, the 4 byte chunk name, then width at 16
    // to 19 and height at 20 to 23. A shorter file leaves the stream not good.
    std::vector<unsigned char> header(24);
    file.read(reinterpret_cast<char*>(header.data()), 24);
    ASSERT_TRUE(file.good());
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, header.begin()));
    // IHDR: width then height, big-endian.
    EXPECT_EQ(header[19], 64);
    // Both sizes are below 256, so the last byte of each field holds the whole value.
    EXPECT_EQ(header[23], 32);
}

TEST_F(HeadlessShellTest, ShellDetachesItsRendererWhenGone) {
    {
        // The renderer is attached by the constructor alone, before any launch. It must be
        // detached again at the end of the block, or the Director would keep a pointer to a
        // destroyed object.
        HeadlessShell shell;
        EXPECT_EQ(Director::getInstance().getRenderer(), shell.getRenderer());
    }
    EXPECT_EQ(Director::getInstance().getRenderer(), nullptr);
}

TEST_F(HeadlessShellTest, PlaysSoundThroughASilentPlayerAndOpensNoDevice) {
    // Clears any player left by an earlier test, so that the shell finds none installed. The check
    // that follows makes sure that a device thread seen later was started inside the shell.
    AudioEngine::end();
    ASSERT_TRUE(audioThreads().empty());
    {
        HeadlessShell shell;
        AudioEngine& audio = AudioEngine::getInstance();
        audio.playBackgroundMusic("music3.mp3", true);
        audio.playEffect("bgm_fire.ogg");
        // The cast also gives null when no player is installed, so this fails for a missing player
        // as well as for one of another type.
        EXPECT_NE(dynamic_cast<SilentAudioBackend*>(AudioEngine::installedBackend()), nullptr);
        EXPECT_TRUE(audioThreads().empty()) << "an audio device was opened";
    }
    // Gone with the shell: the next use outside a shell gets the real player.
    EXPECT_EQ(AudioEngine::installedBackend(), nullptr);
}

TEST_F(HeadlessShellTest, KeepsTheSoundPlayerAlreadyInstalled) {
    auto recorder = std::make_unique<RecordingAudioBackend>();
    // Kept because ownership moves to the engine on the next line, while the test still has to ask
    // the recorder what it heard.
    RecordingAudioBackend* installed = recorder.get();
    AudioEngine::setBackend(std::move(recorder));
    {
        HeadlessShell shell;
        AudioEngine::getInstance().playEffect("bgm_fire.ogg");
    }
    EXPECT_EQ(AudioEngine::installedBackend(), installed);
    EXPECT_EQ(installed->filesOf(AudioRequest::Kind::PlayEffect),
              (std::vector<std::string>{"bgm_fire.ogg"}));
    // Comes last, since the recorder is read just above and must not be left for the next test.
    AudioEngine::end();
}

}  // namespace
