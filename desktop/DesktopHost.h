#pragma once
// The host services on the desktop, where no Android activity exists. Every
// request is logged. The ad banner is a strip with "Ad" at the top of the
// running scene (it takes no touches, so play goes on under it). A purchase
// is declined, unless the program runs with --sandbox-store: then it
// completes at the next frame through the same credit path as the
// activity's success callback, logged as a sandbox purchase. Quitting ends
// the window's loop the way closing the window does.
//
// Main thread only. Install it with AdsAndroid::setHost; it uninstalls
// itself when destroyed.

#include <string>

#include "app/OZHostServices.h"
#include "engine/LayerColor.h"
#include "engine/Ref.h"

class DesktopHost : public OZHostServices {
  public:
    static constexpr float kBannerWidth = 320.0f;
    static constexpr float kBannerHeight = 50.0f;
    static constexpr int kBannerZOrder = 10000;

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
    /// The banner strip while it shows (in the running scene), else null.
    engine::LayerColor* getBanner() const { return _banner.get(); }

  private:
    void keepBannerOnRunningScene();
    void removeBanner();

    bool _sandboxStore;
    engine::RefPtr<engine::LayerColor> _banner;
};
