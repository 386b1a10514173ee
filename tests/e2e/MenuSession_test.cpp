// Whole sessions of the program on the menus: first start, the login
// reward road, the next session's restore, background saving and the back
// key between screens.

#include <gtest/gtest.h>

#include <string>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

// Midnight (UTC) of the first session's day: the login reward's day stamp.
constexpr std::time_t kMidnightDay1 = kNoonDay1 - 12 * 3600;

const std::string kFirstRoad = firstStartToFisheries();

TEST(MenuSession, FirstStartCreatesThePlayerAndTakesTheLoginRoad) {
    const std::string dir = coral::test::makeScratchDir("e2e-first-start");
    const SessionResult run = runSession(dir, "first", kFirstRoad);

    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 300 to start with, 20 for the first day's box.
    EXPECT_EQ(run.value("K_USER_GOLD"), "320");
    EXPECT_EQ(run.value("K_USER_LEVEL"), "1");
    EXPECT_EQ(run.value("K_USER_EXP"), "0");
    EXPECT_EQ(run.value("K_USER_DATA_INIT"), "true");
    EXPECT_EQ(run.value("ConLogDay"), "0");
    EXPECT_EQ(run.value("PreLogDay"), std::to_string(kMidnightDay1));
    EXPECT_FALSE(run.value("K_USER_LOGIN_TIME").empty()) << run.stateText;

    // The balance as the bus reported it: the first-run grant, then the reward.
    const std::vector<LoggedEvent> coins = run.named("OZEVENT_COIN_ADD");
    ASSERT_EQ(coins.size(), 2u) << run.eventText;
    EXPECT_EQ(coins[0].payload.at("coin"), "300");
    EXPECT_EQ(coins[1].payload.at("coin"), "320");
    EXPECT_FALSE(run.named("OZEVENT_TASKDATA_INIT_COMPLETE").empty()) << run.eventText;
}

struct NextSessionCase {
    const char* name;
    std::time_t later;
    const char* screenAfterStart;
    const char* gold;
    const char* boxIndex;
};

class NextSession : public ::testing::TestWithParam<NextSessionCase> {};

// The second session reads the first one's player back; Start then goes
// through the reward only on a new day, and the box run continues only
// after a day in a row.
TEST_P(NextSession, RestoresThePlayerAndDecidesTheRewardByDay) {
    const NextSessionCase& c = GetParam();
    const std::string dir = coral::test::makeScratchDir(std::string("e2e-next-") + c.name);
    const SessionResult first = runSession(dir, "first", kFirstRoad);
    ASSERT_EQ(first.exitCode, 0) << first.output;

    const std::string script =
        "wait 0.5\n"
        "expect-scene MainScene\n"
        "expect-setting K_USER_GOLD 320\n"
        "expect-setting K_USER_DATA_INIT true\n" +
        tap(kMainStart) + "wait 0.5\nexpect-scene " + c.screenAfterStart + "\n";
    const SessionResult second = runSession(dir, "second", script, kNoonDay1 + c.later);

    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.value("K_USER_GOLD"), c.gold);
    EXPECT_EQ(second.value("ConLogDay"), c.boxIndex);
    EXPECT_EQ(second.value("PreLogDay"),
              std::to_string(kMidnightDay1 + (c.later / kOneDay) * kOneDay));
    // A restored player is not granted the first-run gold again.
    for (const LoggedEvent& coin : second.named("OZEVENT_COIN_ADD")) {
        EXPECT_NE(coin.payload.at("coin"), "300") << second.eventText;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Days, NextSession,
    ::testing::Values(NextSessionCase{"SameDay", 3600, "OZSeeChooseScene", "320", "0"},
                      NextSessionCase{"NextDay", kOneDay, "OZLoginCoinsScene", "360", "1"},
                      NextSessionCase{"DaysMissed", 3 * kOneDay, "OZLoginCoinsScene", "340", "0"}),
    [](const ::testing::TestParamInfo<NextSessionCase>& testInfo) { return testInfo.param.name; });

// The task progress is otherwise written every five seconds; going to the
// background writes it at once, with the player data.
TEST(MenuSession, GoingToTheBackgroundSaves) {
    const std::string dir = coral::test::makeScratchDir("e2e-background");
    const SessionResult stay = runSession(dir, "stay", "wait 1\n");
    ASSERT_EQ(stay.exitCode, 0) << stay.output;
    ASSERT_EQ(stay.value("OZDATACACHE_TASKSTATEDATA"), "") << stay.stateText;

    const std::string dir2 = coral::test::makeScratchDir("e2e-background-2");
    const SessionResult away = runSession(dir2, "away",
                                          "wait 1\n"
                                          "background\n"
                                          "wait 2\n"
                                          "foreground\n"
                                          "wait 1.5\n"
                                          "expect-scene MainScene\n");
    ASSERT_EQ(away.exitCode, 0) << away.output;
    EXPECT_NE(away.value("OZDATACACHE_TASKSTATEDATA"), "") << away.stateText;
    EXPECT_EQ(away.value("K_USER_GOLD"), "300");
    const std::vector<LoggedEvent> background = away.named("OZEVENT_GAME_ENTER_BACKGROUND");
    ASSERT_EQ(background.size(), 1u) << away.eventText;
    EXPECT_NEAR(background[0].time, 1.0, 0.02);
}

// Help is pushed over the main menu and the back key pops it; the back key
// on the fishery selection leads to the main menu.
TEST(MenuSession, BackKeyLeavesPushedAndReplacedScreens) {
    const std::string dir = coral::test::makeScratchDir("e2e-back-key");
    const SessionResult run = runSession(dir, "back",
                                         "wait 0.5\n" + tap(kMainHelp) +
                                             "wait 0.5\n"
                                             "expect-scene HelpScene\n"
                                             "key back\n"
                                             "wait 0.5\n"
                                             "expect-scene MainScene\n" +
                                             startThroughLoginReward() +
                                             "key back\n"
                                             "wait 0.5\n"
                                             "expect-scene MainScene\n" +
                                             tap(kMainStart) +
                                             "wait 0.5\n"
                                             "expect-scene OZSeeChooseScene\n" +
                                             tap(kFisheryBack) +
                                             "wait 0.5\n"
                                             "expect-scene MainScene\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.value("K_USER_GOLD"), "320");
}

}  // namespace
}  // namespace coral::e2e
