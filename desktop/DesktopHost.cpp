#include "DesktopHost.h"

#include <SDL.h>

#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace {

constexpr const char* kFollowKey = "desktop.banner.follow";
// A banner whose screen has gone is dropped; a quarter second is soon enough
// (it left the picture with its layer already).
constexpr float kFollowInterval = 0.25f;

/// Tells the player, on screen, what became of a request the desktop cannot
/// serve (the log line alone reaches no player).
void notify(const char* textKey) {
    if (!engine::Director::getInstance().getRunningScene()) return;
    const std::string text = OZUtils::getLocaleString(textKey);
    if (text.empty()) return;
    OZTopPopup::sharedPopup()->showImageAndText("Icon.png", text.c_str(), false);
}

}  // namespace

DesktopHost::DesktopHost(bool sandboxStore) : _sandboxStore(sandboxStore) {
    if (_sandboxStore) {
        engine::logInfo("desktop host: sandbox store on: purchases complete without payment");
    }
}

DesktopHost::~DesktopHost() {
    if (AdsAndroid::getHost() == this) AdsAndroid::setHost(nullptr);
    removeBanner();
}

void DesktopHost::setAdsVisible(bool show) {
    engine::logInfo("desktop host: %s the ad banner", show ? "show" : "hide");
    if (!show) {
        removeBanner();
        return;
    }
    if (_banner) return;
    engine::Layer* layer = adStripLayer();
    if (!layer) {
        engine::logInfo("desktop host: this screen keeps no room for the ad banner");
        return;
    }
    _banner =
        engine::LayerColor::create(engine::Color4B{16, 24, 48, 200}, kBannerWidth, kBannerHeight);
    if (!_banner) return;
    if (engine::Label* text = engine::Label::create("Ad", "Bold", 28.0f)) {
        text->setPosition(kBannerWidth / 2.0f, kBannerHeight / 2.0f);
        _banner->addChild(text);
    }
    // Scaled with the UI, so its text stays readable; top centre of the play
    // layer, where that screen keeps no title or button.
    const float s = DataEnvironment::sharedData()->getScaleX();
    const engine::Size win = engine::Director::getInstance().getWinSize();
    _banner->setName(kBannerName);
    _banner->setIgnoreAnchorPointForPosition(false);
    _banner->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    _banner->setScale(s);
    _banner->setPosition(win.width / 2.0f, win.height);
    layer->addChild(_banner.get(), OZHostServices::kAdStripZOrder);
    _bannerLayer = layer;
    engine::Director::getInstance().getScheduler()->schedule(
        [this](float) { dropBannerOfAGoneScreen(); }, this, kFollowKey, kFollowInterval, false);
}

engine::Layer* DesktopHost::adStripLayer() {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren()) {
        if (child->getName() != OZHostServices::kAdStripLayerName) continue;
        if (auto* layer = dynamic_cast<engine::Layer*>(child)) return layer;
    }
    return nullptr;
}

void DesktopHost::dropBannerOfAGoneScreen() {
    // The strip leaves with its layer; the next screen never shows it.
    if (_banner && adStripLayer() != _bannerLayer) removeBanner();
}

void DesktopHost::removeBanner() {
    if (!_banner) return;
    engine::Director::getInstance().getScheduler()->unschedule(kFollowKey, this);
    _banner->removeFromParent();
    _banner = nullptr;
    _bannerLayer = nullptr;
}

void DesktopHost::showAdWall() {
    engine::logInfo("desktop host: offer wall requested; the desktop has none");
    notify("DESKTOP_NO_OFFER_WALL");
}

void DesktopHost::queryProductInfo() {
    engine::logInfo("desktop host: price query; the desktop store has no prices to report");
}

void DesktopHost::buy(const std::string& productId) {
    if (!_sandboxStore) {
        engine::logInfo(
            "desktop host: purchase of '%s' declined: no store on the desktop (start with "
            "--sandbox-store to complete purchases locally)",
            productId.c_str());
        notify("DESKTOP_PURCHASE_DECLINED");
        return;
    }
    engine::logInfo("desktop host: SANDBOX purchase of '%s': completing without payment",
                    productId.c_str());
    // As from the store: the success arrives after the request has returned.
    engine::MainThreadQueue::getInstance().post([productId] {
        if (AdsAndroid::creditPurchase(productId, 1)) {
            engine::logInfo("desktop host: SANDBOX purchase of '%s' credited", productId.c_str());
        }
    });
}

void DesktopHost::sendMail() {
    engine::logInfo("desktop host: mail requested; no mail client is opened on the desktop");
    notify("DESKTOP_NO_MAIL");
}

void DesktopHost::quitGame() {
    engine::logInfo("desktop host: quit requested");
    // The window's loop treats this like closing the window: it reports the
    // background (which saves) and ends.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        engine::logInfo("desktop host: no window loop is running; nothing to end");
        return;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (SDL_PushEvent(&quit) < 0) {
        engine::logError("desktop host: cannot post the quit event (%s)", SDL_GetError());
    }
}
