/*
 * Drives DesktopHost through the static AdsAndroid calls, then judges it by what can be seen
 * outside: the scene graph, the captured log, the on-screen notice, the SDL event queue and the
 * settings file. A test installs a host first and makes its request second, and where the outcome
 * arrives later it runs frames with advance(), which drain the main-thread queue and tick the
 * timers. The fixture gives each test reset player data and a new running scene. Hosts are locals
 * of the tests, so they are gone before TearDown runs. A parameterised suite repeats the sandbox
 * purchase for several products.
 */
#include "DesktopHost.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/AdsAndroid.h"
#include "app/AppTestSupport.h"
#include "app/OZEvents.h"
#include "app/OZHostServices.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Plist.h"
#include "engine/SceneTestSupport.h"
#include "engine/SettingsStore.h"

using coral::test::NotificationCounter;

namespace {

class DesktopHostTest : public coral::test::SceneGraphTest {
  protected:
    // The queue is drained with no host installed and before the scene starts, so work left by an
    // earlier test cannot run in this test's first frame. The strings file is set here because the
    // notice tests compare on-screen text with looked-up strings.
    void SetUp() override {
        SceneGraphTest::SetUp();
        coral::test::resetPlayerData();
        OZUtils::setStringsFile(OZUtils::kStringsFile);
        AdsAndroid::setHost(nullptr);
        engine::MainThreadQueue::getInstance().drain();
        scene = runNewScene();
    }
    // The queue is emptied before the player data is reset, so a purchase still waiting there
    // lands in data about to be discarded and not in the next test's.
    void TearDown() override {
        AdsAndroid::setHost(nullptr);
        engine::MainThreadQueue::getInstance().drain();
        coral::test::resetPlayerData();
        SceneGraphTest::TearDown();
    }

    static DataEnvironment* data() { return DataEnvironment::sharedData(); }
    // Reads the settings file itself instead of asking the store, so a value found here has really
    // been written out.
    static engine::ValueMap savedSettings() {
        return engine::plist::readDictionary(engine::SettingsStore::getInstance().getFilePath());
    }
    // Frames of 0.1 s; they drain the main-thread queue and run the timers.
    void advance(int frames) {
        for (int i = 0; i < frames; ++i) director().mainLoop(0.1f);
    }

    // The scene SetUp started. A test that replaces the running scene has to track the new one
    // itself, as `current` does below.
    engine::Scene* scene = nullptr;
};

/// Whether a banner strip lies anywhere under the node.
bool holdsBanner(const engine::Node* node) {
    // Searches depth first and looks only at descendants, so the name of the starting node itself
    // is not considered.
    for (const engine::Node* child : node->getChildren()) {
        if (child->getName() == DesktopHost::kBannerName || holdsBanner(child)) return true;
    }
    return false;
}

/// A scene whose layer keeps room for the ad strip, as the play scene does.
engine::Layer* addAdStripLayer(engine::Scene* scene) {
    engine::Layer* layer = engine::Layer::create();
    // The name is what marks the layer as having room for the strip; without such a layer a show
    // request yields no banner.
    layer->setName(OZHostServices::kAdStripLayerName);
    scene->addChild(layer);
    return layer;
}

TEST_F(DesktopHostTest, BannerShowsAtTheTopOfThePlayLayerUnderItsDialogsAndHides) {
    DesktopHost host(false);
    AdsAndroid::setHost(&host);
    engine::ScopedLogCapture log;
    // A scale other than 1 makes the size checks below meaningful: a banner that ignored the UI
    // scale would have the plain width and height and fail.
    data()->setScaleX(1.5f);
    engine::Layer* play = addAdStripLayer(scene);

    AdsAndroid::showAndroidAds(true);
    engine::LayerColor* banner = host.getBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(AdsAndroid::isShowAd());
    EXPECT_TRUE(log.contains("desktop host: show the ad banner"));
    EXPECT_EQ(banner->getParent(), play);
    EXPECT_EQ(banner->getZOrder(), OZHostServices::kAdStripZOrder);
    // Top centre of the window, the UI scale times its size.
    const engine::Size win = director().getWinSize();
    const engine::Rect box = banner->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMidX(), win.width / 2);
    EXPECT_FLOAT_EQ(box.getMaxY(), win.height);
    EXPECT_FLOAT_EQ(box.size.width, 1.5f * DesktopHost::kBannerWidth);
    EXPECT_FLOAT_EQ(box.size.height, 1.5f * DesktopHost::kBannerHeight);

    AdsAndroid::showAndroidAds(true);
    EXPECT_EQ(host.getBanner(), banner) << "showing again keeps the one banner";

    // The play layer moved away (the mission list) takes the strip along.
    play->setPosition(0, -win.height);
    // The banner's top edge starts at the window's top, at win.height. Moving its parent down by
    // win.height puts that edge at 0, so the whole strip lies below the visible area. This holds
    // only if the banner is a child of the play layer.
    EXPECT_LE(banner->convertToWorldSpace(engine::Vec2(0, DesktopHost::kBannerHeight)).y, 0.0f);
    play->setPosition(0, 0);

    // Keeps the banner alive after the host lets go of it, so its parent can still be read once it
    // is hidden.
    const engine::RefPtr<engine::LayerColor> shown = banner;
    AdsAndroid::showAndroidAds(false);
    EXPECT_EQ(host.getBanner(), nullptr);
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_FALSE(AdsAndroid::isShowAd());
    EXPECT_TRUE(log.contains("desktop host: hide the ad banner"));
    advance(3);
    EXPECT_EQ(shown->getParent(), nullptr) << "a hidden banner does not come back";
}

TEST_F(DesktopHostTest, BannerNeverShowsOnOrFollowsToAScreenWithoutRoomForIt) {
    DesktopHost host(false);
    AdsAndroid::setHost(&host);
    engine::ScopedLogCapture log;

    // A screen without a layer kept for the strip (a menu, the mission list).
    AdsAndroid::showAndroidAds(true);
    EXPECT_EQ(host.getBanner(), nullptr);
    EXPECT_TRUE(log.contains("keeps no room for the ad banner"));
    // A refused request must not be remembered and carried out by a later frame.
    advance(3);
    EXPECT_EQ(host.getBanner(), nullptr);

    // Shown on a play screen, then the player moves on: to a menu, and from
    // a second play screen to a third. The strip never reaches the next one.
    engine::Scene* current = scene;
    // The first pass goes from the fixture's scene to one without a strip layer. The second adds a
    // strip layer to that scene, shows the banner there and moves to a scene that has its own
    // strip layer, where following along would be possible but must not happen.
    for (bool nextHasRoom : {false, true}) {
        SCOPED_TRACE(nextHasRoom ? "to another play screen" : "to a menu");
        addAdStripLayer(current);
        AdsAndroid::showAndroidAds(true);
        ASSERT_NE(host.getBanner(), nullptr);
        engine::Scene* next = engine::Scene::create();
        if (nextHasRoom) addAdStripLayer(next);
        director().replaceScene(next);
        advance(3);
        EXPECT_EQ(host.getBanner(), nullptr) << "the strip stays with the screen it was shown on";
        EXPECT_FALSE(holdsBanner(next));
        current = next;
    }
}

TEST_F(DesktopHostTest, RequestsTheDesktopCannotServeSayWhatHappenedOnScreen) {
    DesktopHost host(false);
    AdsAndroid::setHost(&host);
    // The purchase belongs in this table only because the host is built with false; with the
    // sandbox store on it would be completed instead.
    const struct {
        std::function<void()> request;
        const char* textKey;
    } cases[] = {
        {[] { AdsAndroid::showAdWall(); }, "DESKTOP_NO_OFFER_WALL"},
        {[] { AdsAndroid::sendMail(); }, "DESKTOP_NO_MAIL"},
        {[] { AdsAndroid::buy("com.fishing.glod1"); }, "DESKTOP_PURCHASE_DECLINED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textKey);
        OZTopPopup* notice = OZTopPopup::sharedPopup();
        // Fifty frames of 0.1 s are 5 s. The popup is shared between the cases, so without this
        // wait isBusy() could be true because of the previous case's notice.
        advance(50);  // any earlier notice has gone
        c.request();
        // Guards the comparison below: if the key had no text, two empty strings would match and
        // prove nothing.
        ASSERT_FALSE(OZUtils::getLocaleString(c.textKey).empty());
        EXPECT_TRUE(notice->isBusy());
        EXPECT_EQ(notice->getTextLabel()->getString(), OZUtils::getLocaleString(c.textKey));
    }
}

TEST_F(DesktopHostTest, WithoutTheSandboxStoreAPurchaseIsDeclinedAndLogged) {
    DesktopHost host(false);
    AdsAndroid::setHost(&host);
    const int gold = data()->getCurGold();
    // The whole saved map is compared afterwards, so a change to any setting shows up, not just
    // one to the gold.
    const engine::ValueMap savedBefore = savedSettings();
    engine::ScopedLogCapture log;

    AdsAndroid::buy("com.fishing.glod1");
    // Gives a credit that was wrongly queued the chance to run before the checks that nothing
    // changed.
    advance(2);

    EXPECT_TRUE(log.contains("purchase of 'com.fishing.glod1' declined"));
    EXPECT_FALSE(log.contains("SANDBOX"));
    EXPECT_EQ(OZTopPopup::sharedPopup()->getTextLabel()->getString(),
              "Purchase declined: there is no store on this computer.")
        << "the player is told on screen";
    EXPECT_EQ(data()->getCurGold(), gold);
    EXPECT_EQ(savedSettings(), savedBefore);
}

// One product and what it must credit. A magicType of 0 marks a product without magic items, for
// which the test expects no magic notification at all.
struct SandboxCase {
    const char* productId;
    int gold;
    MagicType magicType;
    int items;
};

// Inherits the fixture, so SetUp runs again for each product and no credit carries over between
// cases.
class DesktopSandboxTest : public DesktopHostTest,
                           public ::testing::WithParamInterface<SandboxCase> {};

TEST_P(DesktopSandboxTest, CompletesAfterTheRequestThroughTheCreditPathAndSaves) {
    const SandboxCase& c = GetParam();
    // The capture has to start before the host is built, because the line about the sandbox store
    // is logged while the host is being set up.
    engine::ScopedLogCapture log;
    DesktopHost host(true);
    AdsAndroid::setHost(&host);
    EXPECT_TRUE(host.isSandboxStore());
    EXPECT_TRUE(log.contains("sandbox store on"));
    NotificationCounter money(K_USER_MONEY_OBSERVER);
    NotificationCounter magic(K_USER_MAGIC_OBSERVER);
    const int gold = data()->getCurGold();
    const int items = c.magicType ? data()->getCurMagicCount(c.magicType) : 0;

    AdsAndroid::buy(c.productId);
    EXPECT_EQ(data()->getCurGold(), gold) << "as from a store, success comes after the request";
    // One frame is enough: it drains the main-thread queue, and the credit happens there and not
    // inside buy().
    advance(1);

    const std::string id = c.productId;
    EXPECT_TRUE(log.contains("SANDBOX purchase of '" + id + "': completing without payment"));
    EXPECT_TRUE(log.contains("SANDBOX purchase of '" + id + "' credited"));
    EXPECT_EQ(data()->getCurGold(), gold + c.gold);
    EXPECT_EQ(savedSettings().at(dataKey::kGold).asInt(), gold + c.gold);
    // Only what was credited is announced. For glod3 the gold rises by 1300 with one money post
    // and no magic post; for magic2 the gold stays the same, no money post comes, and one magic
    // post carries kMagicNet after 6 items are added.
    EXPECT_EQ(money.count(), c.gold > 0 ? 1 : 0);
    if (c.magicType) {
        EXPECT_EQ(data()->getCurMagicCount(c.magicType), items + c.items);
        EXPECT_EQ(magic.count(), 1);
        EXPECT_EQ(magic.last().asInt(), c.magicType);
    } else {
        EXPECT_EQ(magic.count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Products, DesktopSandboxTest,
                         ::testing::Values(SandboxCase{"com.fishing.glod3", 1300, 0, 0},
                                           SandboxCase{"com.fishing.glod6", 36000, 0, 0},
                                           SandboxCase{"com.fishing.magic2", 0, kMagicNet, 6}),
                         [](const auto& testInfo) {
                             // Test names may hold only letters, digits and underscores, so the
                             // part after the last dot is used: "com.fishing.glod3" becomes
                             // "glod3". These endings must stay unique within the suite.
                             std::string name = testInfo.param.productId;
                             return name.substr(name.rfind('.') + 1);
                         });

TEST_F(DesktopHostTest, SandboxStoreCreditsNothingForAnUnknownProduct) {
    // The sandbox store is on, so it is the unknown id that stops the credit and not the lack of a
    // store.
    DesktopHost host(true);
    AdsAndroid::setHost(&host);
    const int gold = data()->getCurGold();
    engine::ScopedLogCapture log;

    AdsAndroid::buy("com.fishing.glod9");
    advance(1);

    EXPECT_TRUE(log.contains("unknown product id 'com.fishing.glod9'"));
    EXPECT_FALSE(log.contains("SANDBOX purchase of 'com.fishing.glod9' credited"));
    EXPECT_EQ(data()->getCurGold(), gold);
}

TEST_F(DesktopHostTest, EveryOtherRequestIsLogged) {
    DesktopHost host(true);
    AdsAndroid::setHost(&host);
    struct Request {
        void (*call)();
        const char* logged;
    };
    const Request requests[] = {
        {[] { AdsAndroid::showAdWall(); }, "desktop host: offer wall requested"},
        {[] { AdsAndroid::queryPrice(); }, "desktop host: price query"},
        {[] { AdsAndroid::sendMail(); }, "desktop host: mail requested"},
        {[] { AdsAndroid::quitGame(); }, "desktop host: quit requested"},
    };
    for (const Request& request : requests) {
        // A new capture for each request keeps a line logged by one from satisfying the check of
        // the next.
        engine::ScopedLogCapture log;
        request.call();
        EXPECT_TRUE(log.contains(request.logged)) << request.logged;
    }
    // The quit request leaves an SDL_QUIT on the process-wide queue; it is removed so that no
    // later test finds it.
    SDL_FlushEvent(SDL_QUIT);
}

TEST_F(DesktopHostTest, QuitEndsTheWindowLoopLikeClosingTheWindow) {
    // The event queue needs the events subsystem. It is then flushed so that the SDL_QUIT found
    // below can only come from quitGame().
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvent(SDL_QUIT);
    DesktopHost host(false);
    AdsAndroid::setHost(&host);

    AdsAndroid::quitGame();

    SDL_Event event{};
    // SDL_PeepEvents returns how many events it took, at most the 1 asked for. SDL_GETEVENT also
    // removes that event, so it does not linger for other tests.
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1)
        << "the window's loop ends on SDL_QUIT";
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(DesktopHostTest, DestroyingTheHostUninstallsItAndTakesTheBannerAway) {
    // Declared outside the inner block so that the banner outlives the host and can be examined
    // after the host's destructor has run.
    engine::RefPtr<engine::LayerColor> banner;
    {
        DesktopHost host(false);
        AdsAndroid::setHost(&host);
        addAdStripLayer(scene);
        AdsAndroid::showAndroidAds(true);
        banner = host.getBanner();
        ASSERT_NE(banner, nullptr);
    }
    EXPECT_EQ(AdsAndroid::getHost(), nullptr);
    EXPECT_FALSE(AdsAndroid::isShowAd());
    EXPECT_EQ(banner->getParent(), nullptr);
    advance(3);
    EXPECT_EQ(banner->getParent(), nullptr) << "no timer of the gone host brings it back";
}

}  // namespace
