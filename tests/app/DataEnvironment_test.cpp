/*
 * Checks the player data store, the settings it loads from and saves to, the events it posts, and
 * the balance tables behind its rules. The first DataEnvironment::sharedData() call builds the
 * store from the settings, and later calls return the same one until it is reset. So a test that
 * prepares a save must write the settings before that first call. A recorder made before it sees
 * the events of the build, while one made after it sees only what the test itself causes. Calling
 * reload() on the settings is the way to tell a value that reached the file from one held in
 * memory.
 */
#include "app/DataEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/AppTestSupport.h"
#include "app/BalanceTables.h"
#include "app/OZEvents.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

using coral::test::EventRecorder;
using coral::test::NotificationCounter;
using engine::SettingsStore;

namespace {

// The reset runs on both sides of a test: before it, so that the store starts as a first run, and
// after it, so that no changed level, gold or setting leaks into the next test.
class DataEnvironmentTest : public ::testing::Test {
  protected:
    void SetUp() override { coral::test::resetPlayerData(); }
    void TearDown() override { coral::test::resetPlayerData(); }

    // Builds the store on the first call after a reset, with all the loading and posting that
    // involves. Where this call stands in a test therefore matters.
    static DataEnvironment* data() { return DataEnvironment::sharedData(); }
    static SettingsStore& settings() { return SettingsStore::getInstance(); }

    // A store at `level` with the cannon `gun` in use, built quietly.
    static DataEnvironment* at(int level, GunType gun = kFirstGun) {
        // This is the one shared store, not a new one: calling at() again only changes its level
        // and cannon, and the gold, items and opened fisheries stay as they were. Setting the
        // level can post OZEVENT_LEVEL_UP, so tests that count this event create their recorder
        // after at().
        DataEnvironment* d = data();
        d->setCurLevel(level);
        d->setCurGunType(gun);
        return d;
    }
};

// OZEVENT_OPEN_ISLAND is listened for although no build is expected to post it. Its absence from
// the expected names proves that loading an already open fishery is not announced as a new
// opening.
const std::vector<std::string> kBuildEvents = {OZEVENT_COIN_ADD, OZEVENT_ACCOUNT_CHANGE,
                                               OZEVENT_LEVEL_UP, OZEVENT_COIN_COST,
                                               OZEVENT_OPEN_ISLAND};

// The recorder has to come before data(), because the events are posted while the store is being
// built. The settings are empty here, so kDataInit is missing and the defaults are used.
TEST_F(DataEnvironmentTest, FirstRunStartsWithDefaultsSavesThemAndPostsInOrder) {
    EventRecorder recorder(kBuildEvents);
    DataEnvironment* d = data();

    EXPECT_EQ(recorder.names(), (std::vector<std::string>{OZEVENT_COIN_ADD, OZEVENT_ACCOUNT_CHANGE,
                                                          OZEVENT_LEVEL_UP, OZEVENT_COIN_COST}));
    EXPECT_EQ(recorder.values(OZEVENT_COIN_ADD, "coin"), std::vector<std::string>{"300"});
    EXPECT_EQ(recorder.values(OZEVENT_LEVEL_UP, "level"), std::vector<std::string>{"1"});
    EXPECT_EQ(recorder.values(OZEVENT_COIN_COST, "coin"), std::vector<std::string>{"0"});

    EXPECT_EQ(d->getCurGold(), 300);
    EXPECT_EQ(d->getCurLevel(), 1);
    EXPECT_EQ(d->getCurExp(), 0);
    for (MagicType type : {kMagicLightning, kMagicNet, kMagicIce}) {
        EXPECT_EQ(d->getCurMagicCount(type), 3) << "magic " << type;
    }
    EXPECT_EQ(d->getCurBgMusicVolume(), 100);
    EXPECT_EQ(d->getCurMusicVolume(), 100);
    EXPECT_TRUE(d->isPushOn());
    EXPECT_TRUE(d->isBgMusicOn());
    EXPECT_TRUE(d->isMusicOn());
    EXPECT_EQ(d->getCurGunType(), 1);
    EXPECT_EQ(d->getDoubleExp(), 1);
    EXPECT_EQ(d->getCurFishery(), 1);
    EXPECT_FALSE(d->isNotTouchMainLayer());

    // Saved and flushed: a reload of the file sees the first-run state.
    settings().reload();
    // With this flag stored, the next start reads the save instead of applying the defaults again.
    EXPECT_TRUE(settings().getBoolForKey(dataKey::kDataInit));
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kGold), 300);
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kMagic2), 3);
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kEffectOn), 1);
}

TEST_F(DataEnvironmentTest, LoadedStoreReadsEveryKeyAndPostsTheSameOrder) {
    SettingsStore& s = settings();
    // Selects the loading path. Without the flag the store would treat this as a first run and
    // ignore the values written below.
    s.setBoolForKey(dataKey::kDataInit, true);
    s.setIntegerForKey(dataKey::kMagic1, 7);
    s.setIntegerForKey(dataKey::kMagic2, 8);
    s.setIntegerForKey(dataKey::kMagic3, 9);
    s.setIntegerForKey(dataKey::kGold, 1234);
    s.setIntegerForKey(dataKey::kLevel, 12);
    s.setIntegerForKey(dataKey::kExp, 500);
    s.setIntegerForKey(dataKey::kEnergy, 42);
    s.setIntegerForKey(dataKey::kBgVolume, 30);
    s.setIntegerForKey(dataKey::kVolume, 40);
    // Only fishery 2 is marked open; the missing key of fishery 3 reads as closed.
    s.setBoolForKey(dataKey::kFishery2, true);
    s.setBoolForKey(dataKey::kRemoveAd, true);
    s.setIntegerForKey(dataKey::kCoinCost, 6);
    s.setFloatForKey(dataKey::kDoubleExpTime, 12.5f);
    s.setIntegerForKey(dataKey::kMusicOn, 0);

    EventRecorder recorder(kBuildEvents);
    DataEnvironment* d = data();

    EXPECT_EQ(recorder.names(), (std::vector<std::string>{OZEVENT_COIN_ADD, OZEVENT_ACCOUNT_CHANGE,
                                                          OZEVENT_LEVEL_UP, OZEVENT_COIN_COST}));
    EXPECT_EQ(recorder.values(OZEVENT_ACCOUNT_CHANGE, "coin"), std::vector<std::string>{"1234"});
    EXPECT_EQ(recorder.values(OZEVENT_LEVEL_UP, "level"), std::vector<std::string>{"12"});
    EXPECT_EQ(recorder.values(OZEVENT_COIN_COST, "coin"), std::vector<std::string>{"6"});

    EXPECT_EQ(d->getCurMagicCount(kMagicLightning), 7);
    EXPECT_EQ(d->getCurMagicCount(kMagicNet), 8);
    EXPECT_EQ(d->getCurMagicCount(kMagicIce), 9);
    EXPECT_EQ(d->getCurGold(), 1234);
    EXPECT_EQ(d->getCurLevel(), 12);
    EXPECT_EQ(d->getCurExp(), 500);
    EXPECT_EQ(d->getCurEnergry(), 42);
    EXPECT_EQ(d->getCurBgMusicVolume(), 30);
    EXPECT_EQ(d->getCurMusicVolume(), 40);
    EXPECT_TRUE(d->fisheryIsOpen(2));
    EXPECT_FALSE(d->fisheryIsOpen(3));
    EXPECT_TRUE(d->isRemoveAd());
    EXPECT_FLOAT_EQ(d->getDoubleExpTime(), 12.5f);
    // Not persisted: always start the same way.
    EXPECT_EQ(d->getCurGunType(), 1);
    EXPECT_EQ(d->getDoubleExp(), 1);
    EXPECT_EQ(d->getCurFishery(), 1);
    // Missing or zero switches read as off; the first-run defaults were not applied.
    EXPECT_FALSE(d->isBgMusicOn());
    EXPECT_FALSE(d->isPushOn());
}

TEST_F(DataEnvironmentTest, ListenerCallingSharedDataDuringTheBuildGetsTheSameStore) {
    DataEnvironment* seen = nullptr;
    // The build posts OZEVENT_COIN_ADD before sharedData() has returned, and this listener calls
    // back into it. The instance must already be reachable by then, or the nested call would start
    // a second build and listeners would hold a different store.
    engine::Connection listener = OZEventBus::addEventListener(
        OZEVENT_COIN_ADD, [&](engine::Ref*) { seen = DataEnvironment::sharedData(); });
    DataEnvironment* d = data();
    listener.disconnect();
    EXPECT_EQ(seen, d);
}

// The level is brought down from 99 to 40, and the stored 77 points are dropped because no
// experience collects at the top level. The event carries the corrected level, not the stored one.
TEST_F(DataEnvironmentTest, StoredLevelAboveFortyLoadsAsForty) {
    settings().setBoolForKey(dataKey::kDataInit, true);
    settings().setIntegerForKey(dataKey::kLevel, 99);
    settings().setIntegerForKey(dataKey::kExp, 77);
    EventRecorder recorder({OZEVENT_LEVEL_UP});
    EXPECT_EQ(data()->getCurLevel(), 40);
    EXPECT_EQ(data()->getCurExp(), 0);
    EXPECT_EQ(recorder.values(OZEVENT_LEVEL_UP, "level"), std::vector<std::string>{"40"});
}

// One call of setCurExp: the level it starts from, the total it is given, the level and remainder
// it must leave, and the level texts it must post. However many levels are gained, levelUps holds
// at most one entry, the final level.
struct ExpCase {
    int startLevel;
    int exp;
    int level;
    int expLeft;
    std::vector<std::string> levelUps;
};

class SetCurExpTest : public DataEnvironmentTest, public ::testing::WithParamInterface<ExpCase> {};

TEST_P(SetCurExpTest, SurplusTurnsIntoLevelsWithOneEvent) {
    const ExpCase& c = GetParam();
    // The level is set before the recorder exists, so that an event from this set-up is not
    // counted as a level-up.
    DataEnvironment* d = at(c.startLevel);
    EventRecorder recorder({OZEVENT_LEVEL_UP});
    d->setCurExp(c.exp);
    EXPECT_EQ(d->getCurLevel(), c.level);
    EXPECT_EQ(d->getCurExp(), c.expLeft);
    EXPECT_EQ(recorder.values(OZEVENT_LEVEL_UP, "level"), c.levelUps);
    // The level and the remaining points are checked in the settings too, so a save after the
    // conversion holds a matching pair and not the raw total.
    d->saveData();
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kLevel), c.level);
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kExp), c.expLeft);
}

// A level is gained only when the points exceed its threshold, not when they equal it. With 2400
// at level 1, 900 are used up and 1500 remain, which exactly fills level 2 and stays there. At
// level 40 the surplus is discarded, INT_MAX included, and a negative total becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Levels, SetCurExpTest,
    ::testing::Values(ExpCase{1, 900, 1, 900, {}},           // a full bar does not level up
                      ExpCase{1, 901, 2, 1, {"2"}},          // one point more does
                      ExpCase{1, 2500, 3, 100, {"3"}},       // 2500 − 900 − 1500 = 100
                      ExpCase{1, 2400, 2, 1500, {"2"}},      // exactly full at level 2
                      ExpCase{39, 10000000, 40, 0, {"40"}},  // never past 40
                      ExpCase{1, INT_MAX, 40, 0, {"40"}},
                      ExpCase{40, 5, 40, 0, {}},  // nothing collects at the top
                      ExpCase{5, -10, 5, 0, {}}));

TEST_F(DataEnvironmentTest, SetCurLevelClampsToTheLevelRange) {
    // Builds the store first, so that the level event of the build does not reach the recorder.
    data();
    EventRecorder recorder({OZEVENT_LEVEL_UP});
    data()->setCurLevel(55);
    EXPECT_EQ(data()->getCurLevel(), 40);
    data()->setCurLevel(0);
    EXPECT_EQ(data()->getCurLevel(), 1);
    EXPECT_EQ(recorder.values(OZEVENT_LEVEL_UP, "level"), (std::vector<std::string>{"40", "1"}));
}

TEST_F(DataEnvironmentTest, GoldPostsBalanceEventsAndCreditsSaturate) {
    DataEnvironment* d = data();
    // Gives the account event an experience value other than 0 to carry. At level 1 the threshold
    // is 900, so 17 points cause no level-up.
    d->setCurExp(17);
    EventRecorder recorder({OZEVENT_COIN_ADD, OZEVENT_ACCOUNT_CHANGE});
    NotificationCounter money(K_USER_MONEY_OBSERVER);

    d->addGold(50);
    EXPECT_EQ(d->getCurGold(), 350);
    EXPECT_EQ(money.count(), 1);
    // Each credit posts OZEVENT_COIN_ADD first and OZEVENT_ACCOUNT_CHANGE second, both with the
    // new balance, not the amount added. The count is asserted because the next lines index into
    // the list.
    ASSERT_EQ(recorder.events().size(), 2u);
    EXPECT_EQ(recorder.events()[0].payload, (engine::ValueMap{{"coin", "350"}}));
    EXPECT_EQ(recorder.events()[1].payload, (engine::ValueMap{{"coin", "350"}, {"exp", "17"}}));
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kGold), 350);

    // The balance is 350 here, so a plain int addition would overflow. The credit stops at INT_MAX
    // instead, and a further 1 leaves it there.
    d->addGold(INT_MAX);
    EXPECT_EQ(d->getCurGold(), INT_MAX);
    d->addGold(1);
    EXPECT_EQ(d->getCurGold(), INT_MAX);
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kGold), INT_MAX);
    EXPECT_EQ(recorder.values(OZEVENT_COIN_ADD, "coin").back(), std::to_string(INT_MAX));
}

TEST_F(DataEnvironmentTest, NonPositiveCreditsChangeNothingButStillSave) {
    DataEnvironment* d = data();
    // An unsaved marker: the credits below are refused, so finding 77 in the file at the end shows
    // that they saved all the same.
    d->setCurEnergry(77);  // not saved by itself
    EventRecorder recorder({OZEVENT_COIN_ADD});
    NotificationCounter money(K_USER_MONEY_OBSERVER);
    NotificationCounter magic(K_USER_MAGIC_OBSERVER);

    for (int amount : {0, -5}) {
        d->addGold(amount);
        d->addMagicCount(amount, kMagicNet);
    }
    // An unknown item is refused like a zero amount: its count reads as 0 and no notification goes
    // out.
    d->addMagicCount(4, 7);  // no such item

    EXPECT_EQ(d->getCurGold(), 300);
    EXPECT_EQ(d->getCurMagicCount(kMagicNet), 3);
    EXPECT_EQ(d->getCurMagicCount(7), 0);
    EXPECT_EQ(money.count(), 0);
    EXPECT_EQ(magic.count(), 0);
    EXPECT_TRUE(recorder.events().empty());
    settings().reload();
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kEnergy), 77);
}

TEST_F(DataEnvironmentTest, MagicCreditNamesTheTypeAndSaturates) {
    DataEnvironment* d = data();
    NotificationCounter magic(K_USER_MAGIC_OBSERVER);
    d->addMagicCount(2, kMagicIce);
    EXPECT_EQ(d->getCurMagicCount(kMagicIce), 5);
    EXPECT_EQ(magic.count(), 1);
    // The notification's object names the item that changed, not its new count, so an observer has
    // to ask the store for the count.
    EXPECT_EQ(magic.last(), engine::Value(kMagicIce));
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kMagic3), 5);

    // Five are held at this point, so the sum would exceed int; the count stops at INT_MAX like
    // the gold.
    d->addMagicCount(INT_MAX, kMagicIce);
    EXPECT_EQ(d->getCurMagicCount(kMagicIce), INT_MAX);
}

// The observer is told when the factor becomes 2. Setting it to 1 is silent, so observers cannot
// learn from this notification that the doubling has ended.
TEST_F(DataEnvironmentTest, DoubleExpAnnouncesOnlyTheDoubling) {
    NotificationCounter doubled(K_USER_DOUBLE_EXP_OBSERVER);
    data()->setDoubleExp(1);
    EXPECT_EQ(doubled.count(), 0);
    data()->setDoubleExp(2);
    EXPECT_EQ(doubled.count(), 1);
    EXPECT_EQ(data()->getDoubleExp(), 2);
}

TEST_F(DataEnvironmentTest, SwitchesAreStoredAndFlushedAtOnce) {
    DataEnvironment* d = data();
    // setMusicOn is stored under kEffectOn, while kMusicOn keeps its 1 and isBgMusicOn() stays
    // true. Take care not to match these setters to the keys by name.
    d->setMusicOn(false);
    d->setPushOn(false);
    settings().reload();  // what is on disk
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kEffectOn), 0);
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kPushOn), 0);
    EXPECT_EQ(settings().getIntegerForKey(dataKey::kMusicOn), 1);
    EXPECT_FALSE(d->isMusicOn());
    EXPECT_FALSE(d->isPushOn());
    EXPECT_TRUE(d->isBgMusicOn());
    d->setBgMusicOn(false);
    settings().reload();
    EXPECT_FALSE(d->isBgMusicOn());
}

// The percent is a fraction that the catch rate is multiplied by, so 0.95 leaves 95 of 100 parts.
struct DampingCase {
    int gold;
    float percent;
};

TEST_F(DataEnvironmentTest, WealthDampingBands) {
    // The upper end of each band belongs to it: 300 gold still gives 0.95 and 301 drops to 0.75.
    // The cases sit on both sides of each limit, and a negative balance falls into the first band.
    const DampingCase cases[] = {{-10, 0.95f},  {0, 0.95f},    {300, 0.95f},    {301, 0.75f},
                                 {400, 0.75f},  {401, 0.65f},  {500, 0.65f},    {501, 0.55f},
                                 {1000, 0.55f}, {1001, 0.45f}, {INT_MAX, 0.45f}};
    for (const DampingCase& c : cases) {
        EXPECT_FLOAT_EQ(BalanceTables::ratePercent(c.gold), c.percent) << "gold " << c.gold;
    }
}

TEST_F(DataEnvironmentTest, CatchRateIsBaseRateTimesDamping) {
    DataEnvironment* d = at(1, 3);
    // More than 1000 gold selects the lowest damping, 0.45. Cannon 3 against fish 5 then gives 0.2
    // × 0.45 = 0.09.
    d->setCurGold(1001);
    EXPECT_FLOAT_EQ(d->getRateByGunAndFishType(5), 0.2f * 0.45f);
    // Outside the cannon table (no cannon, the laser): one in a thousand, or
    // one in ten thousand for kind 19.
    for (GunType gun : {kGunNone, kGunLaser}) {
        d->setCurGunType(gun);
        EXPECT_FLOAT_EQ(d->getRateByGunAndFishType(19), 0.0001f * 0.45f);
        EXPECT_FLOAT_EQ(d->getRateByGunAndFishType(4), 0.001f * 0.45f);
    }
}

// For a player level and the cannon in use, the cannons expected one step forward and one step
// back.
struct CycleCase {
    int level;
    GunType current;
    int next;
    int previous;
};

TEST_F(DataEnvironmentTest, CannonCyclingSkipsLockedCannons) {
    const CycleCase cases[] = {
        // Level 3 unlocks 1, 2, 5 and 6.
        {3, 1, 2, 6},         {3, 2, 5, 1},        {3, 5, 6, 2},
        {3, 6, 1, 5},         {3, kGunNone, 1, 6},  // search starts at 1; previous wraps
        {3, kGunLaser, 1, 6},                       // the laser wraps both ways
        {1, 1, 5, 5},                               // level 1: cannons 1 and 5
        {12, 12, 1, 11},      {12, 1, 2, 12},
    };
    // Both getters only look and leave the cannon in use alone, which is why they can be called
    // one after the other on the same store. At level 3, going forward from 2 passes over the
    // locked 3 and 4 and lands on 5; from 6 it finds nothing up to the last cannon and wraps to 1.
    for (const CycleCase& c : cases) {
        DataEnvironment* d = at(c.level, c.current);
        EXPECT_EQ(d->getNextGunType(), c.next) << "level " << c.level << " gun " << c.current;
        EXPECT_EQ(d->getPreGunType(), c.previous) << "level " << c.level << " gun " << c.current;
    }
}

TEST_F(DataEnvironmentTest, FisheryOpeningTextsComeOnePerCall) {
    DataEnvironment* d = at(4);
    EXPECT_EQ(d->checkFisheryOpen(), "");
    // Level 12 is enough for fisheries 2 and 3 together. A call opens the lowest one still closed
    // and returns its text, so callers must repeat it until it returns an empty string.
    d->setCurLevel(12);
    EXPECT_EQ(d->checkFisheryOpen(), "fishery two");
    EXPECT_EQ(d->checkFisheryOpen(), "fishery three");
    EXPECT_EQ(d->checkFisheryOpen(), "");
    EXPECT_TRUE(d->fisheryIsOpen(2));
    EXPECT_TRUE(d->fisheryIsOpen(3));
    EXPECT_FALSE(d->fisheryIsOpen(4));
    d->setCurLevel(25);
    EXPECT_EQ(d->checkFisheryOpen(), "fishery four");
}

TEST_F(DataEnvironmentTest, SetFisheryOpenPostsBeforeOpening) {
    DataEnvironment* d = data();
    std::vector<bool> openWhenPosted;
    engine::Connection listener =
        OZEventBus::addEventListener(OZEVENT_OPEN_ISLAND, [&](engine::Ref* record) {
            // Samples the flag at the moment of posting, which is the only way to see whether the
            // event goes out before or after the fishery opens.
            openWhenPosted.push_back(d->fisheryIsOpen(OZEventBus::payloadInt(record, "daoid")));
        });
    EventRecorder recorder({OZEVENT_OPEN_ISLAND});
    d->setFisheryOpen(1);  // always open; no flag changes
    // The player is still at level 1 here: setFisheryOpen does not check the level, so callers
    // have to ask fisheryCanOpen first. A listener of this event still finds fishery 3 closed.
    d->setFisheryOpen(3);
    listener.disconnect();

    EXPECT_EQ(recorder.values(OZEVENT_OPEN_ISLAND, "daoid"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(openWhenPosted, (std::vector<bool>{true, false}));
    EXPECT_FALSE(d->fisheryIsOpen(2));
    EXPECT_TRUE(d->fisheryIsOpen(3));
}

// The open-fishery tasks listen for the announcement, so every opening
// posts it, automatic or by hand, and each fishery only once.
TEST_F(DataEnvironmentTest, EveryFisheryOpeningIsAnnouncedOnce) {
    // Level 4 is just below the first automatic opening, so the recorder starts with nothing but
    // fishery 1 open.
    DataEnvironment* d = at(4);
    EventRecorder recorder({OZEVENT_OPEN_ISLAND});
    std::vector<bool> openWhenPosted;
    engine::Connection listener =
        OZEventBus::addEventListener(OZEVENT_OPEN_ISLAND, [&](engine::Ref* record) {
            openWhenPosted.push_back(d->fisheryIsOpen(OZEventBus::payloadInt(record, "daoid")));
        });
    // From here fishery 2 opens by the level rule at level 5, fishery 3 by hand at 12, and fishery
    // 4 by the rule at 25. The repeated calls in between must add no event.
    d->setCurLevel(5);
    d->checkFisheryOpen();
    d->checkFisheryOpen();  // nothing new
    d->setFisheryOpen(2);   // by hand, but already open
    d->setCurLevel(12);
    d->setFisheryOpen(3);   // by hand first
    d->checkFisheryOpen();  // the rule now agrees: nothing to announce
    d->setCurLevel(25);
    d->checkFisheryOpen();
    d->checkFisheryOpen();
    listener.disconnect();

    EXPECT_EQ(recorder.values(OZEVENT_OPEN_ISLAND, "daoid"),
              (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(openWhenPosted, (std::vector<bool>{true, false, true}))
        << "an automatic opening is announced once open; one by hand before";
}

TEST_F(DataEnvironmentTest, FisheryCanOpenByHandAtTenTwentyFiveAndThirtyFive) {
    // The levels for opening by hand, each checked one level below and at the limit. They lie
    // above those at which checkFisheryOpen acts by itself: fishery 2 opens automatically at 5 but
    // by hand only from 10.
    const struct { int fishery, below, at; } cases[] = {{2, 9, 10}, {3, 24, 25}, {4, 34, 35}};
    for (const auto& c : cases) {
        EXPECT_FALSE(at(c.below)->fisheryCanOpen(c.fishery)) << "fishery " << c.fishery;
        EXPECT_TRUE(at(c.at)->fisheryCanOpen(c.fishery)) << "fishery " << c.fishery;
    }
}

TEST_F(DataEnvironmentTest, CannonAnnouncementsByLevel) {
    // The text belongs to the exact level, not to everything unlocked so far, so levels 11 and 13,
    // which unlock nothing, give an empty string. Level 1 unlocks cannons 1 and 5 but names only
    // the first.
    const std::pair<int, std::string> cases[] = {
        {1, "Cannon 1 ready"},  // the first cannon unlocked at this level
        {2, "Cannon 2 ready"},   {3, "Cannon 6 ready"},
        {4, "Cannon 3 ready"},   {5, "Cannon 7 ready"},
        {6, "Cannon 4 ready"},   {7, "Cannon 8 ready"},
        {8, "Cannon 9 ready"},   {9, "Cannon 10 ready"},
        {10, "Cannon 11 ready"}, {11, ""},
        {12, "Cannon 12 ready"}, {13, ""}};
    for (const auto& [level, text] : cases) {
        EXPECT_EQ(at(level)->checkGunOpen(), text) << "level " << level;
    }
}

TEST_F(DataEnvironmentTest, TitleBandsAndAward) {
    // Both ends of each band are listed, so a limit moved by one level shows up. Level 41 takes
    // the key of level 40.
    const std::pair<int, const char*> bands[] = {
        {1, "LEVEL!_3"},    {3, "LEVEL!_3"},    {4, "LEVEL4_6"},    {6, "LEVEL4_6"},
        {7, "LEVEL7_9"},    {9, "LEVEL7_9"},    {10, "LEVEL10_12"}, {12, "LEVEL10_12"},
        {13, "LEVEL13_15"}, {15, "LEVEL13_15"}, {16, "LEVEL16_19"}, {19, "LEVEL16_19"},
        {20, "LEVEL20_22"}, {22, "LEVEL20_22"}, {23, "LEVEL23_26"}, {26, "LEVEL23_26"},
        {27, "LEVEL27_30"}, {30, "LEVEL27_30"}, {31, "LEVEL31_35"}, {35, "LEVEL31_35"},
        {36, "LEVEL36_39"}, {39, "LEVEL36_39"}, {40, "LEVEL40"},    {41, "LEVEL40"}};
    for (const auto& [level, key] : bands) {
        EXPECT_STREQ(BalanceTables::getTitleKey(level), key) << "level " << level;
    }
    EXPECT_EQ(BalanceTables::getCurrentTitle(2), "title 1-3");
    EXPECT_EQ(BalanceTables::getCurrentTitle(40), "title 40");

    // The award grows by 10 with each full ten levels: 9 gives 100, 10 gives 110, and 39 gives 100
    // + 3 × 10 = 130.
    const std::pair<int, int> awards[] = {{1, 100},  {9, 100},  {10, 110}, {19, 110},
                                          {20, 120}, {39, 130}, {40, 140}};
    for (const auto& [level, gold] : awards) {
        EXPECT_EQ(at(level)->getAwardGoldByLevel(), gold) << "level " << level;
    }
}

// The balance tables: what must hold of them whatever their numbers.

TEST(DataEnvironmentTables, LevelThresholdsRiseStrictlyAndOutsideLevelsTakeTheFirst) {
    // Starting from 0 also requires the first threshold to be positive. Strict growth matters
    // because setCurExp uses up one threshold after another.
    int previous = 0;
    for (int level = 1; level <= DataEnvironment::kMaxLevel; ++level) {
        EXPECT_GT(BalanceTables::getExpByLevel(level), previous) << "level " << level;
        previous = BalanceTables::getExpByLevel(level);
    }
    // The levels next to the range on both sides must not read outside the table; they get the
    // value of level 1.
    for (int level : {0, -1, DataEnvironment::kMaxLevel + 1}) {
        EXPECT_EQ(BalanceTables::getExpByLevel(level), BalanceTables::getExpByLevel(1))
            << "level " << level;
    }
}

TEST(DataEnvironmentTables, BiggerFishAreWorthMoreAndUnknownKindsAsMuchAsTheBiggest) {
    for (int kind = kFirstFishType + 1; kind <= kLastFishType; ++kind) {
        EXPECT_GT(BalanceTables::getExpByFishType(kind), BalanceTables::getExpByFishType(kind - 1))
            << "kind " << kind;
        EXPECT_GT(BalanceTables::getGoldByFishType(kind),
                  BalanceTables::getGoldByFishType(kind - 1))
            << "kind " << kind;
    }
    // Together with the strict growth checked above, a positive first value makes the gold of
    // every kind positive.
    EXPECT_GT(BalanceTables::getGoldByFishType(kFirstFishType), 0);
    for (int kind : {0, -1, kLastFishType + 1}) {
        EXPECT_EQ(BalanceTables::getExpByFishType(kind),
                  BalanceTables::getExpByFishType(kLastFishType))
            << "kind " << kind;
        EXPECT_EQ(BalanceTables::getGoldByFishType(kind),
                  BalanceTables::getGoldByFishType(kLastFishType))
            << "kind " << kind;
    }
}

TEST(DataEnvironmentTables, EveryCatchChanceIsAProperChanceAndEveryFishSwings) {
    for (int kind = kFirstFishType; kind <= kLastFishType; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        EXPECT_GT(BalanceTables::getFishSwingSpeed(kind), 0.0f);
        // The bounds are strict at both ends and apply to the base rate, before any damping by
        // gold. New table entries of 0 or 1 would fail here.
        for (GunType gun = kFirstGun; gun <= kLastGun; ++gun) {
            const float rate = BalanceTables::getBaseRate(gun, kind);
            EXPECT_GT(rate, 0.0f) << "gun " << gun << ": every fish can be caught";
            EXPECT_LT(rate, 1.0f) << "gun " << gun << ": no catch is certain";
        }
    }
}

TEST_F(DataEnvironmentTest, EveryCannonUnlocksWithinTheLevelsAndCyclingThenReachesIt) {
    // All cannons unlocked at the top level: cycling visits each once.
    DataEnvironment* d = at(DataEnvironment::kMaxLevel, kFirstGun);
    std::vector<GunType> visited{kFirstGun};
    // getNextGunType does not move the selection; setCurGunType in the body does. Without that
    // call the loop would see the same cannon forever.
    for (GunType gun = d->getNextGunType(); gun != kFirstGun; gun = d->getNextGunType()) {
        // Ends the test if the cycle closes somewhere other than at the first cannon, which would
        // otherwise loop without end.
        ASSERT_LE(visited.size(), size_t(kLastGun)) << "cycling never comes back";
        visited.push_back(gun);
        d->setCurGunType(gun);
    }
    // The cannons come in cycling order, so they are sorted before the comparison. Equality then
    // rules out a missing cannon as well as one visited twice.
    std::sort(visited.begin(), visited.end());
    std::vector<GunType> all;
    for (GunType gun = kFirstGun; gun <= kLastGun; ++gun) all.push_back(gun);
    EXPECT_EQ(visited, all);

    // Each cannon is out of reach just below its level and in reach at it.
    EXPECT_EQ(BalanceTables::getGunUnlockLevel(kFirstGun), 1) << "a new player can fire";
    for (GunType gun = kFirstGun; gun <= kLastGun; ++gun) {
        const int level = BalanceTables::getGunUnlockLevel(gun);
        ASSERT_GE(level, 1) << "gun " << gun;
        ASSERT_LE(level, DataEnvironment::kMaxLevel) << "gun " << gun;
        // Puts the shared store at the given level with the first cannon and walks forward until
        // it meets the wanted cannon or is back at the start. The first cannon is the starting
        // point and never comes up inside the loop, so it is answered by the last line.
        const auto reachable = [gun](int atLevel) {
            DataEnvironment* store = at(atLevel, kFirstGun);
            for (GunType g = store->getNextGunType(); g != kFirstGun; g = store->getNextGunType()) {
                if (g == gun) return true;
                store->setCurGunType(g);
            }
            return gun == kFirstGun;
        };
        EXPECT_TRUE(reachable(level)) << "gun " << gun << " at level " << level;
        // Cannons of level 1 have no level below to test: setCurLevel would clamp 0 back to 1, and
        // the cannon would still be reachable.
        if (level > 1) {
            EXPECT_FALSE(reachable(level - 1)) << "gun " << gun << " below its level";
        }
    }
}

TEST_F(DataEnvironmentTest, EveryFisheryOpensOnTheWayToTheTopLevelAndPaysMoreThanTheLast) {
    EXPECT_TRUE(data()->fisheryIsOpen(1)) << "the first fishery is always open";
    EXPECT_FLOAT_EQ(BalanceTables::getRateOfFishery(1), 1.0f) << "the first pays the base";
    for (int n = 2; n <= DataEnvironment::kFisheryCount; ++n) {
        EXPECT_GT(BalanceTables::getFisheryUnlockLevel(n),
                  BalanceTables::getFisheryUnlockLevel(n - 1))
            << "fishery " << n;
        EXPECT_GT(BalanceTables::getRateOfFishery(n), BalanceTables::getRateOfFishery(n - 1))
            << "fishery " << n;
    }

    // Climbing level by level opens every fishery for good, no later than
    // the level that would let the player open it by hand.
    DataEnvironment* d = at(1);
    // Indexed by fishery number, hence the extra slot; 0 means not opened yet. The entry of
    // fishery 1 stays 0, so the order check at the end holds for fishery 2 without a special case.
    std::vector<int> openedAt(DataEnvironment::kFisheryCount + 1, 0);
    for (int level = 1; level <= DataEnvironment::kMaxLevel; ++level) {
        d->setCurLevel(level);
        // Drains the openings, since each call reports only one. Stopping after the first could
        // record a second fishery a level too late.
        while (!d->checkFisheryOpen().empty()) {
        }
        for (int n = 2; n <= DataEnvironment::kFisheryCount; ++n) {
            // Once opened, a fishery must stay open at each higher level.
            if (openedAt[n] != 0) {
                EXPECT_TRUE(d->fisheryIsOpen(n)) << "fishery " << n << " closed at " << level;
            } else if (d->fisheryIsOpen(n)) {
                openedAt[n] = level;
            }
        }
    }
    // Opening in order, and no later than the level for opening by hand, keeps the automatic rule
    // ahead of the manual one. Raising the automatic level of a fishery above its unlock level
    // breaks this.
    for (int n = 2; n <= DataEnvironment::kFisheryCount; ++n) {
        EXPECT_GT(openedAt[n], 0) << "fishery " << n << " never opens";
        EXPECT_LE(openedAt[n], BalanceTables::getFisheryUnlockLevel(n)) << "fishery " << n;
        EXPECT_GE(openedAt[n], openedAt[n - 1]) << "fishery " << n << " opens before the last";
    }
}

TEST(DataEnvironmentTables, DailyLoginGoldNeverFallsAndLaterDaysPayTheLastDay) {
    // The days count from 0, so this compares six entries pairwise, and equal amounts on
    // neighbouring days are allowed. With day 0 positive, all of them are.
    for (int day = 1; day <= 5; ++day) {
        EXPECT_GE(BalanceTables::getGoldLogin(day), BalanceTables::getGoldLogin(day - 1))
            << "day " << day;
    }
    EXPECT_GT(BalanceTables::getGoldLogin(0), 0);
    for (int day : {6, 100}) {
        EXPECT_EQ(BalanceTables::getGoldLogin(day), BalanceTables::getGoldLogin(5))
            << "day " << day;
    }
}

TEST_F(DataEnvironmentTest, RateByFisheryFollowsTheCurrentFishery) {
    DataEnvironment* d = data();
    // The rate depends on the fishery the player is currently in, not on which ones are open: only
    // fishery 1 is open here, yet 3 gives its own rate.
    d->setCurFishery(3);
    EXPECT_FLOAT_EQ(d->getRateByFishery(), 5.0f);
}

}  // namespace

namespace {

// One tampered or damaged value in an otherwise sound save: what it loads
// as, and that the log names its key.
struct LoadedValueCase {
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters, digits or underscores.
    const char* name;
    const char* key;
    engine::Value stored;  // Null: the key is missing
    // Reads the affected value back through the store's getter, so that one test body serves
    // values of different kinds.
    int (*read)(DataEnvironment*);
    int expected;
    // False only where the stored value is usable as it stands, such as the text "2500" for a
    // number.
    bool logged = true;
};

int gold(DataEnvironment* d) {
    return d->getCurGold();
}
int lightning(DataEnvironment* d) {
    return d->getCurMagicCount(kMagicLightning);
}
int ice(DataEnvironment* d) {
    return d->getCurMagicCount(kMagicIce);
}
int level(DataEnvironment* d) {
    return d->getCurLevel();
}
int exp(DataEnvironment* d) {
    return d->getCurExp();
}
int energy(DataEnvironment* d) {
    return d->getCurEnergry();
}
int volume(DataEnvironment* d) {
    return d->getCurBgMusicVolume();
}
int coinCost(DataEnvironment* d) {
    return d->getCoinCost();
}
// The conversion drops fractions, which is harmless for the whole numbers expected here; 3600000
// is also exact as a float.
int doubleExpTime(DataEnvironment* d) {
    return static_cast<int>(d->getDoubleExpTime());
}

// Two outcomes are covered. A number outside its range moves to the nearest limit: -5 gold becomes
// 0 and 1e20 becomes INT_MAX, so the range must be checked before converting to int. A missing
// value, NaN or text that is not a number has no nearest limit and takes the first-run default
// instead, 300 gold or 3 items. An infinity counts as a number and is clamped.
const LoadedValueCase kLoadedValues[] = {
    {"NegativeGold", dataKey::kGold, engine::Value(-5), gold, 0},
    {"MinusInfiniteGold", dataKey::kGold, engine::Value(-INFINITY), gold, 0},
    {"HugeNegativeGold", dataKey::kGold, engine::Value(-1e20), gold, 0},
    {"HugeGold", dataKey::kGold, engine::Value(1e20), gold, INT_MAX},
    {"GoldAsNumberText", dataKey::kGold, engine::Value("2500"), gold, 2500, false},
    {"GoldNotANumber", dataKey::kGold, engine::Value("lots"), gold, 300},
    {"GoldNaN", dataKey::kGold, engine::Value(NAN), gold, 300},
    {"GoldMissing", dataKey::kGold, engine::Value(), gold, 300},
    {"NegativeMagicCount", dataKey::kMagic1, engine::Value(-3), lightning, 0},
    {"MagicCountNotANumber", dataKey::kMagic3, engine::Value("x"), ice, 3},
    {"LevelZero", dataKey::kLevel, engine::Value(0), level, 1},
    {"LevelHuge", dataKey::kLevel, engine::Value(1e12), level, 40},
    // At level 7 a bar holds 9000: more cannot have been saved, and must
    // not turn into levels.
    {"ExpBeyondItsLevel", dataKey::kExp, engine::Value(5000000), exp, 9000},
    {"NegativeExp", dataKey::kExp, engine::Value(-1), exp, 0},
    {"EnergyBeyondAFullCharge", dataKey::kEnergy, engine::Value(99999), energy, 500},
    {"VolumeAbove100", dataKey::kBgVolume, engine::Value(300), volume, 100},
    {"NegativeCoinCost", dataKey::kCoinCost, engine::Value(-10), coinCost, 0},
    {"NegativeDoubleExpTime", dataKey::kDoubleExpTime, engine::Value(-60.0), doubleExpTime, 0},
    {"InfiniteDoubleExpTime", dataKey::kDoubleExpTime, engine::Value(INFINITY), doubleExpTime,
     3600000},
};

class LoadedValueTest : public DataEnvironmentTest,
                        public ::testing::WithParamInterface<LoadedValueCase> {};

TEST_P(LoadedValueTest, IsClampedToItsRangeAndLoggedWithItsKey) {
    const LoadedValueCase& c = GetParam();
    // A sound save of a level-7 player ...
    SettingsStore& s = settings();
    // Each value below is within its range, so a log line can only come from the one that is
    // changed afterwards.
    s.setBoolForKey(dataKey::kDataInit, true);
    s.setIntegerForKey(dataKey::kMagic1, 4);
    s.setIntegerForKey(dataKey::kMagic2, 4);
    s.setIntegerForKey(dataKey::kMagic3, 4);
    s.setIntegerForKey(dataKey::kGold, 1000);
    s.setIntegerForKey(dataKey::kLevel, 7);
    s.setIntegerForKey(dataKey::kExp, 100);
    s.setIntegerForKey(dataKey::kEnergy, 10);
    s.setIntegerForKey(dataKey::kBgVolume, 50);
    s.setIntegerForKey(dataKey::kVolume, 50);
    s.setIntegerForKey(dataKey::kCoinCost, 1);
    s.setFloatForKey(dataKey::kDoubleExpTime, 0.0f);
    // ... with one value changed, then read back from the file.
    if (c.stored.isNull())
        s.removeKey(c.key);
    else
        s.setValueForKey(c.key, c.stored);
    // Going through the file makes the store read the value in the form it has after saving and
    // parsing, not as the object set above.
    ASSERT_TRUE(s.flush());
    s.reload();

    // Must precede data(), because the checks and their log lines happen while the store is built.
    engine::ScopedLogCapture log;
    DataEnvironment* d = data();
    EXPECT_EQ(c.read(d), c.expected);
    // Exactly one line may name the key, so a damaged value that is reported twice fails as well.
    EXPECT_EQ(log.count(c.key), c.logged ? 1u : 0u) << ::testing::PrintToString(log.lines());
    // Damage to one value must not spread to the level: 5000000 points, for instance, are cut to
    // 9000 instead of raising it. Wrapping the key in std::string compares the text and not the
    // pointers.
    EXPECT_EQ(d->getCurLevel(), std::string(c.key) == dataKey::kLevel ? c.expected : 7);
}

INSTANTIATE_TEST_SUITE_P(Save, LoadedValueTest, ::testing::ValuesIn(kLoadedValues),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DataEnvironmentTest, SoundSaveLoadsWithoutAWord) {
    data()->addGold(100);
    // Drops only the store and leaves the settings in place, so the next data() loads what addGold
    // saved: 300 + 100 = 400.
    DataEnvironment::resetForTesting();
    settings().reload();
    engine::ScopedLogCapture log;
    EXPECT_EQ(data()->getCurGold(), 400);
    // The counterpart of the damaged saves: what the store writes itself must pass its own range
    // checks on loading, without a message.
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

}  // namespace
