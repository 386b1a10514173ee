// Whole sessions of the program in which tasks complete: a player who holds
// a lot of gold plays on without a crash and each task pays once, and a
// completion is paid exactly once whatever instant the program is killed.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

// The shipped "hold gold" achievements: task, goal, reward.
struct HoldTask {
    int tid;
    int goal;
    int award;
};
constexpr HoldTask kHoldTasks[] = {{15, 3000, 300}, {16, 20000, 1000}};
constexpr int kBigSpender = 5;  // spend 1000 gold on shots, pays 100
constexpr int kBigSpenderAward = 100;

std::string integer(long long value) {
    return "<integer>" + std::to_string(value) + "</integer>";
}

std::string zeros(int n) {
    return std::string(static_cast<size_t>(n), '0');
}

// The shipped data has 28 tasks and 29 conditions; the cache texts are one
// flag character each.
void seedTaskProgress(const std::string& dir, const std::string& conditionData) {
    seedSetting(dir, "OZDATACACHE_TASKSTATEDATA", "<string>ta" + zeros(28) + "</string>");
    seedSetting(dir, "OZDATACACHE_TASK_CONDITIONSTATE", "<string>con" + zeros(29) + "</string>");
    seedSetting(dir, "OZDATACACHE_TASK_CONDITION_DATA", "<string>" + conditionData + "</string>");
}

// Same day as the first session: Start leads straight to the fisheries.
std::string intoPlayAgain() {
    return "wait 0.5\n" + tap(kMainStart) + "wait 0.5\nexpect-scene OZSeeChooseScene\n" +
           enterFirstFishery();
}

std::map<int, int> completionsByTask(const SessionResult& run) {
    std::map<int, int> counts;
    for (const LoggedEvent& event : run.named("OZEVENT_TASK_COMPLETE")) {
        ++counts[std::stoi(event.payload.at("tid"))];
    }
    return counts;
}

std::string preparedPlayer(const std::string& name) {
    std::string dir = coral::test::makeScratchDir(name);
    const SessionResult first = runSession(dir, "first", firstStartToFisheries());
    EXPECT_EQ(first.exitCode, 0) << first.output;
    return dir;
}

class RichPlayer : public ::testing::TestWithParam<int> {};

// Before, holding 3000 gold or more crashed on the first shot of every
// session (the "hold gold" reward re-entered its own completion).
TEST_P(RichPlayer, PlaysOnAndEveryTaskCompletesAtMostOnce) {
    const int seeded = GetParam();
    const std::string dir = preparedPlayer("e2e-rich-" + std::to_string(seeded));
    seedSetting(dir, "K_USER_GOLD", integer(seeded));

    const SessionResult run = runSession(dir, "play",
                                         intoPlayAgain() + shootAt(kMiddleShots) +
                                             "wait 3\n"
                                             "expect-scene GameScene\n"
                                             "background\n"
                                             "wait 0.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::map<int, int> counts = completionsByTask(run);
    for (const auto& [tid, count] : counts) EXPECT_EQ(count, 1) << "task " << tid;

    std::vector<int> balances;
    for (const LoggedEvent& coin : run.named("OZEVENT_COIN_ADD")) {
        balances.push_back(std::stoi(coin.payload.at("coin")));
    }
    ASSERT_FALSE(balances.empty());
    const int highest = *std::max_element(balances.begin(), balances.end());
    for (const HoldTask& hold : kHoldTasks) {
        EXPECT_EQ(counts.count(hold.tid), highest >= hold.goal ? 1u : 0u)
            << "task " << hold.tid << ", highest balance " << highest;
    }
    EXPECT_EQ(run.value("K_USER_GOLD"), std::to_string(balances.back())) << run.eventText;

    // The next session does not pay them again.
    const SessionResult next = runSession(dir, "next", intoPlayAgain() + shootAt(kTopShots));
    ASSERT_EQ(next.exitCode, 0) << next.output;
    for (const HoldTask& hold : kHoldTasks) {
        if (counts.count(hold.tid)) {
            EXPECT_EQ(completionsByTask(next).count(hold.tid), 0u) << "task " << hold.tid;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Balances, RichPlayer, ::testing::Values(2995, 5000, 10000, 1000000),
                         [](const ::testing::TestParamInfo<int>& testInfo) {
                             return "Gold" + std::to_string(testInfo.param);
                         });

// Level 4 with its bar full: the first catch raises the level to 5, which
// opens fishery 2 by the level rule and completes "Coral Explorer".
TEST(TaskSession, AFisheryOpenedByLevellingUpCompletesItsAchievement) {
    constexpr int kCoralExplorer = 18;
    const std::string dir = preparedPlayer("e2e-level-fishery");
    seedSetting(dir, "K_USER_LEVEL", integer(4));
    seedSetting(dir, "K_USER_EXP", integer(3000));
    const SessionResult run =
        runSession(dir, "play", intoPlayAgain() + shootAt(kMiddleShots) + "wait 3\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.named("OZEVENT_LEVEL_UP").empty()) << run.eventText;

    const std::vector<LoggedEvent> opened = run.named("OZEVENT_OPEN_ISLAND");
    ASSERT_EQ(opened.size(), 1u) << run.eventText;
    EXPECT_EQ(opened[0].payload.at("daoid"), "2");
    EXPECT_EQ(completionsByTask(run)[kCoralExplorer], 1) << run.eventText;
    EXPECT_EQ(run.value("K_USER_FISHERY2"), "true");
}

// Kill instants around the completion of "Big Spender" by the first shot:
// when a line of the event log appears, and some milliseconds after it
// (the program runs some hundred game seconds per wall second, so these
// span the 5 s until the task cache would otherwise be written).
struct KillInstant {
    const char* afterLine;  // a text the event log must contain
    int delayMs;
};

TEST(TaskDurability, AKilledCompletionIsPaidExactlyOnce) {
    const std::vector<KillInstant> instants = {
        {"OZEVENT_GAME_ENTER_MAIN_VIEW", 0},   {"OZEVENT_COIN_COST", 0},
        {"OZEVENT_TASKCONDITION_COMPLETE", 0}, {"OZEVENT_TASK_COMPLETE", 0},
        {"OZEVENT_TASK_COMPLETE", 1},          {"OZEVENT_TASK_COMPLETE", 3},
        {"OZEVENT_TASK_COMPLETE", 6},          {"OZEVENT_TASK_COMPLETE", 10},
        {"OZEVENT_TASK_COMPLETE", 20},         {"OZEVENT_TASK_COMPLETE", 35},
        {"OZEVENT_TASK_COMPLETE", 60},
    };
    constexpr int kSeededGold = 500;
    for (const KillInstant& instant : instants) {
        SCOPED_TRACE(std::string("killed ") + std::to_string(instant.delayMs) + " ms after " +
                     instant.afterLine);
        const std::string dir = preparedPlayer("e2e-kill");
        seedSetting(dir, "K_USER_GOLD", integer(kSeededGold));
        seedTaskProgress(dir, "5_999");  // one gold short of Big Spender

        const std::string marker = instant.afterLine;
        // An hour of play after the shot: headless runs go thousands of
        // times faster than real time, and the program must still be
        // running at the latest kill instant.
        const SessionResult killed = runSessionKilled(
            dir, "killed", intoPlayAgain() + shootAt({kTopShots[0]}) + "wait 3600\n",
            [&marker](const std::string& log) { return log.find(marker) != std::string::npos; },
            instant.delayMs);
        ASSERT_TRUE(killed.killed) << killed.output;

        // Settle whatever the kill left: shots until the task is done (the
        // first one completes it when it was not saved), then save.
        const SessionResult after = runSession(dir, "after",
                                               intoPlayAgain() + shootAt({kTopShots[1]}) +
                                                   "wait 6\n"
                                                   "background\n"
                                                   "wait 0.5\n");
        ASSERT_EQ(after.exitCode, 0) << after.output;
        const std::string tasks = after.value("OZDATACACHE_TASKSTATEDATA");
        ASSERT_EQ(tasks.size(), 2u + 28u) << after.stateText;
        EXPECT_EQ(tasks[2 + kBigSpender], '1') << tasks;
        // Two shots of 1 gold were fired; the first one's charge is saved
        // only when something saved after it.
        const int paid = std::stoi(after.value("K_USER_GOLD")) - kSeededGold;
        EXPECT_GE(paid, kBigSpenderAward - 2) << after.eventText;
        EXPECT_LE(paid, kBigSpenderAward - 1) << after.eventText;
    }
}

}  // namespace
}  // namespace coral::e2e
