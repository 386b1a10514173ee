#pragma once
// What the game asks of the host that runs it: the ad banner, the offer
// wall, in-app purchases, mail, quitting, and whether keys and gamepads
// play too. AdsAndroid forwards its outgoing calls to the installed
// implementation (the JNI bridge on Android, the desktop host on Linux);
// with none installed the calls do nothing.
//
// Every operation is called on the game's main thread. Default bodies do
// nothing, so an implementation overrides only what it offers.

#include <string>

class OZHostServices {
  public:
    /// A host that draws its ad strip inside the game's picture puts it only
    /// on a screen that names a layer of its scene so (the play layer, the
    /// one screen that asks for ads), along that layer's top centre, where
    /// the screen keeps no title or button, at kAdStripZOrder: above the
    /// play, under every dialog, and gone with the layer.
    static constexpr const char* kAdStripLayerName = "ad-strip-layer";
    static constexpr int kAdStripZOrder = 300;

    virtual ~OZHostServices() = default;

    /// Shows or hides the ad banner.
    virtual void setAdsVisible(bool show) {}
    /// Opens the offer wall (offers from other apps that pay gold).
    virtual void showAdWall() {}
    /// Asks the store for its display prices; they come back through
    /// AdsAndroid::setPrice.
    virtual void queryProductInfo() {}
    /// Starts the purchase of one product; success comes back through
    /// AdsAndroid::creditPurchase.
    virtual void buy(const std::string& productId) {}
    /// The game refused a purchase the host reported as paid (unknown id,
    /// a count of zero or less, a credit that would overflow the balance):
    /// nothing was credited, so the host can refund or retry. `productId`
    /// is the id or 91 code the host reported.
    virtual void purchaseRefused(const std::string& productId) {}
    virtual void sendMail() {}
    /// Ends the app.
    virtual void quitGame() {}
    /// Whether the player can also play by keyboard and gamepad here; the
    /// help screen then adds a page that lists those controls.
    virtual bool offersKeyboardAndGamepad() const { return false; }
};
