/*
 * Moves the clock and posts game events to check how timed tasks are offered, counted down and
 * ended. Entering play schedules a pick after a randomly chosen delay, and the pick, or a choice
 * in the task list, posts OZEVENT_BEGIN_TIMING_TASK and starts the countdown. The countdown ends
 * with OZEVENT_STOP_TIMING_TASK, carrying success or failure, and a new pick is scheduled as long
 * as play goes on. The task manager listens to the same events, so the tests also look at its
 * condition objects and at the gold.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "TaskTestSupport.h"
#include "app/OZEvents.h"
#include "tasks/TaskConditionBase.h"
#include "tasks/TaskObject.h"

namespace coral::test {
namespace {

using engine::ValueMap;

// The fixture has one timed task: 3, "Catch 2 minnows in 90 seconds!",
// 90 s, 30 gold, its condition catching 2 fish of kind 1.
class TimingTaskTest : public TaskSystemTest {
  protected:
    // Launches for every test but does not enter play, so each one begins idle with no pick
    // scheduled.
    void SetUp() override {
        TaskSystemTest::SetUp();
        launch(true);
    }

    OZTimingTaskManager* timing() { return OZTimingTaskManager::sharedInstance(); }

    /// Seconds from now until "OZEVENT_BEGIN_TIMING_TASK" (-1 when none
    /// within `limit`).
    int secondsUntilBegin(EventLog& events, int limit = 300) {
        // Compares with the count at the start, so a log that already holds earlier begins can be
        // used again. Steps of one second make the result exact to the second, and the default
        // limit of 300 lies above the longest delay, 240.
        const size_t before = events.of(OZEVENT_BEGIN_TIMING_TASK).size();
        for (int t = 1; t <= limit; ++t) {
            advance(1);
            if (events.of(OZEVENT_BEGIN_TIMING_TASK).size() > before) return t;
        }
        return -1;
    }
    static ValueMap stop(const char* succ) { return payload({{"tid", "3"}, {"succ", succ}}); }
    static ValueMap net(const char* fish) {
        return payload({{"fishid", fish}, {"paolevel", "1"}, {"coin", "0"}});
    }
};

// A row joins data of the task with data of its condition, such as the goal of 2. Numbers are kept
// as texts.
TEST_F(TimingTaskTest, ListsTheTimedTasksWithTheirBoardData) {
    EXPECT_EQ(
        timing()->getTimedTaskList(),
        (engine::ValueVector{engine::Value(payload({{"time", "90"},
                                                    {"tid", "3"},
                                                    {"tname", "Catch 2 minnows in 90 seconds!"},
                                                    {"ticon", "Archivelogo.png"},
                                                    {"maxvalue", "2"},
                                                    {"aoid", "1"}}))}));
    EXPECT_EQ(
        timing()->getRandomTimes(),
        (engine::ValueVector{engine::Value("60"), engine::Value("120"), engine::Value("240")}));
    EXPECT_FALSE(timing()->isRunning());
    EXPECT_FALSE(timing()->isPickScheduled()) << "idle until play starts";
}

TEST_F(TimingTaskTest, EnteringPlayPicksAfterARandomDelayChoice) {
    EventLog events({OZEVENT_BEGIN_TIMING_TASK, OZEVENT_STOP_TIMING_TASK});
    const int delays[] = {60, 120, 240};
    std::set<int> seen;
    for (long seed = 1; seed <= 8; ++seed) {
        srand48(seed);
        // Works out the delay the manager should choose: the first number after seeding, modulo
        // the three delays.
        const int expected = delays[lrand48() % 3];
        // Seeding again makes the manager draw that same number on entering play. Another draw
        // from lrand48 in between would shift the choice.
        srand48(seed);
        post(OZEVENT_GAME_ENTER_MAIN_VIEW);
        EXPECT_TRUE(timing()->isPickScheduled());
        EXPECT_EQ(secondsUntilBegin(events), expected) << "seed " << seed;
        seen.insert(expected);
        // Ends the countdown that has just begun and leaves no pick behind, so the next seed
        // starts from idle.
        post(OZEVENT_EXIT_MAIN_GAMEVIEW);
    }
    EXPECT_GT(seen.size(), 1u) << "the seeds should not all draw the same delay";
    // The begin event carries the full row of the task list and not just the task's id.
    EXPECT_EQ(events.of(OZEVENT_BEGIN_TIMING_TASK).back(), timing()->getTimedTaskList()[0].asMap());
}

TEST_F(TimingTaskTest, RunningOutOfTimeStopsWithoutSuccessAndWaitsAgain) {
    EventLog events({OZEVENT_BEGIN_TIMING_TASK, OZEVENT_STOP_TIMING_TASK});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    // The helper returns -1 when nothing begins, so this check stops the test before it examines a
    // countdown that does not exist.
    ASSERT_GT(secondsUntilBegin(events), 0);
    EXPECT_TRUE(timing()->isRunning());
    EXPECT_EQ(timing()->getCurrentTaskId(), 3);
    EXPECT_TRUE(manager->getTaskObject(3)->getConditionObject("4")->isCountDownRunning());

    // One second short of the 90, so nothing may have stopped yet. The next second ends the
    // countdown.
    advance(89);
    EXPECT_TRUE(events.of(OZEVENT_STOP_TIMING_TASK).empty());
    advance(1);
    EXPECT_EQ(events.of(OZEVENT_STOP_TIMING_TASK), (std::vector<ValueMap>{stop("false")}));
    EXPECT_FALSE(timing()->isRunning());
    EXPECT_TRUE(timing()->isPickScheduled());
    EXPECT_FALSE(manager->getTaskObject(3)->getConditionObject("4")->isCountDownRunning());
    EXPECT_GT(secondsUntilBegin(events), 0) << "the next task is offered later";
}

TEST_F(TimingTaskTest, CompletingInTimePaysAndStopsWithSuccess) {
    EventLog events({OZEVENT_TASK_COMPLETE, OZEVENT_STOP_TIMING_TASK});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    // A log of its own, so that the order checked below contains just the completion and the stop.
    EventLog begins({OZEVENT_BEGIN_TIMING_TASK});
    ASSERT_GT(secondsUntilBegin(begins), 0);

    advance(40);
    // Two minnows after 40 s meet the goal, and the reward of 30 raises the gold to 330.
    post(OZEVENT_CATCH_FISH, net("1,1"));
    EXPECT_EQ(gold(), 330);
    // The completion comes first, since the timing manager stops the countdown in answer to it.
    EXPECT_EQ(events.order(),
              (std::vector<std::string>{OZEVENT_TASK_COMPLETE, OZEVENT_STOP_TIMING_TASK}));
    EXPECT_EQ(events.of(OZEVENT_STOP_TIMING_TASK), (std::vector<ValueMap>{stop("true")}));
    EXPECT_FALSE(timing()->isRunning());
    EXPECT_TRUE(timing()->isPickScheduled());

    TaskConditionBase* minnows = manager->getTaskObject(3)->getConditionObject("4");
    EXPECT_FALSE(minnows->isCountDownRunning());
    post(OZEVENT_CATCH_FISH, net("1,1"));
    EXPECT_EQ(gold(), 330) << "closed until the next countdown";

    // The next pick was scheduled at 40 s and comes after 60 s at the earliest, so these 50 s
    // cannot begin a new countdown that would blur the check.
    advance(50);  // past the old deadline: its timer is gone
    EXPECT_EQ(events.of(OZEVENT_STOP_TIMING_TASK).size(), 1u);
}

TEST_F(TimingTaskTest, LeavingPlayEndsTheCountdownAndSchedulesNothing) {
    EventLog events({OZEVENT_BEGIN_TIMING_TASK, OZEVENT_STOP_TIMING_TASK});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    ASSERT_GT(secondsUntilBegin(events), 0);
    advance(10);

    post(OZEVENT_EXIT_MAIN_GAMEVIEW);
    EXPECT_EQ(events.of(OZEVENT_STOP_TIMING_TASK), (std::vector<ValueMap>{stop("false")}));
    EXPECT_FALSE(timing()->isRunning());
    EXPECT_FALSE(timing()->isPickScheduled());
    // Longer than the rest of the countdown and the longest delay of 240 s together, so a timer or
    // pick left behind would show up as another event.
    advance(600);
    EXPECT_EQ(events.of(OZEVENT_BEGIN_TIMING_TASK).size(), 1u);
    EXPECT_EQ(events.of(OZEVENT_STOP_TIMING_TASK).size(), 1u);
}

TEST_F(TimingTaskTest, LeavingPlayWhileWaitingDropsThePick) {
    EventLog events({OZEVENT_BEGIN_TIMING_TASK, OZEVENT_STOP_TIMING_TASK});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    // Shorter than the smallest delay of 60 s, so the pick is certainly still pending when play is
    // left.
    advance(30);
    post(OZEVENT_EXIT_MAIN_GAMEVIEW);
    EXPECT_FALSE(timing()->isPickScheduled());
    advance(600);
    EXPECT_TRUE(events.order().empty());
}

TEST_F(TimingTaskTest, TheTaskListStartsATaskOnlyWhenNoneRuns) {
    EventLog events({OZEVENT_BEGIN_TIMING_TASK, OZEVENT_STOP_TIMING_TASK});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);

    post(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, payload({{"tid", "0"}}));  // not a timed task
    // Refusing a task that is not timed must also leave the scheduled pick as it was.
    EXPECT_TRUE(events.order().empty());
    EXPECT_TRUE(timing()->isPickScheduled());

    post(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, payload({{"tid", "3"}}));
    EXPECT_EQ(events.of(OZEVENT_BEGIN_TIMING_TASK).size(), 1u);
    EXPECT_TRUE(timing()->isRunning());
    EXPECT_FALSE(timing()->isPickScheduled()) << "the pending pick is dropped";

    post(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, payload({{"tid", "3"}}));
    EXPECT_EQ(events.of(OZEVENT_BEGIN_TIMING_TASK).size(), 1u) << "ignored while running";

    // A task started from the list gets the same 90 s and ends the same way as a picked one.
    advance(90);
    EXPECT_EQ(events.of(OZEVENT_STOP_TIMING_TASK), (std::vector<ValueMap>{stop("false")}));
}

TEST_F(TimingTaskTest, OtherTasksCompletingDoNotEndTheCountdown) {
    EventLog events({OZEVENT_STOP_TIMING_TASK});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    post(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, payload({{"tid", "3"}}));
    // Three fish of kind 3 complete task 0, which pays 50. Its completion event carries another
    // task id, so the running countdown must ignore it.
    post(OZEVENT_CATCH_FISH, net("3,3,3"));  // completes ordinary task 0
    EXPECT_EQ(gold(), 350);
    EXPECT_TRUE(timing()->isRunning());
    EXPECT_TRUE(events.order().empty());
}

// Does not derive from TimingTaskTest, whose SetUp has already launched. The task files have to be
// chosen before launch.
class TimingTaskWithoutTimedTasks : public TaskSystemTest {};

TEST_F(TimingTaskWithoutTimedTasks, APickFindsNothingAndSchedulesNothingMore) {
    useTaskFiles("Five_");
    launch(true);
    EventLog events({OZEVENT_BEGIN_TIMING_TASK});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    // As long as the longest delay, so the pick has taken place whichever delay was drawn.
    advance(240);
    EXPECT_TRUE(events.order().empty());
    EXPECT_FALSE(OZTimingTaskManager::sharedInstance()->isRunning());
    // Finding no timed task ends the cycle. A new pick would come up empty just the same.
    EXPECT_FALSE(OZTimingTaskManager::sharedInstance()->isPickScheduled());
}

}  // namespace
}  // namespace coral::test
