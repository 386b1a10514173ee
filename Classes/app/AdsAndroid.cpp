#include "app/AdsAndroid.h"

#include <climits>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "app/DataEnvironment.h"
#include "app/OZEvents.h"
#include "app/OZHostServices.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/NotificationCenter.h"
#include "engine/SettingsStore.h"
#include "engine/Value.h"

namespace {

// The 91 codes identify this app at that store; they follow the id order.
constexpr std::array<AdsAndroid::Product, AdsAndroid::kProductCount> kProducts{{
    {"com.fishing.glod1", "91.fishing.glod1", 250, 0, 0},
    {"com.fishing.glod2", "91.fishing.glod2", 550, 0, 0},
    {"com.fishing.glod3", "91.fishing.glod3", 1300, 0, 0},
    {"com.fishing.glod4", "91.fishing.glod4", 3100, 0, 0},
    {"com.fishing.glod5", "91.fishing.glod5", 7500, 0, 0},
    {"com.fishing.glod6", "91.fishing.glod6", 36000, 0, 0},
    {"com.fishing.magic1", "91.fishing.magic1", 0, kMagicLightning, 6},
    {"com.fishing.magic2", "91.fishing.magic2", 0, kMagicNet, 6},
    {"com.fishing.magic3", "91.fishing.magic3", 0, kMagicIce, 6},
}};

OZHostServices* g_host = nullptr;
bool g_adShown = false;
// Purchases asked of the host and not answered yet: product id -> when.
std::map<std::string, std::time_t> g_inFlight;

bool onMainThread() {
    return engine::MainThreadQueue::getInstance().isMainThread();
}

// Outgoing calls use the host's environment, which belongs to the main
// thread; a call from elsewhere is replayed there.
template <class Call>
bool deferredToMainThread(Call call) {
    if (onMainThread()) return false;
    engine::MainThreadQueue::getInstance().post(std::move(call));
    return true;
}

// Credits count × perUnit onto a balance, or says in the log why not.
// `what` names the request ("product id 'com.fishing.glod1'").
bool creditUnits(const std::string& what, int count, int perUnit, int balance,
                 const std::function<void(int)>& apply) {
    if (count <= 0) {
        engine::logWarning("purchase: refused %s with count %d: nothing credited", what.c_str(),
                           count);
        return false;
    }
    if (count > INT_MAX / perUnit) {
        engine::logWarning("purchase: refused %s x %d: the credit overflows; nothing credited",
                           what.c_str(), count);
        return false;
    }
    const int credit = count * perUnit;
    if (balance > INT_MAX - credit) {
        engine::logWarning(
            "purchase: refused %s x %d: the balance of %d would overflow; nothing credited",
            what.c_str(), count, balance);
        return false;
    }
    apply(credit);
    return true;
}

bool creditProduct(const AdsAndroid::Product* product, const std::string& name, int count,
                   const char* what) {
    if (!product) {
        engine::logWarning("purchase: unknown %s '%s': nothing credited", what, name.c_str());
        return false;
    }
    const std::string request = std::string(what) + " '" + name + "'";
    DataEnvironment* data = DataEnvironment::sharedData();
    // Answered: the product may be bought again, whatever the outcome.
    g_inFlight.erase(product->productId);
    int credited = 0;
    bool done;
    if (product->gold > 0) {
        done = creditUnits(request, count, product->gold, data->getCurGold(),
                           [data, &credited](int credit) {
                               credited = credit;
                               data->addGold(credit);
                           });
    } else {
        const MagicType type = product->magicType;
        done = creditUnits(request, count, product->magicItems, data->getCurMagicCount(type),
                           [data, type, &credited](int credit) {
                               credited = credit;
                               data->addMagicCount(credit, type);
                           });
    }
    if (done) AdsAndroid::announcePurchase(*product, credited);
    return done;
}

}  // namespace

const std::array<AdsAndroid::Product, AdsAndroid::kProductCount>& AdsAndroid::products() {
    return kProducts;
}

const AdsAndroid::Product* AdsAndroid::findProduct(const std::string& productId) {
    for (const Product& product : kProducts) {
        if (productId == product.productId) return &product;
    }
    return nullptr;
}

const AdsAndroid::Product* AdsAndroid::findProduct91(const std::string& code) {
    for (const Product& product : kProducts) {
        if (code == product.code91) return &product;
    }
    return nullptr;
}

void AdsAndroid::setHost(OZHostServices* host) {
    // A new host knows nothing of what the old one was asked.
    if (host != g_host) g_inFlight.clear();
    g_host = host;
    if (!host) g_adShown = false;
}

OZHostServices* AdsAndroid::getHost() {
    return g_host;
}

void AdsAndroid::showAndroidAds(bool show) {
    if (deferredToMainThread([show] { showAndroidAds(show); })) return;
    if (!g_host) {
        g_adShown = false;
        return;
    }
    g_adShown = show;
    g_host->setAdsVisible(show);
}

void AdsAndroid::showAdWall() {
    if (deferredToMainThread([] { showAdWall(); })) return;
    if (g_host) g_host->showAdWall();
}

void AdsAndroid::queryPrice() {
    if (deferredToMainThread([] { queryPrice(); })) return;
    if (g_host) g_host->queryProductInfo();
}

void AdsAndroid::buy(const char* productId) {
    if (!productId || !*productId) {
        engine::logWarning("purchase: buy without a product id ignored");
        return;
    }
    const std::string id = productId;
    if (deferredToMainThread([id] { buy(id.c_str()); })) return;
    if (!g_host) return;
    if (isPurchaseInFlight(id)) {
        engine::logInfo("purchase: '%s' is already asked of the host; waiting for its answer",
                        id.c_str());
        return;
    }
    g_inFlight[id] = engine::Clock::now();
    g_host->buy(id);
}

bool AdsAndroid::isPurchaseInFlight(const std::string& productId) {
    const auto it = g_inFlight.find(productId);
    if (it == g_inFlight.end()) return false;
    // The host reports successes only: a purchase the player cancelled is
    // never answered, so a request stops counting after a while.
    const std::time_t age = engine::Clock::now() - it->second;
    if (age < 0 || age >= kPurchaseAnswerWait.count()) {
        g_inFlight.erase(it);
        return false;
    }
    return true;
}

void AdsAndroid::forgetPurchasesInFlight() {
    g_inFlight.clear();
}

std::string AdsAndroid::purchaseNotice(const Product& product, int credited) {
    const std::string key =
        product.gold > 0 ? "PURCHASE_GOLD" : "PURCHASE_MAGIC" + std::to_string(product.magicType);
    return OZUtils::formatText(OZUtils::getLocaleString(key), {engine::Value(credited)});
}

void AdsAndroid::announcePurchase(const Product& product, int credited) {
    const std::string notice = purchaseNotice(product, credited);
    engine::logInfo("purchase: '%s' credited: %s", product.productId, notice.c_str());
    engine::RefPtr<engine::ValueObject> text = engine::ValueObject::create(engine::Value(notice));
    engine::NotificationCenter::getInstance().postNotification(K_USER_PURCHASE_OBSERVER,
                                                               text.get());
    // Over a paused game (the store is open) notices cannot slide in: the
    // store shows the text itself. Otherwise the top notice says it.
    if (!engine::Director::getInstance().isPaused() &&
        engine::Director::getInstance().getRunningScene()) {
        OZTopPopup::sharedPopup()->showImageAndText(OZTopPopup::kDefaultPicture, notice.c_str(),
                                                    false);
    }
}

void AdsAndroid::sendMail() {
    if (deferredToMainThread([] { sendMail(); })) return;
    if (g_host) g_host->sendMail();
}

void AdsAndroid::quitGame() {
    if (deferredToMainThread([] { quitGame(); })) return;
    if (g_host) g_host->quitGame();
}

bool AdsAndroid::isShowAd() {
    return g_host != nullptr && g_adShown;
}

namespace {
// The host has taken the payment of a purchase the game did not credit.
bool reportRefusal(bool credited, const std::string& reported) {
    if (credited) return true;
    if (g_host) g_host->purchaseRefused(reported);
    OZTopPopup::showTextLater(AdsAndroid::kRefusedTextKey);
    return false;
}
}  // namespace

bool AdsAndroid::creditPurchase(const std::string& productId, int count) {
    return reportRefusal(creditProduct(findProduct(productId), productId, count, "product id"),
                         productId);
}

bool AdsAndroid::creditPurchase91(const std::string& code, int count) {
    return reportRefusal(creditProduct(findProduct91(code), code, count, "91 product code"), code);
}

bool AdsAndroid::creditOfferWall(int amount) {
    DataEnvironment* data = DataEnvironment::sharedData();
    return creditUnits("offer-wall payout", amount, 1, data->getCurGold(),
                       [data](int credit) { data->addGold(credit); });
}

std::string AdsAndroid::getPrice(const std::string& key) {
    if (key.empty()) return "";
    return engine::SettingsStore::getInstance().getStringForKey(key);
}

bool AdsAndroid::isHostWritableKey(const std::string& key) {
    if (key.empty()) return false;
    // The host owns its prices and its two switches; every key the game
    // keeps for itself (the player's "K_USER_" keys, the task cache, the
    // login days) stays out of its reach, whatever the host sends.
    if (key == dataKey::kHideWall || key == dataKey::kNeedUpdate) return true;
    static constexpr const char* kGamePrefixes[] = {"K_USER_", "OZDATACACHE_"};
    for (const char* prefix : kGamePrefixes) {
        if (key.rfind(prefix, 0) == 0) return false;
    }
    return key != dataKey::kPreLogDay && key != dataKey::kConLogDay;
}

void AdsAndroid::setPrice(const std::string& key, const std::string& value) {
    if (key.empty()) {
        engine::logWarning("host: setPrice with an empty key ignored");
        return;
    }
    if (!isHostWritableKey(key)) {
        engine::logWarning("host: setPrice('%s') refused: the game keeps that key; nothing changed",
                           key.c_str());
        return;
    }
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setStringForKey(key, value);
    store.flush();  // a failure is reported by the store
}

void AdsAndroid::setAdWallShow(bool show) {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setBoolForKey(dataKey::kHideWall, !show);
    store.flush();  // a failure is reported by the store
}

std::string AdsAndroid::getPriceFromAnyThread(const std::string& key,
                                              std::chrono::milliseconds timeout) {
    if (onMainThread()) return getPrice(key);

    // Shared with the posted read, which may run after this call gave up.
    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        bool ready = false;
        std::string value;
    };
    auto pending = std::make_shared<Pending>();
    engine::MainThreadQueue::getInstance().post([pending, key] {
        std::string value = getPrice(key);
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->value = std::move(value);
        pending->ready = true;
        pending->done.notify_all();
    });
    std::unique_lock<std::mutex> lock(pending->mutex);
    if (!pending->done.wait_for(lock, timeout, [&] { return pending->ready; })) {
        engine::logWarning("host: getPrice('%s') got no frame within %lld ms; answered \"\"",
                           key.c_str(), static_cast<long long>(timeout.count()));
        return "";
    }
    return pending->value;
}
