// Whole sessions in the play scene: shots cost gold and every net is
// reported, the minute's autosave, saving on the background and restoring
// in the next session, and the back key to the fishery selection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

// Game time when the cannon can first fire (firstStartToFisheries, then
// enterFirstFishery).
constexpr double kPlayReady = 5.0;

// The bound is inclusive and the log order is kept. Cutting at kPlayReady drops the first-run
// grant and the login reward, which are paid before play.
std::vector<LoggedEvent> after(const std::vector<LoggedEvent>& events, double time) {
    std::vector<LoggedEvent> out;
    for (const LoggedEvent& event : events) {
        if (event.time >= time) out.push_back(event);
    }
    return out;
}

// The -1 for a missing key fails the cost check and does not count as a payment. Text that is not
// a number makes std::stoi throw.
int payloadInt(const LoggedEvent& event, const std::string& key) {
    const auto it = event.payload.find(key);
    return it == event.payload.end() ? -1 : std::stoi(it->second);
}

// Replays the log as a ledger: each cost is matched with the balance that follows it, other
// balance events count as payments, and the totals must agree at the end.
TEST(PlaySession, EveryShotCostsItsGoldAndEveryNetIsReported) {
    const std::string dir = coral::test::makeScratchDir("e2e-play-shots");
    // The last 3 s give the final bullets time to resolve and their prizes to be paid; a log cut
    // short would leave nets or gold out of the sums.
    const SessionResult run =
        runSession(dir, "shots",
                   firstStartToFisheries() + enterFirstFishery() + shootAt(kMiddleShots) +
                       "wait 3\n"
                       "expect-scene GameScene\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<LoggedEvent> play = after(run.events, kPlayReady);
    // Level awards matter from the start of play only, while a completed task is refused anywhere
    // in the session.
    ASSERT_TRUE(after(run.named("OZEVENT_LEVEL_UP"), kPlayReady).empty() &&
                run.named("OZEVENT_TASK_COMPLETE").empty())
        << "the gold sums below assume no level award and no task reward:\n"
        << run.eventText;

    // Cannon 1 in fishery 1: each shot records a cost of 1 and the balance
    // it leaves.
    int balance = 320;
    int shots = 0;
    int caughtGold = 0;
    int nets = 0;
    // Links a cost to the next balance event. From 320, a cost followed by 319 is a shot; a later
    // 325 with no cost pending must be a payment. This relies on the cost being logged before the
    // balance it leaves.
    bool costPending = false;
    for (const LoggedEvent& event : play) {
        if (event.name == "OZEVENT_COIN_COST") {
            EXPECT_EQ(payloadInt(event, "coin"), 1) << event.time;
            ++shots;
            costPending = true;
        } else if (event.name == "OZEVENT_COIN_ADD") {
            const int coin = payloadInt(event, "coin");
            if (costPending) {
                EXPECT_EQ(coin, balance - 1) << "shot at " << event.time;
            } else {
                EXPECT_GT(coin, balance) << "gold that is not a shot is a payment: " << event.time;
            }
            costPending = false;
            // Takes the reported balance even after a mismatch, so one wrong step does not make
            // all the later ones fail.
            balance = coin;
        } else if (event.name == "OZEVENT_CATCH_FISH") {
            // Misses raise this event too, so it counts nets and not catches. The gold sum needs a
            // coin value on misses as well, since a missing key would add -1.
            ++nets;
            EXPECT_EQ(event.payload.at("paolevel"), "1") << event.time;
            caughtGold += payloadInt(event, "coin");
        }
    }
    EXPECT_EQ(shots, static_cast<int>(kMiddleShots.size()));
    // Each bullet's net is resolved exactly once, caught or not.
    EXPECT_EQ(nets, shots);
    // Without a catch the final sum would hold with no payment tested. With ten shots and, say, 7
    // gold caught, the balance must be 320 - 10 + 7 = 317.
    ASSERT_GT(caughtGold, 0) << "expected a catch in this session:\n" << run.eventText;
    // Fishery 1 pays the fish's base gold.
    EXPECT_EQ(balance, 320 - shots + caughtGold);
}

// Touches aim while down and moving; each finger that lifts fires one shot.
TEST(PlaySession, EachLiftedFingerFiresOneShot) {
    // The first finger goes down at 5.0 s, moves at 5.5 and lifts at 6.0; the other two go down at
    // 6.5 and lift together at 6.7. Three costs in total show that pressing and moving fire
    // nothing.
    const std::string dir = coral::test::makeScratchDir("e2e-play-fingers");
    const SessionResult run = runSession(dir, "fingers",
                                         firstStartToFisheries() + enterFirstFishery() +
                                             "down 3 300 400\n"
                                             "wait 0.5\n"
                                             "move 3 500 420\n"
                                             "wait 0.5\n"
                                             "up 3 520 430\n"
                                             "wait 0.5\n"
                                             "down 0 200 400\n"
                                             "down 1 760 400\n"
                                             "wait 0.2\n"
                                             "up 0 200 400\n"
                                             "up 1 760 400\n"
                                             "wait 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<double> shotTimes;
    for (const LoggedEvent& cost : after(run.named("OZEVENT_COIN_COST"), kPlayReady)) {
        shotTimes.push_back(cost.time);
    }
    // Has to stop the test on a wrong count, because the lines below index the three entries.
    ASSERT_EQ(shotTimes.size(), 3u) << run.eventText;
    EXPECT_NEAR(shotTimes[0], kPlayReady + 1.0, 0.01);
    EXPECT_NEAR(shotTimes[1], kPlayReady + 1.7, 0.01);
    EXPECT_NEAR(shotTimes[2], kPlayReady + 1.7, 0.01);
    // The 2 s at the end of the script leave time for the three nets to be reported.
    EXPECT_EQ(run.named("OZEVENT_CATCH_FISH").size(), 3u) << run.eventText;
}

TEST(PlaySession, CaughtGoldIsPaidAfterThePrizeAnimation) {
    const std::string dir = coral::test::makeScratchDir("e2e-play-prize");
    const SessionResult run = runSession(
        dir, "prize", firstStartToFisheries() + enterFirstFishery() + shootAt(kMiddleShots));
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Points into run.events, which stays unchanged for the rest of the test. The earliest paying
    // net is used, so that the first rise after it can be taken as its payment.
    const LoggedEvent* paying = nullptr;
    for (const LoggedEvent& net : run.events) {
        if (net.name == "OZEVENT_CATCH_FISH" && payloadInt(net, "coin") > 0) {
            paying = &net;
            break;
        }
    }
    ASSERT_NE(paying, nullptr) << "no paying catch in this session:\n" << run.eventText;
    // The first rise of the balance after the net is its payment.
    bool checked = false;
    // -1 means no balance seen yet, so the first event cannot count as a rise.
    int balance = -1;
    for (const LoggedEvent& event : run.named("OZEVENT_COIN_ADD")) {
        const int coin = payloadInt(event, "coin");
        // Shots go on every 0.25 s while the prize is pending, so several lower balances can come
        // between the net and its payment; asking for a rise skips them.
        if (event.time > paying->time && balance >= 0 && coin > balance) {
            EXPECT_NEAR(event.time - paying->time, 0.8, 0.1) << run.eventText;
            checked = true;
            break;
        }
        balance = coin;
    }
    // Fails when the loop ran out without finding a rise, in which case the timing check above was
    // not reached.
    EXPECT_TRUE(checked) << "the catch was never paid:\n" << run.eventText;
}

// The five shots run from 5.0 to 6.25 s. After 50 s more, at 56.25, the saved gold must still be
// 320; 10 s later, at 66.25, the timer has passed its minute at about 61.5 and the saved gold is
// 320 - 5 = 315.
TEST(PlaySession, AutosaveWritesThePlayerAfterAMinute) {
    const std::string dir = coral::test::makeScratchDir("e2e-play-autosave");
    // Play starts updating at about 1.5 s; its save timer fires once it
    // passes 60 s.
    const SessionResult run =
        runSession(dir, "autosave",
                   firstStartToFisheries() + enterFirstFishery() + shootAt(kTopShots) +
                       "wait 50\n"
                       "expect-setting K_USER_GOLD 320\n"
                       "wait 10\n"
                       "expect-setting K_USER_GOLD 315\n"
                       "expect-setting K_USER_COIN_COST 1\n");
    // Runs before the exit code is checked, so a stray catch is named as the cause instead of
    // showing up as a failed script step.
    for (const LoggedEvent& net : run.named("OZEVENT_CATCH_FISH")) {
        ASSERT_EQ(net.payload.at("fishid"), "-1")
            << "a catch pays and saves at once; these shots are meant to miss:\n"
            << run.eventText;
    }
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.value("K_USER_GOLD"), "315");
}

// The background comes at about 7.25 s, far ahead of the minute's autosave. Finding 320 just
// before it and 315 after it therefore ties the save to the background step.
TEST(PlaySession, BackgroundSavesThePlayAndTheNextSessionRestoresIt) {
    const std::string dir = coral::test::makeScratchDir("e2e-play-restore");
    const SessionResult first =
        runSession(dir, "first",
                   firstStartToFisheries() + enterFirstFishery() + shootAt(kTopShots) +
                       "wait 1\n"
                       "expect-setting K_USER_GOLD 320\n"
                       "background\n"
                       "wait 1\n"
                       "expect-setting K_USER_GOLD 315\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(first.value("K_USER_GOLD"), "315") << first.stateText;

    // Ten minutes later is still the same day, so Start skips the login reward and the gold stays
    // at 315.
    const SessionResult second = runSession(dir, "second",
                                            "wait 0.5\n"
                                            "expect-setting K_USER_GOLD 315\n" +
                                                tap(kMainStart) +
                                                "wait 0.5\n"
                                                "expect-scene OZSeeChooseScene\n" +
                                                enterFirstFishery(),
                                            kNoonDay1 + 600);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::vector<LoggedEvent> coins = second.named("OZEVENT_COIN_ADD");
    ASSERT_FALSE(coins.empty()) << second.eventText;
    // The first balance reported must be the restored one; 300 here would mean the player was
    // created anew.
    EXPECT_EQ(coins.front().payload.at("coin"), "315");
    EXPECT_EQ(second.value("K_USER_GOLD"), "315");
}

// Enters the same fishery twice in one session, so leaving must clear the way for a second visit.
TEST(PlaySession, BackKeyLeavesThePlayForTheFisherySelection) {
    const std::string dir = coral::test::makeScratchDir("e2e-play-back");
    const SessionResult run =
        runSession(dir, "back",
                   firstStartToFisheries() + enterFirstFishery() +
                       "key back\n"
                       "wait 0.5\n"
                       "expect-scene OZSeeChooseScene\n" +
                       enterFirstFishery() +
                       "key back\n"
                       "wait 0.5\n"
                       "expect-scene OZSeeChooseScene\n" +
                       tap(kFisheryBack) + "wait 0.5\nexpect-scene MainScene\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Two visits, each entered and left once, in that order.
    std::vector<std::string> visits;
    for (const LoggedEvent& event : run.events) {
        if (event.name == "OZEVENT_GAME_ENTER_MAIN_VIEW" ||
            event.name == "OZEVENT_EXIT_MAIN_GAMEVIEW") {
            visits.push_back(event.name);
        }
    }
    // Comparing the whole list checks order as well as number: a doubled entry, or an exit without
    // an entry before it, changes it. Going back to the main menu must add nothing.
    EXPECT_EQ(visits, (std::vector<std::string>{
                          "OZEVENT_GAME_ENTER_MAIN_VIEW", "OZEVENT_EXIT_MAIN_GAMEVIEW",
                          "OZEVENT_GAME_ENTER_MAIN_VIEW", "OZEVENT_EXIT_MAIN_GAMEVIEW"}));
}

}  // namespace
}  // namespace coral::e2e
