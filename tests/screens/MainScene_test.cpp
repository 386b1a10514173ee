/*
 * Opens the main menu and checks its layout at several window shapes, where Start and Help lead,
 * what the back key does and how the menu copes without its pictures. The menu's controller holds
 * the view, whose items the tests tap; the result is read from the running scene, the current
 * scene tag, the click count and the recorded audio requests. The daily reward depends on the
 * clock and on stored settings, so those tests fix the date before each start and carry the
 * settings from one visit to the next.
 */
#include "screens/MainScene.h"

#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "screens/HelpScene.h"
#include "screens/MainViewController.h"
#include "screens/OZLoginCoinsScene.h"
#include "screens/OZMainView.h"
#include "screens/OZSeeChooseScene.h"
#include "screens/ScreenTestSupport.h"

namespace {

using coral::test::ScreenTest;
using Kind = engine::AudioRequest::Kind;

class MainSceneTest : public ScreenTest {
  protected:
    MainScene* openMenu() { return open<MainScene>(kSceneTagMainMenu); }
    OZMainView* viewOf(MainScene* menu) { return menu->getController()->getView(); }
    std::string loginTime() {
        return engine::SettingsStore::getInstance().getStringForKey("K_USER_LOGIN_TIME");
    }
};

// A window size and the layout scale expected for it.
struct FrameCase {
    engine::Size frame;
    float scale;
};

class MainSceneLayoutTest : public MainSceneTest, public ::testing::WithParamInterface<FrameCase> {
  protected:
    // Starts the game with the frame under test and does not call the base set-up.
    void SetUp() override { startGame(GetParam().frame); }
};

// One scale factor places and sizes the logo, the buttons and the version text; only the
// background is stretched separately on each axis.
TEST_P(MainSceneLayoutTest, FixesTheScaleFactorAndLaysOutBySIt) {
    // Cleared so that the check below passes only if opening the menu sets the factor again.
    DataEnvironment::sharedData()->setScaleX(0.0f);  // as before the first screen
    MainScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const float W = win().width;
    const float H = win().height;
    const float scale = GetParam().scale;
    EXPECT_NEAR(DataEnvironment::sharedData()->getScaleX(), scale, 1e-4);

    engine::Sprite* background = menu->getBackground();
    // Width and height have their own factors, so the picture fills the window and may be
    // distorted. The logo below uses the one common scale and keeps its shape.
    EXPECT_NEAR(background->getScaleX(), W / 960.0f, 1e-4);
    EXPECT_NEAR(background->getScaleY(), H / 640.0f, 1e-4);
    EXPECT_EQ(background->getPosition(), engine::Vec2(W / 2, H / 2));

    engine::Sprite* logo = menu->getLogo();
    EXPECT_FLOAT_EQ(logo->getScale(), scale);
    EXPECT_NEAR(logo->getBoundingBox().getMinY(), H / 2, 1e-3) << "lower edge on the middle line";
    EXPECT_GT(logo->getZOrder(), background->getZOrder());

    OZMainView* view = viewOf(menu);
    EXPECT_EQ(view->getPosition(), engine::Vec2(W / 2, 50 * scale));
    engine::MenuItem* start = view->getStartItem();
    engine::MenuItem* help = view->getHelpItem();
    EXPECT_FLOAT_EQ(start->getScale(), scale);
    EXPECT_FLOAT_EQ(help->getScale(), 0.9f * scale);
    // Both boxes are in the coordinates of the menu that holds the items, so their edges can be
    // compared directly.
    EXPECT_NEAR(start->getBoundingBox().getMinY(), help->getBoundingBox().getMaxY(), 1e-3)
        << "Help sits directly below Start";
    EXPECT_NEAR(worldCentre(start).x, W / 2, 1e-3);
    // This is the unscaled height, which is why the expected value below multiplies it by the
    // scale.
    const float startHeight = start->getContentSize().height;
    const float menuCentre =
        (start->getBoundingBox().getMaxY() + help->getBoundingBox().getMinY()) / 2;
    // The middle of the two-button block, moved by the menu's own position. At scale 1 and a
    // height of 640 it has to lie at 320 - startHeight - 50. The 50 is not scaled here, unlike the
    // one in the view's position.
    EXPECT_NEAR(menuCentre + view->getMenu()->getPositionY(), H / 2 - scale * startHeight - 50,
                1e-3);

    engine::Label* version = view->getVersionLabel();
    EXPECT_EQ(version->getString(), "Version 1.0.0");
    EXPECT_EQ(version->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(version->getFontSize(), 24 * scale);
    EXPECT_EQ(version->getColor(), (engine::Color3B{255, 215, 0}));
    // At 960 x 640 this gives y = 320 - 270 = 50.
    EXPECT_EQ(version->getPosition(), engine::Vec2(0, H / 2 - 270 * scale));

    EXPECT_EQ(audio->filesOf(Kind::PlayMusic).size(), 1u) << "the menu starts the music";
}

INSTANTIATE_TEST_SUITE_P(Frames, MainSceneLayoutTest,
                         ::testing::Values(FrameCase{{960, 640}, 1.0f},
                                           // The height is the shorter side for the picture.
                                           FrameCase{{1280, 720}, 720.0f / 640.0f},
                                           FrameCase{{2400, 1080}, 1080.0f / 640.0f},
                                           FrameCase{{1280, 1280}, 1280.0f / 960.0f}));

// The visits build on each other: each one sees the login day stored by those before it, so their
// order matters.
TEST_F(MainSceneTest, StartShowsTheRewardOnTheFirstStartOfEachDay) {
    struct Visit {
        int day;  // of March 2024
        int expectedTag;
    };
    const Visit visits[] = {
        {10, kSceneTagLoginReward},                                // first start ever
        {10, kSceneTagFisherySelect},                              // again the same day
        {10, kSceneTagFisherySelect}, {11, kSceneTagLoginReward},  // the next day
        {13, kSceneTagLoginReward},                                // after a gap
        {13, kSceneTagFisherySelect},
    };
    // The click counter runs on through all visits, so the expected number grows by one with each
    // tap.
    int expectedClicks = 0;
    for (const Visit& visit : visits) {
        engine::Clock::setFixedLocal(2024, 3, visit.day, 9);
        MainScene* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        tap(viewOf(menu)->getStartItem());
        EXPECT_EQ(clicks(), ++expectedClicks);
        EXPECT_EQ(OZSceneManager::_curSceneTag, visit.expectedTag) << "day " << visit.day;
        if (visit.expectedTag == kSceneTagLoginReward) {
            EXPECT_NE(running<OZLoginCoinsScene>(), nullptr);
        } else {
            EXPECT_NE(running<OZSeeChooseScene>(), nullptr);
        }
        // The day is stored on every start, whether the reward was shown or not.
        EXPECT_EQ(loginTime(), OZUtils::getNowDay()) << "day " << visit.day;
    }
    // Stored for good: a fresh read of the settings file agrees.
    engine::SettingsStore::getInstance().reload();
    EXPECT_EQ(loginTime(), OZUtils::getNowDay());
}

// The reward is shown once per day, whatever the login day text says: a
// cleared text, or the clock set back to a day already paid for, leads to
// the fisheries; the next day shows it again.
TEST_F(MainSceneTest, TheRewardIsShownOncePerDayEvenWhenTheClockGoesBack) {
    // Like the visits above, with the option to wipe the stored login day before the start.
    struct Visit {
        int day;
        bool clearLoginTime;
        int expectedTag;
    };
    // The reward comes on 10, 11 and 12 only. Once 11 is paid, going back to 10 or 9 gives
    // nothing, even with the text cleared; 12 is later than every paid day and pays again.
    const Visit visits[] = {
        {10, false, kSceneTagLoginReward},   {10, true, kSceneTagFisherySelect},
        {11, false, kSceneTagLoginReward},   {10, false, kSceneTagFisherySelect},
        {11, false, kSceneTagFisherySelect}, {9, true, kSceneTagFisherySelect},
        {12, false, kSceneTagLoginReward},
    };
    for (const Visit& visit : visits) {
        engine::Clock::setFixedLocal(2024, 3, visit.day, 15);
        if (visit.clearLoginTime) {
            // With the text gone, the login day alone would look like a first start, so something
            // else has to remember the paid day.
            engine::SettingsStore::getInstance().setStringForKey("K_USER_LOGIN_TIME", "");
        }
        MainScene* menu = openMenu();
        tap(viewOf(menu)->getStartItem());
        EXPECT_EQ(OZSceneManager::_curSceneTag, visit.expectedTag) << "day " << visit.day;
    }
}

// Help lies on top of the menu, so the stack grows to two while the scene tag stays at the main
// menu.
TEST_F(MainSceneTest, HelpIsPushedAndBackReturnsToTheSameMenuWithTheMusicPlaying) {
    MainScene* menu = openMenu();
    // Taken before help opens. An equal list afterwards proves that the music was not started a
    // second time.
    const std::vector<std::string> music = audio->filesOf(Kind::PlayMusic);
    tap(viewOf(menu)->getHelpItem());
    HelpScene* help = running<HelpScene>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagMainMenu);
    EXPECT_EQ(director().getSceneStackSize(), 2u);

    shell().pressBack();
    EXPECT_EQ(running<MainScene>(), menu) << "the same menu, not a new one";
    EXPECT_EQ(director().getSceneStackSize(), 1u);
    EXPECT_EQ(audio->filesOf(Kind::PlayMusic), music);
    EXPECT_TRUE(audio->filesOf(Kind::PauseMusic).empty());
    EXPECT_TRUE(audio->filesOf(Kind::StopMusic).empty());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

// The menu only passes the wish to quit to the host; it stays the running scene itself.
TEST_F(MainSceneTest, BackKeyAsksTheHostToQuitAndStays) {
    MainScene* menu = openMenu();
    shell().pressBack();
    EXPECT_EQ(host.quits, 1);
    EXPECT_EQ(running<MainScene>(), menu);
}

// The view plays the click itself and leaves the scene change to its delegate. With none set, no
// scene is opened and the tag stays 0.
TEST_F(MainSceneTest, ViewWithoutDelegateOnlyClicks) {
    // No parent holds this view, so the smart pointer keeps it alive through the test.
    engine::RefPtr<OZMainView> view = OZMainView::create();
    ASSERT_NE(view, nullptr);
    view->startCallBack(nullptr);
    view->helpCallBack(nullptr);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(OZSceneManager::_curSceneTag, 0);
    EXPECT_EQ(director().getSceneStackSize(), 0u);
}

TEST_F(MainSceneTest, MissingPicturesAreLoggedAndTheMenuStillWorks) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // Saved because the search paths belong to a shared object and must be put back for later
    // tests.
    const std::vector<std::string> paths = files.getSearchPaths();
    files.setSearchPaths({coral::test::makeScratchDir("no-pictures")});
    // Pictures cached earlier would still be found without their files, so the cache is emptied
    // too.
    engine::TextureCache::getInstance().removeAllTextures();
    MainScene* menu = nullptr;
    {
        // The capture covers only the opening of the menu, when the missing pictures are reported.
        engine::ScopedLogCapture log;
        menu = openMenu();
        EXPECT_TRUE(log.contains("main menu: picture 'fish_logo.png' is missing"));
        EXPECT_TRUE(log.contains("picture 'main_button1_1.png' unavailable"));
    }
    files.setSearchPaths(paths);
    // Emptied again, so that later loads go by the restored paths and not by anything cached in
    // between.
    engine::TextureCache::getInstance().removeAllTextures();
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(DataEnvironment::sharedData()->getScaleX(), 1.0f) << "taken as 960 wide";
    // The START button is still there (a labelled plate) and still works.
    ASSERT_NE(viewOf(menu)->getStartItem(), nullptr);
    // A last sign of life: the back key still reaches the host although no picture could be
    // loaded.
    shell().pressBack();
    EXPECT_EQ(host.quits, 1);
}

class MainSceneScreenshot : public coral::test::ScreenshotTest {};

TEST_F(MainSceneScreenshot, Saved) {
    ASSERT_NE(open<MainScene>(kSceneTagMainMenu), nullptr);
    shoot("main_menu");
}

}  // namespace
