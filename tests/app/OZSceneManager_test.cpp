/*
 * Exercises scene changes by tag: goPlay replaces the running scene and records the tag, pushPlay
 * stacks a scene and leaves the tag alone, and popPlay takes one off. A requested change stays
 * pending until a frame applies it, so the tests look at the outcome through runningScreenTag and
 * runningLayer, by which time it has been applied. The Director and the manager both keep state
 * for the whole process, so the fixture resets both before and after each test.
 */
#include "app/OZSceneManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/SceneTestScreens.h"
#include "engine/Director.h"
#include "engine/Log.h"

using namespace coral::test;
using engine::Director;

namespace {

class OZSceneManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::getInstance().resetForTesting();
        OZSceneManager::resetForTesting();
    }
    void TearDown() override {
        Director::getInstance().resetForTesting();
        OZSceneManager::resetForTesting();
    }
    // Opens the play scene with `tag` through goPlay.
    void goPlayScene(int tag) {
        // registerFakeScreens is given the address of playTag, so the tag is stored before goPlay
        // builds the scene; builtFor is later compared with it.
        playTag = tag;
        OZSceneManager::goPlay(tag);
    }
    // Gives null when the running layer is of another kind, which is why callers assert on the
    // result before using it.
    FakePlayScene* playLayer() { return dynamic_cast<FakePlayScene*>(runningLayer()); }

    int playTag = 0;
};

TEST_F(OZSceneManagerTest, ScreenNamesByTag) {
    // Tags 2, 5, 6, 7 and 8 have names of their own. The other tags tried, a negative one
    // included, fall back to the play scene's name.
    const std::pair<int, const char*> cases[] = {
        {2, "MainScene"},    {5, "HelpScene"}, {6, "OZLoginCoinsScene"}, {7, "OZSeeChooseScene"},
        {8, "OZAboutScene"}, {0, "GameScene"}, {1, "GameScene"},         {3, "GameScene"},
        {9, "GameScene"},    {-4, "GameScene"}};
    for (const auto& [tag, name] : cases) {
        EXPECT_STREQ(OZSceneManager::screenNameForTag(tag), name) << "tag " << tag;
    }
}

TEST_F(OZSceneManagerTest, GoReplacesAndSetsTheTagPushKeepsIt) {
    registerFakeScreens(&playTag);
    EXPECT_EQ(OZSceneManager::_curSceneTag, 0);

    OZSceneManager::goPlay(kSceneTagMainMenu);
    EXPECT_EQ(runningScreenTag(), kSceneTagMainMenu);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagMainMenu);
    EXPECT_EQ(Director::getInstance().getSceneStackSize(), 1u);

    OZSceneManager::pushPlay(kSceneTagHelp);
    EXPECT_EQ(runningScreenTag(), kSceneTagHelp);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagMainMenu);
    EXPECT_EQ(Director::getInstance().getSceneStackSize(), 2u);

    // The pop goes straight to the Director. The recorded tag is right again without an update,
    // because the push never changed it.
    Director::getInstance().popScene();
    EXPECT_EQ(runningScreenTag(), kSceneTagMainMenu);

    OZSceneManager::goPlay(kSceneTagFisherySelect);
    EXPECT_EQ(runningScreenTag(), kSceneTagFisherySelect);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagFisherySelect);
    EXPECT_EQ(Director::getInstance().getSceneStackSize(), 1u);
}

// Two requests inside one frame (a double tap, a tap and a key): the first
// is carried out, the rest are ignored and build nothing, until the next
// frame has applied the change.
TEST_F(OZSceneManagerTest, RequestsWhileAChangeIsPendingAreIgnoredUntilTheNextFrame) {
    int built = 0;
    registerFakeScreens(&playTag);
    // Takes the place of the play scene factory registered just above, so that each build is
    // counted. An ignored request must not even build its scene.
    OZSceneManager::registerPlayScene([&built] {
        ++built;
        return FakePlayScene::create(kSceneTagPlay);
    });
    OZSceneManager::goPlay(kSceneTagFisherySelect);
    EXPECT_TRUE(OZSceneManager::isChangingScene());
    EXPECT_EQ(runningScreenTag(), kSceneTagFisherySelect);
    EXPECT_FALSE(OZSceneManager::isChangingScene()) << "applied by the frame";

    struct Case {
        const char* name;
        std::function<void()> second;
    };
    // Each of these is made while the change to the play scene is still pending. The one for the
    // same tag shows that a repeat is ignored just like a different request.
    const Case seconds[] = {
        {"goPlay", [] { OZSceneManager::goPlay(kSceneTagMainMenu); }},
        {"goPlay same", [] { OZSceneManager::goPlay(kSceneTagPlay); }},
        {"pushPlay", [] { OZSceneManager::pushPlay(kSceneTagHelp); }},
        {"popPlay", [] { EXPECT_FALSE(OZSceneManager::popPlay()); }},
    };
    for (const Case& c : seconds) {
        SCOPED_TRACE(c.name);
        goPlayScene(kSceneTagPlay);
        c.second();
        EXPECT_EQ(built, 1) << "one play scene built";
        EXPECT_EQ(runningScreenTag(), kSceneTagPlay);
        EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagPlay);
        EXPECT_EQ(Director::getInstance().getSceneStackSize(), 1u);
        // Goes back to the fishery screen for the next round. runningLayer() is called only to get
        // the change applied; if it stayed pending, the next goPlayScene would be ignored.
        built = 0;
        OZSceneManager::goPlay(kSceneTagFisherySelect);
        runningLayer();
    }

    // Pushes and pops: twice in one frame is once.
    OZSceneManager::pushPlay(kSceneTagAbout);
    OZSceneManager::pushPlay(kSceneTagAbout);
    EXPECT_EQ(runningScreenTag(), kSceneTagAbout);
    EXPECT_EQ(Director::getInstance().getSceneStackSize(), 2u);
    // The first pop is accepted, as two scenes are stacked. The second is refused because a change
    // is pending, and the third, after the frame, because only one scene is left.
    EXPECT_TRUE(OZSceneManager::popPlay());
    EXPECT_FALSE(OZSceneManager::popPlay());
    EXPECT_EQ(runningScreenTag(), kSceneTagFisherySelect);
    EXPECT_FALSE(OZSceneManager::popPlay()) << "nothing beneath";
    EXPECT_EQ(Director::getInstance().getSceneStackSize(), 1u);
}

TEST_F(OZSceneManagerTest, EveryOtherTagOpensThePlayScene) {
    registerFakeScreens(&playTag);
    // These tags have no screen of their own, so one factory serves them all, yet _curSceneTag
    // keeps the exact tag asked for and is not folded to 0.
    for (int tag : {0, 1, 3, 4, 9, 42, -1}) {
        goPlayScene(tag);
        FakePlayScene* play = playLayer();
        ASSERT_NE(play, nullptr) << "tag " << tag;
        EXPECT_EQ(play->builtFor, tag);
        EXPECT_EQ(OZSceneManager::_curSceneTag, tag);
    }
}

TEST_F(OZSceneManagerTest, MissingScreenFailsLoudlyAndShowsNothingNew) {
    OZSceneManager::registerScreen(kSceneTagMainMenu,
                                   [] { return FakeScreen::create(kSceneTagMainMenu); });
    OZSceneManager::goPlay(kSceneTagMainMenu);
    ASSERT_EQ(runningScreenTag(), kSceneTagMainMenu);

    const struct {
        int tag;
        const char* message;
    } cases[] = {{kSceneTagLoginReward, "scene tag 6 (OZLoginCoinsScene) has no screen registered"},
                 {kSceneTagPlay, "scene tag 0 (GameScene) has no screen registered"},
                 {3, "scene tag 3 (GameScene) has no screen registered"}};
    for (const auto& c : cases) {
        engine::ScopedLogCapture log;
        OZSceneManager::goPlay(c.tag);
        OZSceneManager::pushPlay(c.tag);
        // One message comes from goPlay and one from pushPlay. A count of two also shows that the
        // failed goPlay left nothing pending, since pushPlay would then have been ignored without
        // a message.
        EXPECT_EQ(log.count(c.message), 2u) << c.message;
        EXPECT_EQ(runningScreenTag(), kSceneTagMainMenu);
        EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagMainMenu);
        EXPECT_EQ(Director::getInstance().getSceneStackSize(), 1u);
    }
}

TEST_F(OZSceneManagerTest, FactoryReturningNullIsReported) {
    OZSceneManager::registerScreen(kSceneTagAbout, [] { return nullptr; });
    engine::ScopedLogCapture log;
    OZSceneManager::pushPlay(kSceneTagAbout);
    EXPECT_TRUE(log.contains("scene tag 8 (OZAboutScene)"));
    // No scene was started in this test, so a depth of 0 means that nothing was put on the stack
    // for the null layer.
    EXPECT_EQ(Director::getInstance().getSceneStackSize(), 0u);
}

TEST_F(OZSceneManagerTest, PlaySceneTagsCannotBeRegisteredAsScreens) {
    engine::ScopedLogCapture log;
    OZSceneManager::registerScreen(kSceneTagPlay, [] { return FakeScreen::create(0); });
    EXPECT_FALSE(OZSceneManager::hasScreen(kSceneTagPlay));
    // The refusal is logged exactly once, and the tag stays without a screen.
    EXPECT_EQ(log.count("[error]"), 1u);
}

TEST_F(OZSceneManagerTest, WrapMakesASceneWithTheLayerAsOnlyChild) {
    engine::RefPtr<FakeScreen> layer = FakeScreen::create(2);
    engine::Scene* scene = OZSceneManager::wrap(layer);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren().front(), layer.get());
    EXPECT_EQ(layer->getZOrder(), 0);
}

TEST_F(OZSceneManagerTest, GoAndPushStartTheFirstSceneWhenNoneRuns) {
    OZSceneManager::push(FakeScreen::create(5));
    EXPECT_EQ(runningScreenTag(), 5);
    // Empties the Director again, so that go also meets the case of no running scene.
    Director::getInstance().resetForTesting();
    OZSceneManager::go(FakeScreen::create(7));
    EXPECT_EQ(runningScreenTag(), 7);
}

TEST_F(OZSceneManagerTest, ForegroundOnlyTreatsTagZeroAsThePlayScene) {
    registerFakeScreens(&playTag);
    for (int tag : {0, 3, 4}) {
        goPlayScene(tag);
        FakePlayScene* play = playLayer();
        ASSERT_NE(play, nullptr);
        // Tags 3 and 4 open the play scene too, but resumeLoading calls on it only when the
        // recorded tag is 0, so their resumed count stays 0.
        OZSceneManager::resumeLoading();
        EXPECT_EQ(play->resumed, tag == 0 ? 1 : 0) << "tag " << tag;
    }
}

TEST_F(OZSceneManagerTest, ForegroundShowsTheLoadingViewOverAnyScreen) {
    registerFakeScreens(&playTag);
    OZSceneManager::registerLoadingView([] { return FakeLoadingView::create(); });

    OZSceneManager::goPlay(kSceneTagMainMenu);
    runningLayer();
    // After this push the recorded tag still names the main menu while help is running. The
    // loading view therefore has to land on the running scene and not on the one the tag names.
    OZSceneManager::pushPlay(kSceneTagHelp);
    ASSERT_EQ(runningScreenTag(), kSceneTagHelp);

    OZSceneManager::resumeLoading();
    const std::vector<FakeLoadingView*> views = loadingViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(views[0]->started);
    EXPECT_EQ(views[0]->getZOrder(), 1000);
    EXPECT_EQ(views[0]->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(runningScreenTag(), kSceneTagHelp);  // the help screen stays first child
}

TEST_F(OZSceneManagerTest, ForegroundWithoutASceneOrLoadingViewDoesNothingHarmful) {
    int built = 0;
    OZSceneManager::registerLoadingView([&built] {
        ++built;
        return FakeLoadingView::create();
    });
    OZSceneManager::resumeLoading();  // before the first scene
    // Without a running scene there is nothing to attach a view to, so the factory is not even
    // called.
    EXPECT_EQ(built, 0);

    // Registering null takes the loading view away. resumeLoading then adds nothing, and having no
    // view is not logged as an error.
    OZSceneManager::registerLoadingView(nullptr);
    OZSceneManager::go(FakeScreen::create(2));
    runningLayer();
    engine::ScopedLogCapture log;
    OZSceneManager::resumeLoading();
    EXPECT_TRUE(loadingViews().empty());
    EXPECT_EQ(log.count("[error]"), 0u);
}

}  // namespace
