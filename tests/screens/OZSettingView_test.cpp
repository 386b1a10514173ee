#include "screens/OZSettingView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PanelTestSupport.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "screens/OZSettingController.h"

namespace coral::test::panel {
namespace {

using engine::Vec2;
using Kind = engine::AudioRequest::Kind;

// Knob centres for on and off. On is the left position, and switching off moves the knob 70 to the
// right.
constexpr float kOnX = kWinW / 2 + 95;
constexpr float kOffX = kWinW / 2 + 165;

class SettingPanelTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        // A new player: the data store writes all three switches on.
        controller = engine::makeRef<OZSettingController>();
        // A plain pointer: the controller, and the play scene after showOverPlay, are what keep
        // the view alive.
        view = controller->getView();
        ASSERT_NE(view, nullptr);
        showOverPlay(view, 303);
    }
    void TearDown() override {
        // The controller is let go before the base class takes down the environment it was created
        // in.
        controller = nullptr;
        PanelTest::TearDown();
    }

    engine::Node* track(size_t row) { return view->getSwitchMenu()->getChildren()[row]; }
    engine::Node* button(size_t index) { return view->getButtonMenu()->getChildren()[index]; }
    // Rereads the file first, so a change held only in memory does not count. -1 means the key was
    // never written.
    static int storedSwitch(const char* key) {
        engine::SettingsStore& settings = engine::SettingsStore::getInstance();
        settings.reload();  // what the file holds
        return settings.getIntegerForKey(key, -1);
    }
    // Expected behaviour when the view has no delegate: the three buttons click once each, Close
    // stays silent, and the panel remains open over the paused game.
    void expectButtonsOnlyClick() {
        for (size_t i = 0; i < 3; ++i) tap(button(i));
        tap(view->getCloseMenu()->getChildren()[0]);
        EXPECT_EQ(clickSounds(), 3) << "Close makes no sound";
        EXPECT_EQ(view->getParent(), play);
        EXPECT_EQ(runningLayer(), play);
        EXPECT_TRUE(director().isPaused());
    }
    void expectPanelClosedAndGameRunning() {
        EXPECT_EQ(view->getParent(), nullptr);
        EXPECT_FALSE(director().isPaused());
        EXPECT_FALSE(data()->isShowDialog());
    }

    engine::RefPtr<OZSettingController> controller;
    OZSettingView* view = nullptr;
};

TEST_F(SettingPanelTest, ANewPlayerSeesEverySwitchOn) {
    EXPECT_EQ(view->getPushKnob()->getPosition(), Vec2(kOnX, kWinH / 2 + 48));
    EXPECT_EQ(view->getMusicKnob()->getPosition(), Vec2(kOnX, kWinH / 2 - 20));
    EXPECT_EQ(view->getEffectKnob()->getPosition(), Vec2(kOnX, kWinH / 2 - 90));

    std::vector<std::string> captions;
    for (engine::Node* item : view->getCaptionMenu()->getChildren()) {
        auto* label =
            dynamic_cast<engine::Label*>(dynamic_cast<engine::MenuItemLabel*>(item)->getLabel());
        captions.push_back(label->getString());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{OZUtils::getLocaleString("SETTING1"),
                                                  OZUtils::getLocaleString("SETTING2"),
                                                  OZUtils::getLocaleString("SETTING3")}));
    EXPECT_FALSE(captions[0].empty());

    // Each track and caption lies on its knob's row.
    for (size_t row = 0; row < 3; ++row) {
        // Rows run push, music, effects from top to bottom, the same order as the children of the
        // switch and caption menus.
        engine::Sprite* knob = row == 0   ? view->getPushKnob()
                               : row == 1 ? view->getMusicKnob()
                                          : view->getEffectKnob();
        EXPECT_NEAR(centreOf(track(row)).y, knob->getPositionY(), 2.0f) << "row " << row;
        EXPECT_NEAR(centreOf(view->getCaptionMenu()->getChildren()[row]).y, knob->getPositionY(),
                    0.5f)
            << "caption " << row;
    }
}

// One switch row with its settings key. The knob and the stored value are functions because the
// cases are created before any panel or data store exists for the test.
struct SwitchCase {
    const char* name;
    size_t row;
    const char* key;
    std::function<engine::Sprite*(OZSettingView*)> knob;
    std::function<bool()> stored;
};

class SettingSwitchTest : public SettingPanelTest,
                          public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingSwitchTest, EachTapFlipsTheStoredValueAndTheKnob) {
    const SwitchCase& c = GetParam();
    for (int tapCount = 1; tapCount <= 4; ++tapCount) {
        tap(track(c.row));
        // A new player starts with the switch on, so odd taps turn it off and even taps turn it
        // back on.
        const bool on = tapCount % 2 == 0;
        EXPECT_EQ(storedSwitch(c.key), on ? 1 : 0) << "after tap " << tapCount;
        EXPECT_EQ(c.stored(), on);
        EXPECT_FLOAT_EQ(c.knob(view)->getPositionX(), on ? kOnX : kOffX)
            << "after tap " << tapCount;
    }
    EXPECT_TRUE(director().isPaused()) << "the panel stays open";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingSwitchTest,
    ::testing::Values(SwitchCase{"Push", 0, dataKey::kPushOn,
                                 [](OZSettingView* v) { return v->getPushKnob(); },
                                 [] { return DataEnvironment::sharedData()->isPushOn(); }},
                      SwitchCase{"Music", 1, dataKey::kMusicOn,
                                 [](OZSettingView* v) { return v->getMusicKnob(); },
                                 [] { return DataEnvironment::sharedData()->isBgMusicOn(); }},
                      SwitchCase{"Effects", 2, dataKey::kEffectOn,
                                 [](OZSettingView* v) { return v->getEffectKnob(); },
                                 [] { return DataEnvironment::sharedData()->isMusicOn(); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SettingPanelTest, MusicPausesAndResumes) {
    OZAudioManager* manager = OZAudioManager::sharedManager();
    manager->playBackGroudMusic(false);
    const std::string track1 = audio->currentMusic();
    // Clearing the log leaves only requests caused by the two taps, so the final check shows that
    // resuming does not start the track afresh.
    audio->clear();

    tap(track(1));
    EXPECT_FALSE(manager->isBgMusicOn());
    EXPECT_TRUE(audio->isMusicPaused());
    tap(track(1));
    EXPECT_TRUE(manager->isBgMusicOn());
    EXPECT_FALSE(audio->isMusicPaused());
    EXPECT_EQ(audio->currentMusic(), track1) << "the same track resumes";
    EXPECT_EQ(audio->filesOf(Kind::PlayMusic), std::vector<std::string>{});
}

TEST_F(SettingPanelTest, EffectsOffStopsEffectsAndSilencesTheClick) {
    OZAudioManager* manager = OZAudioManager::sharedManager();
    tap(track(2));
    EXPECT_FALSE(manager->isMusicOn());
    // The stop is the last request made, so the click counted next was played before effects went
    // off.
    EXPECT_EQ(audio->requests().back().kind, Kind::StopAllEffects);
    EXPECT_EQ(clickSounds(), 1) << "the tap that turned effects off still clicked";

    tap(track(0));  // another switch: its click is silent now
    EXPECT_EQ(clickSounds(), 1);
    // Turning effects back on adds no click of its own. The count goes from 1 to 2 only with the
    // tap on the push switch that follows.
    tap(track(2));
    EXPECT_TRUE(manager->isMusicOn());
    tap(track(0));
    EXPECT_EQ(clickSounds(), 2);
}

struct CloseCase {
    const char* name;
    bool backKey;
};

class SettingCloseTest : public SettingPanelTest,
                         public ::testing::WithParamInterface<CloseCase> {};

// Both ways of closing must end alike: the panel detached, the game running, no click, and the
// play layer still in front.
TEST_P(SettingCloseTest, ClosingResumesTheGameWithoutAClick) {
    if (GetParam().backKey) {
        shell->pressBack();
    } else {
        tap(view->getCloseMenu()->getChildren()[0]);
    }
    shell->step();
    expectPanelClosedAndGameRunning();
    EXPECT_EQ(clickSounds(), 0);
    EXPECT_EQ(runningLayer(), play);
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingCloseTest,
                         ::testing::Values(CloseCase{"CloseButton", false},
                                           CloseCase{"BackKey", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SettingPanelTest, MainMenuReplacesThePlayScene) {
    tap(button(0));
    EXPECT_EQ(runningScreenTag(), kSceneTagMainMenu);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagMainMenu);
    // A stack of one shows that the play scene was replaced and not left waiting beneath the menu.
    EXPECT_EQ(director().getSceneStackSize(), 1u);
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(data()->isShowDialog());
    EXPECT_EQ(clickSounds(), 1);
}

TEST_F(SettingPanelTest, HelpClosesThePanelAndLeadsBackToTheRunningGame) {
    tap(button(1));
    // Help closes the panel before its scene is pushed over the play scene. The stack holds two,
    // and popping returns to a game that is already running.
    expectPanelClosedAndGameRunning();
    EXPECT_EQ(runningScreenTag(), kSceneTagHelp);
    EXPECT_EQ(director().getSceneStackSize(), 2u);

    director().popScene();
    EXPECT_EQ(runningLayer(), play);
    EXPECT_FALSE(director().isPaused());
}

TEST_F(SettingPanelTest, AboutLeavesThePausedPanelOpenBeneath) {
    tap(button(2));
    EXPECT_EQ(runningScreenTag(), kSceneTagAbout);
    // About, unlike Help, keeps the panel and the pause, so popping returns to the open panel.
    EXPECT_TRUE(director().isPaused());
    EXPECT_TRUE(data()->isShowDialog());
    EXPECT_EQ(view->getParent(), play);

    director().popScene();
    EXPECT_EQ(runningLayer(), play);
    EXPECT_EQ(view->getParent(), play);
    EXPECT_TRUE(director().isPaused());
    // Push starts on, so a single tap must store 0.
    tap(track(0));
    EXPECT_EQ(storedSwitch(dataKey::kPushOn), 0) << "the panel still answers after the pop";
    tapAt(PlayLayerStandIn::kButtonAt);
    EXPECT_EQ(play->buttonTaps, 0) << "and still shields the play scene";
}

TEST_F(SettingPanelTest, WithoutADelegateTheButtonsOnlyClick) {
    view->setDelegate(nullptr);
    expectButtonsOnlyClick();
}

// The panel stays on screen, held by the play scene, after its controller
// is gone: nobody told it, and it must not call the controller.
TEST_F(SettingPanelTest, APanelWhoseControllerIsGoneOnlyClicks) {
    // Drops the last reference the test holds. The view survives because the play scene owns it,
    // and its delegate must read as null afterwards so that no button reaches the destroyed
    // controller.
    controller = nullptr;
    EXPECT_EQ(view->getDelegate(), nullptr);
    expectButtonsOnlyClick();
}

TEST_F(SettingPanelTest, Screenshot) {
    // Leaves push on and music off, so one picture holds a knob in each position.
    tap(track(1));  // music off: its knob moves right
    const engine::Color4B onKnob =
        screenshotPixel("settings", Vec2(kOnX, view->getPushKnob()->getPositionY()));
    const engine::Color4B offKnob =
        screenshotPixel("settings", Vec2(kOffX, view->getMusicKnob()->getPositionY()));
    // The red OFF half of the music track, below its text.
    const engine::Color4B bareTrack = screenshotPixel(
        "settings", Vec2(kWinW / 2 + 78, view->getMusicKnob()->getPositionY() - 14));
    // The knob is drawn over its track (light grey, not the track's red).
    EXPECT_EQ(onKnob, offKnob);
    EXPECT_NE(onKnob, bareTrack);
    EXPECT_GT(bareTrack.r, bareTrack.g) << "the uncovered OFF half of the track is red";
}

}  // namespace
}  // namespace coral::test::panel
