/*
 * Checks how AppDelegate picks a design resolution, launches, and handles going to the background
 * and coming back. The fixture tests drive the delegate through an engine::HeadlessShell, which
 * launches it, steps it and switches it between background and foreground. Director, scene
 * manager, audio engine, clock and player data are shared by the whole process, so the fixture
 * resets them before and after each test. Screens and launch steps are registered before
 * shell.launch, because launching uses them.
 */
#include "AppDelegate.h"

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/OZEvents.h"
#include "app/SceneTestScreens.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Log.h"
#include "engine/RecordingAudioBackend.h"

using namespace coral::test;
using engine::Director;
using engine::Size;
using Kind = engine::AudioRequest::Kind;

namespace {

TEST(AppDelegateDesign, ResolutionFollowsTheFrame) {
    // Frames narrower than 960 are scaled up to that width: 800x480 becomes 960 wide and 480 × 960
    // / 800 = 576 high. A frame of 0x0 or with a negative width has no usable aspect and falls
    // back to 960x640.
    const std::pair<Size, Size> cases[] = {
        {{480, 320}, {960, 640}},
        {{800, 480}, {960, 576}},
        {{1280, 720}, {1280, 720}},
        {{960, 640}, {960, 640}},
        {{1024, 768}, {1024, 768}},
        {{960, 540}, {960, 540}},
        {{1136, 640}, {1136, 540.84507f}},  // wide but short: height follows the aspect
        {{0, 0}, {960, 640}},
        {{-5, 300}, {960, 640}},
    };
    for (const auto& [frame, design] : cases) {
        const Size got = AppDelegate::designResolutionFor(frame);
        EXPECT_FLOAT_EQ(got.width, design.width) << frame.width << "x" << frame.height;
        EXPECT_FLOAT_EQ(got.height, design.height) << frame.width << "x" << frame.height;
    }
}

class AppDelegateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::getInstance().resetForTesting();
        OZSceneManager::resetForTesting();
        resetPlayerData();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The move below hands the backend to the engine, so the raw pointer has to be taken
        // first. It does not own anything and must not be used once TearDown has replaced the
        // backend.
        audio = backend.get();
        engine::AudioEngine::setBackend(std::move(backend));
        engine::Clock::setSource([] { return std::time_t(1700000000); });
    }
    void TearDown() override {
        Director::getInstance().resetForTesting();
        OZSceneManager::resetForTesting();
        engine::AudioEngine::setBackend(nullptr);
        engine::Clock::setSource(nullptr);
        resetPlayerData();
    }

    engine::RecordingAudioBackend* audio = nullptr;
    AppDelegate app;
    int playTag = 0;
};

TEST_F(AppDelegateTest, LaunchFixesTheDesignRunsStepsThenShowsTheMainMenu) {
    std::vector<std::string> order;
    int menusBuilt = 0;
    // The menu builder and the launch steps append to one list. That is how the test shows that
    // the steps run in the order they were added and that the menu is built after them.
    OZSceneManager::registerScreen(kSceneTagMainMenu, [&] {
        ++menusBuilt;
        order.push_back("main menu");
        return FakeScreen::create(kSceneTagMainMenu);
    });
    app.addLaunchStep("task manager", [&] { order.push_back("task manager"); });
    app.addLaunchStep("task data model", [&] { order.push_back("task data model"); });

    engine::HeadlessShell shell(Size(800, 480));
    shell.launch(app);
    shell.step();

    const Size design = Director::getInstance().getDesignResolutionSize();
    EXPECT_FLOAT_EQ(design.width, 960.0f);
    EXPECT_FLOAT_EQ(design.height, 576.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"task manager", "task data model", "main menu"}));
    EXPECT_EQ(app.launchStepNames(), (std::vector<std::string>{"task manager", "task data model"}));
    EXPECT_EQ(runningScreenTag(), kSceneTagMainMenu);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagMainMenu);
    EXPECT_EQ(menusBuilt, 1);
}

TEST_F(AppDelegateTest, LaunchWithoutAMainMenuSaysSo) {
    // SetUp left the scene manager without screens. The capture has to exist before launch, or the
    // message would be missed.
    engine::ScopedLogCapture log;
    engine::HeadlessShell shell(Size(960, 640));
    shell.launch(app);
    shell.step();
    EXPECT_TRUE(log.contains("scene tag 2 (MainScene) has no screen registered"));
    EXPECT_EQ(Director::getInstance().getRunningScene(), nullptr);
}

TEST_F(AppDelegateTest, BackgroundPausesSavesAnnouncesAndPausesTheMusic) {
    registerFakeScreens(&playTag);
    engine::HeadlessShell shell(Size(960, 640));
    shell.launch(app);
    shell.step();
    OZAudioManager::sharedManager()->playBackGroudMusic(false);
    DataEnvironment::sharedData()->setCurEnergry(55);  // changed, not yet saved
    EventRecorder recorder({OZEVENT_GAME_ENTER_BACKGROUND});

    shell.enterBackground();

    EXPECT_TRUE(Director::getInstance().isPaused());
    // reload() replaces the values in memory with those in the file, so reading 55 proves that
    // entering the background flushed the energy and did not merely set it.
    engine::SettingsStore::getInstance().reload();
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey(dataKey::kEnergy), 55);
    EXPECT_EQ(recorder.names(), std::vector<std::string>{OZEVENT_GAME_ENTER_BACKGROUND});
    EXPECT_TRUE(audio->isMusicPaused());
    // Paused at the engine: the audio manager's switch is untouched.
    EXPECT_TRUE(OZAudioManager::sharedManager()->isBgMusicOn());
}

TEST_F(AppDelegateTest, ForegroundResumesShowsTheLoadingViewAndStartsANewTrack) {
    registerFakeScreens(&playTag);
    OZSceneManager::registerLoadingView([] { return FakeLoadingView::create(); });
    engine::HeadlessShell shell(Size(960, 640));
    shell.launch(app);
    shell.step();
    // This is the first of the two PlayMusic requests counted at the end; the second comes from
    // enterForeground.
    OZAudioManager::sharedManager()->playBackGroudMusic(false);
    OZSceneManager::goPlay(kSceneTagPlay);
    shell.step();

    shell.enterBackground();
    shell.enterForeground();

    EXPECT_FALSE(Director::getInstance().isPaused());
    auto* play = dynamic_cast<FakePlayScene*>(runningLayer());
    // Stops here if another layer is running, since the next line dereferences the cast result.
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->resumed, 1);
    ASSERT_EQ(loadingViews().size(), 1u);
    EXPECT_TRUE(loadingViews()[0]->started);
    // A newly drawn track starts; the paused one is not resumed.
    EXPECT_EQ(audio->filesOf(Kind::PlayMusic).size(), 2u);
    EXPECT_FALSE(audio->isMusicPaused());
}

}  // namespace
