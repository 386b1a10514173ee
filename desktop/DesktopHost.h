#pragma once
// The host services on the desktop, where no Android activity exists. Every
// request is logged. The ad banner is a strip with "Ad" along the top centre
// of the layer the running scene keeps for it
// (OZHostServices::kAdStripLayerName, the play layer), under its dialogs; it
// takes no touches, so play goes on under it, and it goes with that screen:
// another screen never shows it, and no banner is put on a screen without
// such a layer. A purchase
// is declined, unless the program runs with --sandbox-store: then it
// completes at the next frame through the same credit path as the
// activity's success callback, logged as a sandbox purchase. Quitting ends
// the window's loop the way closing the window does.
//
// Main thread only. Install it with AdsAndroid::setHost; it uninstalls
// itself when destroyed.

#include <string>

#include "app/OZHostServices.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Ref.h"

class DesktopHost : public OZHostServices {
  public:
    static constexpr float kBannerWidth = 320.0f;
    static constexpr float kBannerHeight = 50.0f;
    static constexpr const char* kBannerName = "ad-strip";

    explicit DesktopHost(bool sandboxStore);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void setAdsVisible(bool show) override;
    void showAdWall() override;
    void queryProductInfo() override;
    void buy(const std::string& productId) override;
    void sendMail() override;
    void quitGame() override;
    /// The shell maps keys and gamepads onto the game (GameControls).
    bool offersKeyboardAndGamepad() const override { return true; }

    bool isSandboxStore() const { return _sandboxStore; }
    /// The banner strip while it shows, else null.
    engine::LayerColor* getBanner() const { return _banner.get(); }

  private:
    /// The running scene's layer kept for the strip, or null.
    static engine::Layer* adStripLayer();
    void dropBannerOfAGoneScreen();
    void removeBanner();

    bool _sandboxStore;
    engine::RefPtr<engine::LayerColor> _banner;
    // Not owned: only compared with the running scene's layer.
    const engine::Layer* _bannerLayer = nullptr;
};
