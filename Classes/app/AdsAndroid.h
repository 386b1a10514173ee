#pragma once
// The game's side of the bridge to the host activity.
//
// Outgoing: static operations that ask the host for the ad banner, the offer
// wall, prices, a purchase, mail or quitting. Each one goes to the installed
// OZHostServices (setHost); with none installed it does nothing and the ad
// banner counts as hidden. On Android the installed host calls the void
// instance method named in the HostMethod constants below on an
// uninitialised instance of kHostClass.
//
// Incoming: the credit path (purchases, offer-wall payouts) and the settings
// the host writes (prices, the offer-wall switch). The JNI callbacks and the
// desktop sandbox store both come through here, so a purchase is credited
// the same way whoever reports it. Refused calls (unknown product, count of
// zero or less, a credit that would overflow) change nothing and log one
// warning. A completed purchase is announced with what it credited
// (K_USER_PURCHASE_OBSERVER; the store shows it, and a top notice when the
// game is not paused).
//
// Threads: everything here is main-thread only except
// getPriceFromAnyThread. Outgoing calls made on another thread are moved to
// the main thread.

#include <array>
#include <chrono>
#include <string>

#include "app/GameTypes.h"

class OZHostServices;

/// A host activity method: its name and JNI signature.
struct HostMethod {
    const char* name;
    const char* signature;
};

class AdsAndroid {
  public:
    static constexpr const char* kHostClass = "com/ozmari/fish/FishActivity";
    /// Argument: the text "true" or "false".
    static constexpr HostMethod kSetAdsVisible{"setAdsVisible", "(Ljava/lang/String;)V"};
    static constexpr HostMethod kShowAdWall{"showAdWall", "()V"};
    static constexpr HostMethod kQueryProductInfo{"queryProductInfo", "()V"};
    /// Argument: the product id.
    static constexpr HostMethod kBuy{"buy", "(Ljava/lang/String;)V"};
    /// Argument: the product id (or 91 code) of a purchase the game refused;
    /// a host class without this method is not told.
    static constexpr HostMethod kPurchaseRefused{"purchaseRefused", "(Ljava/lang/String;)V"};
    static constexpr HostMethod kSendMail{"sendMail", "()V"};
    static constexpr HostMethod kQuitGame{"quitGame", "()V"};

    /// One purchasable product: its id, its code at the 91 store, and what
    /// one unit credits (gold, or magicItems items of magicType).
    struct Product {
        const char* productId;
        const char* code91;
        int gold;
        MagicType magicType;
        int magicItems;
    };
    static constexpr int kProductCount = 9;
    static constexpr const char* kRefusedTextKey = "PURCHASE_REFUSED";
    /// The credit table, in the order ids are matched.
    static const std::array<Product, kProductCount>& products();
    /// The product with this id (or 91 code), or null.
    static const Product* findProduct(const std::string& productId);
    static const Product* findProduct91(const std::string& code);

    // Host ------------------------------------------------------------------
    /// Installs the host (not owned; null removes it). Removing the host
    /// marks the banner hidden; changing it forgets purchases in flight.
    static void setHost(OZHostServices* host);
    static OZHostServices* getHost();

    // Outgoing calls ----------------------------------------------------------
    /// Records the requested visibility (false with no host) and asks the
    /// host to show or hide the banner.
    static void showAndroidAds(bool show);
    static void showAdWall();
    static void queryPrice();
    /// A null or empty id is refused (logged). While a purchase of the same
    /// product is in flight (asked of the host and not yet answered) a
    /// second request is refused too: a double tap buys once.
    static void buy(const char* productId);
    /// Asked of the host less than kPurchaseAnswerWait ago and not credited
    /// since. The host reports successes only, so a cancelled purchase stops
    /// counting after that wait.
    static bool isPurchaseInFlight(const std::string& productId);
    static constexpr std::chrono::seconds kPurchaseAnswerWait{60};
    /// Tests.
    static void forgetPurchasesInFlight();
    static void sendMail();
    static void quitGame();
    /// The last banner visibility asked of a host; false with no host.
    static bool isShowAd();

    // Credit path (main thread) ---------------------------------------------
    /// Credits `count` units of the product: gold through addGold, magic
    /// items through addMagicCount (each posts its notification and saves).
    /// Returns false, crediting nothing, for an unknown id, a count of zero
    /// or less, or a credit that would overflow the balance; the host is
    /// then told (purchaseRefused) and the player sees the notice
    /// "PURCHASE_REFUSED", since the host has taken the payment.
    static bool creditPurchase(const std::string& productId, int count);
    /// The same, with the 91 store's product code.
    static bool creditPurchase91(const std::string& code, int count);
    /// An offer-wall payout; refused for zero or less, or when the balance
    /// would overflow.
    static bool creditOfferWall(int amount);
    /// What a completed purchase credited, for the player: "PURCHASE_GOLD"
    /// or "PURCHASE_MAGICn" (n the MagicType) filled with the amount.
    static std::string purchaseNotice(const Product& product, int credited);

    // Settings written by the host (main thread) ------------------------------
    /// The stored string under key, or "" when none is stored.
    static std::string getPrice(const std::string& key);
    /// Stores the value under key and flushes. An empty key, or one the
    /// game keeps for itself (see isHostWritableKey), is refused with a log
    /// line and changes nothing.
    static void setPrice(const std::string& key, const std::string& value);
    /// Whether the host may write this key: product prices and any other
    /// key of its own, "K_USER_HIDE_WALL" and "NEED_UPDATE"; not the
    /// player's "K_USER_" keys, the task cache ("OZDATACACHE_") or the
    /// login days ("PreLogDay", "ConLogDay").
    static bool isHostWritableKey(const std::string& key);
    /// Stores "K_USER_HIDE_WALL" = !show and flushes.
    static void setAdWallShow(bool show);

    // Threads -------------------------------------------------------------------
    /// getPrice from any thread. Off the main thread it posts the read to
    /// the main-thread queue and waits up to `timeout` for the next frame to
    /// run it; when no frame comes in time it logs and returns "", so a host
    /// that blocks the main thread cannot deadlock it. The read runs after
    /// any earlier-posted callback, so a price set just before is seen.
    static constexpr std::chrono::milliseconds kPriceTimeout{1000};
    static std::string getPriceFromAnyThread(const std::string& key,
                                             std::chrono::milliseconds timeout = kPriceTimeout);

    /// After a credit: posts K_USER_PURCHASE_OBSERVER with the notice text
    /// and, while the game runs, shows it as a top notice.
    static void announcePurchase(const Product& product, int credited);
};
