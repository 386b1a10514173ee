/*
 * Checks that purchase and offer wall credits survive a killed process and are paid once. Reports
 * are recorded from a separate thread and land in a journal file; applyPending() later turns them
 * into gold or magic in the player data, or tells the host about a refusal. The fixture imitates a
 * kill by dropping in-memory state and leaving files alone, so the journal and the saved settings
 * carry the state from one launch to the next.
 */
#include "app/PendingCredits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AdsAndroid.h"
#include "app/AppTestSupport.h"
#include "app/OZHostServices.h"
#include "engine/SettingsStore.h"

namespace {

// Keeps the ids passed to purchaseRefused() in call order, so a test can check both which reports
// were refused and how often; the other services do nothing.
class RefusalHost : public OZHostServices {
  public:
    void setAdsVisible(bool) override {}
    void showAdWall() override {}
    void queryProductInfo() override {}
    void buy(const std::string&) override {}
    void purchaseRefused(const std::string& id) override { refused.push_back(id); }
    void sendMail() override {}
    void quitGame() override {}
    std::vector<std::string> refused;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PendingCreditsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        coral::test::resetPlayerData();
        // The journal goes before relaunch(), so the state read afterwards cannot bring in reports
        // left by an earlier test.
        std::filesystem::remove(PendingCredits::journalPath());
        relaunch();
        AdsAndroid::setHost(&host);
    }
    void TearDown() override {
        // host is a member of the fixture, so its registration is cleared before the fixture is
        // destroyed.
        AdsAndroid::setHost(nullptr);
        std::filesystem::remove(PendingCredits::journalPath());
        PendingCredits::forgetForTesting();
        coral::test::resetPlayerData();
    }

    // What a killed process keeps: only its files. Everything held in
    // memory (journal, settings, player data) is read again from disk.
    static void relaunch() {
        PendingCredits::forgetForTesting();
        DataEnvironment::resetForTesting();
        engine::SettingsStore::getInstance().reload();
    }

    // Reports from the host's own thread, as the JNI callbacks do: when it
    // returns the report must be on disk.
    static void reportFromHostThread(PendingCredits::Kind kind, const std::string& id, int count) {
        // join() makes the call synchronous: the captured references stay valid, and the test
        // continues after record() has returned.
        std::thread([&] { PendingCredits::record(kind, id, count); }).join();
    }

    static int gold() { return DataEnvironment::sharedData()->getCurGold(); }

    RefusalHost host;
};

TEST_F(PendingCreditsTest, ACreditReportedAndKilledBeforeAnyFrameIsCreditedOnceAtLaunch) {
    const int start = gold();
    reportFromHostThread(PendingCredits::Kind::Product, "com.fishing.glod2", 1);
    reportFromHostThread(PendingCredits::Kind::Product91, "91.fishing.magic1", 2);
    reportFromHostThread(PendingCredits::Kind::OfferWall, "", 40);
    // Killed: no frame ran, nothing was credited in memory.
    relaunch();
    EXPECT_EQ(gold(), start);
    const int magic = DataEnvironment::sharedData()->getCurMagicCount(kMagicLightning);
    PendingCredits::applyPending();
    // 550 comes from the product and 40 from the offer wall count; the two magic1 packs give 12,
    // so 6 apiece.
    EXPECT_EQ(gold(), start + 550 + 40);
    EXPECT_EQ(DataEnvironment::sharedData()->getCurMagicCount(kMagicLightning), magic + 12);

    // The credit is in the saved settings, and a further launch adds nothing.
    relaunch();
    EXPECT_EQ(gold(), start + 550 + 40);
    PendingCredits::applyPending();
    EXPECT_EQ(gold(), start + 550 + 40);
    EXPECT_EQ(DataEnvironment::sharedData()->getCurMagicCount(kMagicLightning), magic + 12);
}

TEST_F(PendingCreditsTest, AKillAfterTheCreditButBeforeThePruneDoesNotDoubleIt) {
    const int start = gold();
    reportFromHostThread(PendingCredits::Kind::Product, "com.fishing.glod1", 1);
    const std::string path = PendingCredits::journalPath();
    // Copied before applyPending(), since this is the journal a kill ahead of the prune would
    // leave behind.
    const std::string unpruned = readAll(path);
    PendingCredits::applyPending();
    ASSERT_EQ(gold(), start + 250);
    EXPECT_NE(readAll(path), unpruned) << "the applied entry is pruned";

    // Killed between the settings write and the prune: the old journal is
    // still there.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << unpruned;
    // The temporary stream above is closed at the end of its statement, so the old journal is on
    // disk before it is read again.
    relaunch();
    PendingCredits::applyPending();
    EXPECT_EQ(gold(), start + 250);

    // New reports after that launch get new numbers and are credited.
    reportFromHostThread(PendingCredits::Kind::Product, "com.fishing.glod1", 2);
    PendingCredits::applyPending();
    EXPECT_EQ(gold(), start + 750);
}

TEST_F(PendingCreditsTest, ALostJournalDoesNotMakeNewReportsLookApplied) {
    const int start = gold();
    reportFromHostThread(PendingCredits::Kind::OfferWall, "", 10);
    PendingCredits::applyPending();
    reportFromHostThread(PendingCredits::Kind::OfferWall, "", 10);
    PendingCredits::applyPending();
    ASSERT_EQ(gold(), start + 20);
    // Two reports are already paid when the journal goes. Were numbering to restart with the new
    // journal, the next report could reuse a number already marked as applied, and its 5 gold
    // would be skipped.
    std::filesystem::remove(PendingCredits::journalPath());
    relaunch();
    PendingCredits::applyPending();
    reportFromHostThread(PendingCredits::Kind::OfferWall, "", 5);
    PendingCredits::applyPending();
    EXPECT_EQ(gold(), start + 25);
}

TEST_F(PendingCreditsTest, ARefusedReportIsToldToTheHostOnceAcrossLaunches) {
    const int start = gold();
    reportFromHostThread(PendingCredits::Kind::Product, "com.fishing.nothing", 1);
    // Two ways to be refused: an id with no product, and a known product with a count of 0.
    reportFromHostThread(PendingCredits::Kind::Product, "com.fishing.glod1", 0);
    relaunch();
    PendingCredits::applyPending();
    EXPECT_EQ(host.refused, (std::vector<std::string>{"com.fishing.nothing", "com.fishing.glod1"}));
    relaunch();
    PendingCredits::applyPending();
    EXPECT_EQ(host.refused.size(), 2u);
    EXPECT_EQ(gold(), start);
}

TEST_F(PendingCreditsTest, ReportsFromManyThreadsAreAllKept) {
    const int start = gold();
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([] {
            for (int k = 0; k < 5; ++k)
                PendingCredits::record(PendingCredits::Kind::OfferWall, "", 1);
        });
    }
    // Joined before relaunch(), so no record() call overlaps the reset; 8 threads x 5 reports x 1
    // gold gives the 40 expected.
    for (std::thread& t : threads) t.join();
    relaunch();
    PendingCredits::applyPending();
    EXPECT_EQ(gold(), start + 40);
}

}  // namespace
