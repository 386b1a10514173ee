/*
 * Tests AdsAndroid in both directions: credits, prices and settings coming in from the host, and
 * requests going out to it. The credit tests compare balances, notifications and the settings file
 * before and after a call. The outgoing tests install a recording host and check what reaches it
 * and on which thread. Host, player data and main thread queue are shared by the whole process, so
 * the fixture resets them around each test.
 */
#include "app/AdsAndroid.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/OZEvents.h"
#include "app/OZHostServices.h"
#include "app/OZTopPopup.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Plist.h"
#include "engine/SettingsStore.h"

using coral::test::NotificationCounter;

namespace {

// Records every request with the thread it arrived on.
class RecordingHost : public OZHostServices {
  public:
    void setAdsVisible(bool show) override {
        note(show ? "setAdsVisible:true" : "setAdsVisible:false");
    }
    void showAdWall() override { note("showAdWall"); }
    void queryProductInfo() override { note("queryProductInfo"); }
    void buy(const std::string& productId) override { note("buy:" + productId); }
    void purchaseRefused(const std::string& productId) override {
        note("purchaseRefused:" + productId);
    }
    void sendMail() override { note("sendMail"); }
    void quitGame() override { note("quitGame"); }

    std::vector<std::string> calls;
    bool allOnMainThread = true;

  private:
    // The flag stays false after a single call from another thread, so one check at the end of a
    // test covers the whole sequence.
    void note(const std::string& call) {
        calls.push_back(call);
        allOnMainThread = allOnMainThread && engine::MainThreadQueue::getInstance().isMainThread();
    }
};

// Clears the host, the queue and the player data both before and after a test, so that neither
// leftovers from earlier tests nor this test's own changes carry over.
class AdsAndroidTest : public ::testing::Test {
  protected:
    void SetUp() override {
        coral::test::resetPlayerData();
        AdsAndroid::setHost(nullptr);
        engine::MainThreadQueue::getInstance().drain();
    }
    void TearDown() override {
        // A test's host is a local variable and already destroyed here, so the pointer to it is
        // cleared before the drain runs tasks that are still queued.
        AdsAndroid::setHost(nullptr);
        engine::MainThreadQueue::getInstance().drain();
        coral::test::resetPlayerData();
    }

    // Asks for the shared instance on each call instead of keeping a pointer, which matters where
    // a test calls resetForTesting in between.
    static DataEnvironment* data() { return DataEnvironment::sharedData(); }

    // What the settings file on disk holds now.
    static engine::ValueMap savedSettings() {
        // Reads the file itself, so a value that was set but not yet flushed does not show up
        // here.
        return engine::plist::readDictionary(engine::SettingsStore::getInstance().getFilePath());
    }

    // All four balances are compared together, so a credit that reaches the wrong one fails the
    // test even if the right one is correct.
    struct Balances {
        int gold, lightning, net, ice;
        bool operator==(const Balances&) const = default;
    };
    static Balances balances() {
        DataEnvironment* d = data();
        return {d->getCurGold(), d->getCurMagicCount(kMagicLightning),
                d->getCurMagicCount(kMagicNet), d->getCurMagicCount(kMagicIce)};
    }
};

// A product gives either gold or items. A gold product has magicType 0, and an item product has
// gold 0 and names its kind of item.
struct CreditCase {
    const char* productId;
    const char* code91;
    int gold;
    MagicType magicType;
};

// Gold amounts are for one unit. Item products carry no amount here, because expectedAfter applies
// the same 6 items per unit to all three kinds.
const CreditCase kCredits[] = {
    {"com.fishing.glod1", "91.fishing.glod1", 250, 0},
    {"com.fishing.glod2", "91.fishing.glod2", 550, 0},
    {"com.fishing.glod3", "91.fishing.glod3", 1300, 0},
    {"com.fishing.glod4", "91.fishing.glod4", 3100, 0},
    {"com.fishing.glod5", "91.fishing.glod5", 7500, 0},
    {"com.fishing.glod6", "91.fishing.glod6", 36000, 0},
    {"com.fishing.magic1", "91.fishing.magic1", 0, kMagicLightning},
    {"com.fishing.magic2", "91.fishing.magic2", 0, kMagicNet},
    {"com.fishing.magic3", "91.fishing.magic3", 0, kMagicIce},
};

// Runs each test once per product. For a count of 3, glod2 should add 3 × 550 = 1650 gold, and
// magic1 should add 3 × 6 = 18 to the lightning balance and nothing elsewhere.
class CreditTableTest : public AdsAndroidTest, public ::testing::WithParamInterface<CreditCase> {
  protected:
    // The balances after crediting `count` units of the case's product.
    Balances expectedAfter(const Balances& before, int count) const {
        Balances after = before;
        const CreditCase& c = GetParam();
        after.gold += c.gold * count;
        if (c.magicType == kMagicLightning) after.lightning += 6 * count;
        if (c.magicType == kMagicNet) after.net += 6 * count;
        if (c.magicType == kMagicIce) after.ice += 6 * count;
        return after;
    }
};

// Reads the file straight after the credit with no flush in between, so the credit has to save by
// itself.
TEST_P(CreditTableTest, ProductIdCreditsItsUnitsTimesTheCountAndSavesAtOnce) {
    const CreditCase& c = GetParam();
    NotificationCounter money(K_USER_MONEY_OBSERVER);
    NotificationCounter magic(K_USER_MAGIC_OBSERVER);
    // Must be computed before the credit, since it starts from the current balances.
    const Balances expected = expectedAfter(balances(), 3);

    EXPECT_TRUE(AdsAndroid::creditPurchase(c.productId, 3));

    EXPECT_EQ(balances(), expected);
    const engine::ValueMap saved = savedSettings();
    EXPECT_EQ(saved.at(dataKey::kGold).asInt(), expected.gold);
    EXPECT_EQ(saved.at(dataKey::kMagic1).asInt(), expected.lightning);
    EXPECT_EQ(saved.at(dataKey::kMagic2).asInt(), expected.net);
    EXPECT_EQ(saved.at(dataKey::kMagic3).asInt(), expected.ice);
    // One notification for the whole credit, not one per unit: a count of 3 still posts once. The
    // observer of the other kind of balance must stay silent.
    EXPECT_EQ(money.count(), c.gold > 0 ? 1 : 0);
    EXPECT_EQ(magic.count(), c.magicType != 0 ? 1 : 0);
    if (c.magicType != 0) {
        // The notification carries the kind of item, which tells the observer which balance
        // changed.
        EXPECT_EQ(magic.last().asInt(), c.magicType);
    }
}

// Both entry points must give equal credits, yet each accepts only its own form of identifier.
TEST_P(CreditTableTest, Code91CreditsTheSameAsItsProductId) {
    const CreditCase& c = GetParam();
    const Balances expected = expectedAfter(balances(), 2);
    EXPECT_TRUE(AdsAndroid::creditPurchase91(c.code91, 2));
    EXPECT_EQ(balances(), expected);
    // The 91 code is not a product id, nor the other way round.
    EXPECT_FALSE(AdsAndroid::creditPurchase(c.code91, 1));
    EXPECT_FALSE(AdsAndroid::creditPurchase91(c.productId, 1));
    // The two refused calls must not have added anything to the first credit.
    EXPECT_EQ(balances(), expected);
}

INSTANTIATE_TEST_SUITE_P(Products, CreditTableTest, ::testing::ValuesIn(kCredits),
                         [](const auto& testInfo) {
                             // Test names may not contain dots, so only the part after the last
                             // one is used: com.fishing.glod1 becomes glod1. These endings must
                             // stay unique within the table.
                             std::string name = testInfo.param.productId;
                             return name.substr(name.rfind('.') + 1);
                         });

// Each refusal must return false, log a reason and leave the balances alone. The notification
// counts and the file are compared once after the loop, which covers all refusals together.
TEST_F(AdsAndroidTest, RefusedCreditsChangeNothingAndPostNothing) {
    struct Refusal {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*call)();
    };
    // The overflow counts are chosen by division. INT_MAX / 36000 is 59652, and one unit more
    // makes 2147508000 gold, just above INT_MAX. INT_MAX / 6 + 1 is 357913942, which makes
    // 2147483652 items, also too many. Here the credit itself does not fit in an int, whatever the
    // balance.
    const Refusal refusals[] = {
        {"count 0", [] { return AdsAndroid::creditPurchase("com.fishing.glod1", 0); }},
        {"negative count", [] { return AdsAndroid::creditPurchase("com.fishing.magic1", -4); }},
        {"INT_MIN count", [] { return AdsAndroid::creditPurchase91("91.fishing.glod2", INT_MIN); }},
        {"gold credit overflows",
         [] { return AdsAndroid::creditPurchase("com.fishing.glod6", INT_MAX / 36000 + 1); }},
        {"91 gold credit overflows",
         [] { return AdsAndroid::creditPurchase91("91.fishing.glod1", INT_MAX); }},
        {"item credit overflows",
         [] { return AdsAndroid::creditPurchase("com.fishing.magic3", INT_MAX / 6 + 1); }},
        {"unknown id", [] { return AdsAndroid::creditPurchase("com.fishing.glod7", 1); }},
        {"empty id", [] { return AdsAndroid::creditPurchase("", 1); }},
        {"id with a tail", [] { return AdsAndroid::creditPurchase("com.fishing.glod1 ", 1); }},
        {"unknown 91 code", [] { return AdsAndroid::creditPurchase91("91.fishing.glod0", 1); }},
        {"offer wall 0", [] { return AdsAndroid::creditOfferWall(0); }},
        {"offer wall negative", [] { return AdsAndroid::creditOfferWall(-300); }},
    };
    const Balances before = balances();
    const engine::ValueMap savedBefore = savedSettings();
    NotificationCounter money(K_USER_MONEY_OBSERVER);
    NotificationCounter magic(K_USER_MAGIC_OBSERVER);
    for (const Refusal& refusal : refusals) {
        // A new capture for each case, so a line logged by an earlier refusal cannot satisfy the
        // check.
        engine::ScopedLogCapture log;
        EXPECT_FALSE(refusal.call()) << refusal.what;
        EXPECT_TRUE(log.contains("purchase: ")) << refusal.what << ": one line says why";
        EXPECT_EQ(balances(), before) << refusal.what;
    }
    EXPECT_EQ(money.count(), 0);
    EXPECT_EQ(magic.count(), 0);
    EXPECT_EQ(savedSettings(), savedBefore);
}

// Here the credit fits in an int but the sum with the balance does not. There is room for 100 gold
// and 5 net items, so 250 gold, 101 gold and 6 items are all refused.
TEST_F(AdsAndroidTest, CreditsThatWouldOverflowTheBalanceAreRefusedUpToTheLimitTaken) {
    data()->setCurGold(INT_MAX - 100);
    data()->setCurMagicCount(INT_MAX - 5, kMagicNet);

    EXPECT_FALSE(AdsAndroid::creditPurchase("com.fishing.glod1", 1));
    EXPECT_FALSE(AdsAndroid::creditOfferWall(101));
    EXPECT_FALSE(AdsAndroid::creditPurchase("com.fishing.magic2", 1));
    EXPECT_EQ(data()->getCurGold(), INT_MAX - 100);
    EXPECT_EQ(data()->getCurMagicCount(kMagicNet), INT_MAX - 5);

    // Lands exactly on INT_MAX, which shows that the limit itself is allowed and that the earlier
    // refusals did not use up any room.
    EXPECT_TRUE(AdsAndroid::creditOfferWall(100));
    EXPECT_EQ(data()->getCurGold(), INT_MAX);
}

// Asking for the banner without a host must not be remembered either, so isShowAd stays false.
TEST_F(AdsAndroidTest, WithoutAHostOutgoingCallsDoNothingAndNoBannerShows) {
    AdsAndroid::showAndroidAds(true);
    EXPECT_FALSE(AdsAndroid::isShowAd());
    AdsAndroid::showAdWall();
    AdsAndroid::queryPrice();
    AdsAndroid::buy("com.fishing.glod1");
    AdsAndroid::sendMail();
    AdsAndroid::quitGame();
    EXPECT_FALSE(AdsAndroid::isShowAd());
    // The calls are dropped, not left in the queue for a host that might be installed later.
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pending(), 0u);
}

// Called on the main thread, the requests reach the host directly, with no drain needed.
TEST_F(AdsAndroidTest, OutgoingCallsReachTheInstalledHost) {
    RecordingHost host;
    AdsAndroid::setHost(&host);

    AdsAndroid::showAndroidAds(true);
    EXPECT_TRUE(AdsAndroid::isShowAd());
    AdsAndroid::showAdWall();
    AdsAndroid::queryPrice();
    AdsAndroid::buy("com.fishing.magic2");
    // A null or empty product id is not passed on: of the three buy calls, only the first appears
    // in the expected list.
    AdsAndroid::buy(nullptr);
    AdsAndroid::buy("");
    AdsAndroid::sendMail();
    AdsAndroid::quitGame();
    AdsAndroid::showAndroidAds(false);
    EXPECT_FALSE(AdsAndroid::isShowAd());

    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"setAdsVisible:true", "showAdWall", "queryProductInfo",
                                        "buy:com.fishing.magic2", "sendMail", "quitGame",
                                        "setAdsVisible:false"}));

    // The banner is showing when the host goes away, so this checks that removing the host also
    // ends the shown state.
    AdsAndroid::showAndroidAds(true);
    AdsAndroid::setHost(nullptr);
    EXPECT_FALSE(AdsAndroid::isShowAd()) << "no host, no banner";
}

// Requests from another thread must wait in the queue and then run in the order they were made.
TEST_F(AdsAndroidTest, OutgoingCallsFromAnotherThreadRunOnTheMainThread) {
    RecordingHost host;
    AdsAndroid::setHost(&host);

    // The thread is joined before the checks, so the empty call list shows that the requests were
    // queued and not merely that they were slow.
    std::thread([] {
        AdsAndroid::buy("com.fishing.glod4");
        AdsAndroid::showAndroidAds(true);
    }).join();
    EXPECT_TRUE(host.calls.empty());
    // The banner state changes together with the queued request, not at the moment of the call.
    EXPECT_FALSE(AdsAndroid::isShowAd());

    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"buy:com.fishing.glod4", "setAdsVisible:true"}));
    EXPECT_TRUE(host.allOnMainThread);
    EXPECT_TRUE(AdsAndroid::isShowAd());
}

// Each setter is followed by a look at the file, so both prices and the ad wall setting must be
// written without a separate flush.
TEST_F(AdsAndroidTest, HostSettingsAreStoredAndFlushed) {
    EXPECT_EQ(AdsAndroid::getPrice("com.fishing.never.stored"), "");

    // The bytes outside ASCII check that a price text survives being written to the settings file
    // and read back.
    AdsAndroid::setPrice("com.fishing.glod5", "9,99 \xE2\x82\xAC");
    EXPECT_EQ(AdsAndroid::getPrice("com.fishing.glod5"), "9,99 \xE2\x82\xAC");
    AdsAndroid::setAdWallShow(false);

    engine::ValueMap saved = savedSettings();
    EXPECT_EQ(saved.at("com.fishing.glod5").asString(), "9,99 \xE2\x82\xAC");
    // The stored key has the opposite sense of the argument: showing false is saved as hide true.
    EXPECT_TRUE(saved.at(dataKey::kHideWall).asBool());

    AdsAndroid::setAdWallShow(true);
    EXPECT_FALSE(savedSettings().at(dataKey::kHideWall).asBool());

    // An empty key is ignored, in memory as well as in the file.
    AdsAndroid::setPrice("", "1.00");
    EXPECT_EQ(AdsAndroid::getPrice(""), "");
    EXPECT_FALSE(savedSettings().contains(""));
}

// Covers both paths: on the main thread the price comes back at once, while another thread has to
// wait until the main thread drains the queue.
TEST_F(AdsAndroidTest, PriceFromAnotherThreadIsReadOnTheMainThread) {
    AdsAndroid::setPrice("com.fishing.glod6", "49.99");
    EXPECT_EQ(AdsAndroid::getPriceFromAnyThread("com.fishing.glod6"), "49.99");

    std::string answer = "unset";
    std::thread asker([&] {
        // The timeout is far longer than the exchange needs, so a slow machine does not turn this
        // into the give-up case.
        answer = AdsAndroid::getPriceFromAnyThread("com.fishing.glod6", std::chrono::seconds(30));
    });
    // The main thread keeps running frames (draining) until the asker is
    // answered.
    while (engine::MainThreadQueue::getInstance().pending() == 0) std::this_thread::yield();
    // Runs after the request is known to be queued. A drain before that would find nothing, and
    // the asker would wait until its timeout.
    engine::MainThreadQueue::getInstance().drain();
    asker.join();
    // Read only after the join, so the two threads never use answer at the same time.
    EXPECT_EQ(answer, "49.99");
}

// The join blocks the main thread, so nothing drains the queue during the 20 ms and the call has
// to return an empty string.
TEST_F(AdsAndroidTest, PriceFromAnotherThreadGivesUpWhenNoFrameComes) {
    AdsAndroid::setPrice("com.fishing.glod6", "49.99");
    std::string answer = "unset";
    std::thread([&] {
        answer =
            AdsAndroid::getPriceFromAnyThread("com.fishing.glod6", std::chrono::milliseconds(20));
    }).join();
    EXPECT_EQ(answer, "");
    // The late read still runs safely once a frame comes.
    engine::MainThreadQueue::getInstance().drain();
    // The late result is dropped, and answer keeps what the timed-out call returned.
    EXPECT_EQ(answer, "");
}

}  // namespace

namespace {

// setPrice takes its key from the host, so without a refusal it could replace saved progress. Each
// key here must be refused with one log line naming it, and the file must stay as it was.
TEST_F(AdsAndroidTest, HostCannotOverwriteTheGamesOwnKeys) {
    DataEnvironment* d = data();
    d->addGold(2200);
    d->setCurLevel(12);
    d->saveData();
    auto& store = engine::SettingsStore::getInstance();
    // Gives two of the refused keys known values, so that an overwrite would show up in the
    // comparison.
    store.setStringForKey("OZDATACACHE_TASKSTATEDATA", "ta0100");
    store.setIntegerForKey(dataKey::kPreLogDay, 19000);
    store.flush();
    // Taken after the flush, so it already holds everything set above.
    const engine::ValueMap before = savedSettings();

    const char* refused[] = {dataKey::kDataInit,
                             dataKey::kGold,
                             dataKey::kLevel,
                             dataKey::kMagic2,
                             dataKey::kDataRated,
                             dataKey::kLoginTime,
                             dataKey::kPreLogDay,
                             dataKey::kConLogDay,
                             "K_USER_ANYTHING_NEW",
                             "OZDATACACHE_TASKSTATEDATA",
                             "OZDATACACHE_TASK_CONDITION_DATA"};
    for (const char* key : refused) {
        engine::ScopedLogCapture log;
        AdsAndroid::setPrice(key, "-7");
        EXPECT_EQ(log.count(key), 1u) << key;
    }
    EXPECT_EQ(savedSettings(), before);

    // The next launch is not a first run and keeps the balance.
    DataEnvironment::resetForTesting();
    // Loads the settings from disk again, so the checks below depend on what was saved and not on
    // values still in memory.
    store.reload();
    // 2500 is the starting balance of 300 plus the 2200 added above.
    EXPECT_EQ(data()->getCurGold(), 2500);
    EXPECT_EQ(data()->getCurLevel(), 12);
}

// The counterpart of the refusal test: product ids, 91 codes and two of the dataKey settings must
// stay writable. The unknown product shows that keys are not limited to the products in the credit
// table.
TEST_F(AdsAndroidTest, HostKeepsWritingItsOwnKeys) {
    for (const char* key : {"com.fishing.glod1", "91.fishing.magic3", dataKey::kHideWall,
                            dataKey::kNeedUpdate, "some.future.product"}) {
        AdsAndroid::setPrice(key, "1");
        EXPECT_EQ(savedSettings().at(key).asString(), "1") << key;
    }
}

}  // namespace

namespace {

// A refusal has two effects at different times: the host hears of it during the call, while the
// player's notice appears only when the queue is drained.
TEST_F(AdsAndroidTest, ARefusedPurchaseIsReportedToTheHostAndShownToThePlayer) {
    RecordingHost host;
    AdsAndroid::setHost(&host);
    OZUtils::setStringsFile(coral::test::resourceDir() + "/strings.plist");
    // Leaves room for exactly 100 gold, so the 250 of glod1 cannot fit.
    data()->addGold(INT_MAX - data()->getCurGold() - 100);
    const Balances before = balances();
    // Runs tasks that are already queued, so notices from them are part of the starting count.
    engine::MainThreadQueue::getInstance().drain();
    OZTopPopup* popup = OZTopPopup::sharedPopup();
    // A notice may be on screen or still waiting, so both are counted. Otherwise the total would
    // depend on whether the popup has already taken one out of its queue.
    const size_t noticesBefore = popup->queuedCount() + (popup->isBusy() ? 1 : 0);

    EXPECT_FALSE(AdsAndroid::creditPurchase("com.fishing.glod1", 1));  // would overflow
    EXPECT_FALSE(AdsAndroid::creditPurchase91("91.fishing.magic1", 0));
    EXPECT_FALSE(AdsAndroid::creditPurchase("com.fishing.unknown", 1));
    // An accepted purchase in between must add neither a host call nor a notice.
    EXPECT_TRUE(AdsAndroid::creditPurchase("com.fishing.magic2", 1));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"purchaseRefused:com.fishing.glod1",
                                                    "purchaseRefused:91.fishing.magic1",
                                                    "purchaseRefused:com.fishing.unknown"}));
    EXPECT_EQ(balances().gold, before.gold);

    // One notice per refused purchase, at the next frame.
    EXPECT_EQ(popup->queuedCount() + (popup->isBusy() ? 1 : 0), noticesBefore);
    engine::MainThreadQueue::getInstance().drain();
    // Three refusals give three notices, not one combined notice.
    EXPECT_EQ(popup->queuedCount() + (popup->isBusy() ? 1 : 0), noticesBefore + 3);
    // The notice text must exist in the strings file loaded above.
    EXPECT_FALSE(OZUtils::getLocaleString(AdsAndroid::kRefusedTextKey).empty());
}

}  // namespace
