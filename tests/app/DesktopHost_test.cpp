#include "DesktopHost.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/AdsAndroid.h"
#include "app/AppTestSupport.h"
#include "app/OZEvents.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Plist.h"
#include "engine/SceneTestSupport.h"
#include "engine/SettingsStore.h"

using coral::test::NotificationCounter;

namespace {

class DesktopHostTest : public coral::test::SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        coral::test::resetPlayerData();
        OZUtils::setStringsFile(OZUtils::kStringsFile);
        AdsAndroid::setHost(nullptr);
        engine::MainThreadQueue::getInstance().drain();
        scene = runNewScene();
    }
    void TearDown() override {
        AdsAndroid::setHost(nullptr);
        engine::MainThreadQueue::getInstance().drain();
        coral::test::resetPlayerData();
        SceneGraphTest::TearDown();
    }

    static DataEnvironment* data() { return DataEnvironment::sharedData(); }
    static engine::ValueMap savedSettings() {
        return engine::plist::readDictionary(engine::SettingsStore::getInstance().getFilePath());
    }
    // Frames of 0.1 s; they drain the main-thread queue and run the timers.
    void advance(int frames) {
        for (int i = 0; i < frames; ++i) director().mainLoop(0.1f);
    }

    engine::Scene* scene = nullptr;
};

TEST_F(DesktopHostTest, BannerShowsAtTheTopOfTheRunningSceneFollowsItAndHides) {
    DesktopHost host(false);
    AdsAndroid::setHost(&host);
    engine::ScopedLogCapture log;

    AdsAndroid::showAndroidAds(true);
    engine::LayerColor* banner = host.getBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(AdsAndroid::isShowAd());
    EXPECT_TRUE(log.contains("desktop host: show the ad banner"));
    EXPECT_EQ(banner->getParent(), scene);
    EXPECT_EQ(banner->getZOrder(), DesktopHost::kBannerZOrder);
    const engine::Size win = director().getWinSize();
    EXPECT_EQ(banner->getPosition(), engine::Vec2(win.width / 2 - DesktopHost::kBannerWidth / 2,
                                                  win.height - DesktopHost::kBannerHeight));
    EXPECT_EQ(banner->getContentSize(),
              engine::Size(DesktopHost::kBannerWidth, DesktopHost::kBannerHeight));

    AdsAndroid::showAndroidAds(true);
    EXPECT_EQ(host.getBanner(), banner) << "showing again keeps the one banner";

    engine::Scene* next = engine::Scene::create();
    director().replaceScene(next);
    advance(3);
    EXPECT_EQ(banner->getParent(), next) << "the banner moves to the new running scene";

    const engine::RefPtr<engine::LayerColor> shown = banner;
    AdsAndroid::showAndroidAds(false);
    EXPECT_EQ(host.getBanner(), nullptr);
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_FALSE(AdsAndroid::isShowAd());
    EXPECT_TRUE(log.contains("desktop host: hide the ad banner"));
    advance(3);
    EXPECT_EQ(shown->getParent(), nullptr) << "a hidden banner does not come back";
}

TEST_F(DesktopHostTest, RequestsTheDesktopCannotServeSayWhatHappenedOnScreen) {
    DesktopHost host(false);
    AdsAndroid::setHost(&host);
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
        advance(50);  // any earlier notice has gone
        c.request();
        ASSERT_FALSE(OZUtils::getLocaleString(c.textKey).empty());
        EXPECT_TRUE(notice->isBusy());
        EXPECT_EQ(notice->getTextLabel()->getString(), OZUtils::getLocaleString(c.textKey));
    }
}

TEST_F(DesktopHostTest, WithoutTheSandboxStoreAPurchaseIsDeclinedAndLogged) {
    DesktopHost host(false);
    AdsAndroid::setHost(&host);
    const int gold = data()->getCurGold();
    const engine::ValueMap savedBefore = savedSettings();
    engine::ScopedLogCapture log;

    AdsAndroid::buy("com.fishing.glod1");
    advance(2);

    EXPECT_TRUE(log.contains("purchase of 'com.fishing.glod1' declined"));
    EXPECT_FALSE(log.contains("SANDBOX"));
    EXPECT_EQ(OZTopPopup::sharedPopup()->getTextLabel()->getString(),
              "Purchase declined: there is no store on this computer.")
        << "the player is told on screen";
    EXPECT_EQ(data()->getCurGold(), gold);
    EXPECT_EQ(savedSettings(), savedBefore);
}

struct SandboxCase {
    const char* productId;
    int gold;
    MagicType magicType;
    int items;
};

class DesktopSandboxTest : public DesktopHostTest,
                           public ::testing::WithParamInterface<SandboxCase> {};

TEST_P(DesktopSandboxTest, CompletesAfterTheRequestThroughTheCreditPathAndSaves) {
    const SandboxCase& c = GetParam();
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
    advance(1);

    const std::string id = c.productId;
    EXPECT_TRUE(log.contains("SANDBOX purchase of '" + id + "': completing without payment"));
    EXPECT_TRUE(log.contains("SANDBOX purchase of '" + id + "' credited"));
    EXPECT_EQ(data()->getCurGold(), gold + c.gold);
    EXPECT_EQ(savedSettings().at(dataKey::kGold).asInt(), gold + c.gold);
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
                         [](const auto& info) {
                             std::string name = info.param.productId;
                             return name.substr(name.rfind('.') + 1);
                         });

TEST_F(DesktopHostTest, SandboxStoreCreditsNothingForAnUnknownProduct) {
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
        engine::ScopedLogCapture log;
        request.call();
        EXPECT_TRUE(log.contains(request.logged)) << request.logged;
    }
    SDL_FlushEvent(SDL_QUIT);
}

TEST_F(DesktopHostTest, QuitEndsTheWindowLoopLikeClosingTheWindow) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvent(SDL_QUIT);
    DesktopHost host(false);
    AdsAndroid::setHost(&host);

    AdsAndroid::quitGame();

    SDL_Event event{};
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1)
        << "the window's loop ends on SDL_QUIT";
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(DesktopHostTest, DestroyingTheHostUninstallsItAndTakesTheBannerAway) {
    engine::RefPtr<engine::LayerColor> banner;
    {
        DesktopHost host(false);
        AdsAndroid::setHost(&host);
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
