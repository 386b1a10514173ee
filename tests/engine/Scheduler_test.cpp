/*
 * Drives a scheduler with hand-picked time steps and checks on which frames callbacks run, with
 * what dt and in what order. The fixture's play numbers each step before handing it to the
 * scheduler, and the callbacks made by recordInto and note write into vectors owned by the test,
 * which are compared afterwards. Pure timing cases sit in a table run by one parameterized test.
 * The other tests cover pausing, priorities, changes made from inside callbacks, replaced keys and
 * refused input. Targets are plain addresses of ints, because here a target serves only as an
 * identity.
 */
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Log.h"

using namespace engine;

namespace {

// One recorded callback: the number of the step it ran in, counted from 1, and the dt it was
// given.
struct Call {
    int frame;
    float dt;
};

std::vector<float> steps(int count, float dt) {
    return std::vector<float>(static_cast<size_t>(count), dt);
}

class SchedulerTest : public ::testing::Test {
  protected:
    /// Steps the scheduler through `dts`, numbering frames from 1 on.
    void play(const std::vector<float>& dts) {
        for (float dt : dts) {
            // Counted before the update, so a callback that runs during the step records that
            // step's own number.
            ++frame;
            scheduler->update(dt);
        }
    }
    SchedulerFunc recordInto(std::vector<Call>& calls) {
        // The frame number is read when the callback runs, not when it is made. The vector is held
        // by reference, so it must outlive every later step that could run the callback.
        return [this, &calls](float dt) { calls.push_back({frame, dt}); };
    }
    SchedulerFunc note(std::vector<std::string>& log, const std::string& name) {
        // The log is held by reference but the name by value, because callers pass temporary
        // strings.
        return [&log, name](float) { log.push_back(name); };
    }
    static void expectCalls(const std::vector<Call>& actual, const std::vector<Call>& expected) {
        // A failed ASSERT returns from this helper only, which keeps the loop from reading past
        // the shorter list, and the calling test goes on.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(actual[i].frame, expected[i].frame) << "call " << i;
            // Frames must match exactly, but a dt is a sum of rounded floats and gets a small
            // tolerance.
            EXPECT_NEAR(actual[i].dt, expected[i].dt, 1e-5) << "call " << i;
        }
    }

    RefPtr<Scheduler> scheduler = makeRef<Scheduler>();
    int frame = 0;
    int a = 0, b = 0, c = 0;  // addresses used as targets
};

// One timer and the steps it is put through. A repeat of 0 means a single call and 2 means three
// calls, since the first is not counted. Each expected dt is the time since the previous call, or
// since scheduling for the first, and not the nominal interval.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<float> dts;
    std::vector<Call> expected;
};

// In OnceAfterADelay the steps add up to 0.1, 0.2 and 0.3, so a delay of 0.25 ends on frame 3 and
// dt is the full 0.3. In BigStep, 1.125 passes four marks but gives one call. The next mark, 1.25,
// is reached by the very next step, and 1.5 two steps later. With steps of 1/30 and an interval of
// 0.05, the marks 0.05, 0.1, 0.15 and 0.2 fall on frames 2, 3, 5 and 6.
const TimerCase kTimerCases[] = {
    {"IntervalEqualToTheStepFiresEveryStep",
     0.05f,
     kRepeatForever,
     0,
     steps(5, 0.05f),
     {{1, 0.05f}, {2, 0.05f}, {3, 0.05f}, {4, 0.05f}, {5, 0.05f}}},
    {"TenthOfASecondUnderSixtiethsFiresEverySixthStep",
     0.1f,
     kRepeatForever,
     0,
     steps(24, 1.0f / 60.0f),
     {{6, 0.1f}, {12, 0.1f}, {18, 0.1f}, {24, 0.1f}}},
    {"RoundedStepsStillReachTheMark",
     0.3f,
     kRepeatForever,
     0,
     steps(9, 0.1f),
     {{3, 0.3f}, {6, 0.3f}, {9, 0.3f}}},
    {"ZeroIntervalFiresEveryFrame",
     0.0f,
     kRepeatForever,
     0,
     steps(3, 0.1f),
     {{1, 0.1f}, {2, 0.1f}, {3, 0.1f}}},
    {"DelayComesBeforeTheFirstInterval",
     0.1f,
     kRepeatForever,
     0.2f,
     steps(5, 0.1f),
     {{3, 0.3f}, {4, 0.1f}, {5, 0.1f}}},
    {"OnceAfterADelay", 0.0f, 0, 0.25f, steps(6, 0.1f), {{3, 0.3f}}},
    {"RepeatCountsTheCallsAfterTheFirst",
     0.1f,
     2,
     0,
     steps(6, 0.1f),
     {{1, 0.1f}, {2, 0.1f}, {3, 0.1f}}},
    {"BigStepFiresOnceAndKeepsTheRhythm",
     0.25f,
     kRepeatForever,
     0,
     {1.125f, 0.125f, 0.125f, 0.125f},
     {{1, 1.125f}, {2, 0.125f}, {4, 0.25f}}},
    {"StepsLongerThanTheIntervalCarryTheRemainder",
     0.05f,
     kRepeatForever,
     0,
     steps(6, 1.0f / 30.0f),
     {{2, 2.0f / 30.0f}, {3, 1.0f / 30.0f}, {5, 2.0f / 30.0f}, {6, 1.0f / 30.0f}}},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes, so it has to stay in the same namespace as TimerCase.
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture with the parameter interface, so TEST_P bodies can use play and recordInto as
// well as GetParam.
class TimerTiming : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTiming, FiresOnTheExpectedFramesWithTheTimeSinceTheLastCall) {
    const TimerCase& t = GetParam();
    std::vector<Call> calls;
    scheduler->schedule(recordInto(calls), &a, "timer", t.interval, t.repeat, t.delay, false);
    play(t.dts);
    expectCalls(calls, t.expected);
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(FixedSteps, TimerTiming, ::testing::ValuesIn(kTimerCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SchedulerTest, LongRunsKeepTheirRhythmWithoutDrift) {
    std::vector<Call> fast, slow;
    scheduler->schedule(recordInto(fast), &a, "play", 0.05f, false);
    scheduler->schedule(recordInto(slow), &b, "tick", 0.1f, false);
    // At 1/60 s a step, 0.05 s is 3 steps and 0.1 s is 6, so 1200 and 600 calls are due. A
    // rounding error that built up over the run would sooner or later push a call to a
    // neighbouring frame.
    play(steps(3600, 1.0f / 60.0f));  // one minute at 60 frames a second
    std::vector<int> fastFrames, slowFrames, expectedFast, expectedSlow;
    double slowTotal = 0.0;
    for (const Call& call : fast) fastFrames.push_back(call.frame);
    for (const Call& call : slow) {
        slowFrames.push_back(call.frame);
        // Summed as a double so that the check itself adds hardly any rounding: 600 calls of about
        // 0.1 have to make up the whole minute.
        slowTotal += call.dt;
    }
    for (int f = 3; f <= 3600; f += 3) expectedFast.push_back(f);
    for (int f = 6; f <= 3600; f += 6) expectedSlow.push_back(f);
    EXPECT_EQ(fastFrames, expectedFast);
    EXPECT_EQ(slowFrames, expectedSlow);
    EXPECT_NEAR(slowTotal, 60.0, 1e-3);
}

TEST_F(SchedulerTest, PausedTimeDoesNotCountAndResumeContinues) {
    std::vector<Call> calls, others;
    scheduler->schedule(recordInto(calls), &a, "timer", 0.3f, false);
    scheduler->scheduleUpdate(recordInto(others), &b, 0, false);
    play(steps(2, 0.1f));
    scheduler->pauseTarget(&a);
    EXPECT_TRUE(scheduler->isTargetPaused(&a));
    play(steps(5, 0.1f));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(others.size(), 7u);  // other targets go on
    scheduler->resumeTarget(&a);
    play(steps(1, 0.1f));
    // Two steps before the pause and one after it make 0.3, so the call comes on frame 8. The five
    // paused steps show neither in the timing nor in dt.
    expectCalls(calls, {{8, 0.3f}});
}

TEST_F(SchedulerTest, SchedulingPausedPausesTheTargetUntilResumed) {
    std::vector<Call> calls;
    scheduler->pauseTarget(&a);  // remembered although nothing is scheduled yet
    // Passing false for paused does not lift the earlier pause of this target. The other target is
    // paused through the argument instead, and both have to wait for resumeTarget.
    scheduler->schedule(recordInto(calls), &a, "timer", 0.0f, false);
    scheduler->scheduleUpdate(recordInto(calls), &b, 0, true);
    play(steps(2, 0.1f));
    EXPECT_TRUE(calls.empty());
    scheduler->resumeTarget(&a);
    scheduler->resumeTarget(&b);
    play(steps(1, 0.1f));
    // Both callbacks share one vector and give equal entries, so their order does not matter here.
    // A dt of 0.1 rather than 0.3 shows that the paused steps were left out.
    expectCalls(calls, {{3, 0.1f}, {3, 0.1f}});

    // Unscheduling everything of a target forgets its pause: the address
    // may belong to a new object next.
    scheduler->pauseTarget(&a);
    scheduler->unscheduleAllForTarget(&a);
    EXPECT_FALSE(scheduler->isTargetPaused(&a));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrivalBeforeTimers) {
    std::vector<std::string> log;
    int d = 0, e = 0;
    // Scheduled first but expected last: updates run before timers whatever the order of arrival.
    // Among updates the lower priority goes first, and equal ones keep the order in which they
    // were added.
    scheduler->schedule(note(log, "timer"), &c, "timer", 0.0f, false);
    scheduler->scheduleUpdate(note(log, "p5"), &a, 5, false);
    scheduler->scheduleUpdate(note(log, "p-1"), &b, -1, false);
    scheduler->scheduleUpdate(note(log, "p0 first"), &d, 0, false);
    scheduler->scheduleUpdate(note(log, "p0 second"), &e, 0, false);
    play(steps(1, 0.1f));
    EXPECT_EQ(log, (std::vector<std::string>{"p-1", "p0 first", "p0 second", "p5", "timer"}));

    log.clear();
    // The target's old update must vanish, not run as well, and the new priority of -9 moves it
    // from the last update to the first.
    scheduler->scheduleUpdate(note(log, "p5 now -9"), &a, -9, false);  // one per target: replaced
    play(steps(1, 0.1f));
    EXPECT_EQ(log,
              (std::vector<std::string>{"p5 now -9", "p-1", "p0 first", "p0 second", "timer"}));
    EXPECT_TRUE(scheduler->isUpdateScheduled(&a));
}

TEST_F(SchedulerTest, UnscheduledInsideACallbackNeverFiresAgain) {
    std::vector<std::string> log;
    scheduler->schedule(
        [&](float) {
            log.push_back("a");
            // The timer removed here would have had its turn after this one, so it must not run
            // even in the first frame.
            scheduler->unschedule("b", &b);  // due later in this same frame
            // Only the update is removed. It already ran at the start of frame 1, and the same
            // target's timer still gets its turn.
            scheduler->unscheduleUpdate(&c);
        },
        &a, "a", 0.0f, false);
    scheduler->schedule(note(log, "b"), &b, "b", 0.0f, false);
    scheduler->schedule(
        [&](float) {
            log.push_back("self");
            // A timer removes itself while its own callback is running, so the callback has to
            // stay alive until it returns.
            scheduler->unschedule("self", &c);
        },
        &c, "self", 0.0f, false);
    scheduler->scheduleUpdate(note(log, "update"), &c, 0, false);
    play(steps(3, 0.1f));
    // Frame 1 gives update, a and self, and frames 2 and 3 give only a. From frame 2 on, the first
    // callback unschedules things that are already gone, which must do nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "a", "self", "a", "a"}));
    EXPECT_FALSE(scheduler->isScheduled("b", &b));
    EXPECT_FALSE(scheduler->isScheduled("self", &c));
    EXPECT_EQ(scheduler->timerCount(), 1u);
}

TEST_F(SchedulerTest, ScheduledInsideACallbackStartsNextFrame) {
    std::vector<Call> added, addedUpdate;
    scheduler->schedule(
        [&](float) {
            scheduler->schedule(recordInto(added), &b, "added", 0.0f, false);
            // Even at priority -100 it waits for the next frame, like the timer added above.
            scheduler->scheduleUpdate(recordInto(addedUpdate), &c, -100, false);
        },
        &a, "once", 0.0f, 0, 0.0f, false);
    // The steps differ in length so that dt shows where counting began: 0.25 is the second step
    // alone, while 0.35 would include the step in which the callbacks were added.
    play({0.1f, 0.25f});
    // Its first dt is the time since it was scheduled: the second frame only.
    expectCalls(added, {{2, 0.25f}});
    expectCalls(addedUpdate, {{2, 0.25f}});
    EXPECT_FALSE(scheduler->isScheduled("once", &a));
}

TEST_F(SchedulerTest, ATimerMayRescheduleOrReplaceItself) {
    std::vector<Call> calls;
    // A named std::function, because the callback has to pass itself to schedule again. It is
    // captured by reference and so has to outlive the steps played below.
    std::function<void(float)> again = [&](float dt) {
        calls.push_back({frame, dt});
        // Its last call: the key is free again, so this is a new timer.
        if (calls.size() < 3) scheduler->schedule(again, &a, "again", 0.2f, 0, 0.0f, false);
    };
    scheduler->schedule(again, &a, "again", 0.2f, 0, 0.0f, false);
    play(steps(8, 0.1f));
    // Each new timer starts from zero, and two steps of 0.1 make up its 0.2 s, hence every second
    // frame. The third call no longer reschedules, so frame 8 stays empty.
    expectCalls(calls, {{2, 0.2f}, {4, 0.2f}, {6, 0.2f}});

    std::vector<std::string> log;
    scheduler->schedule(
        [&](float) {
            log.push_back("old");
            // The running timer repeats forever, so its key is still taken and this replaces it.
            // The replacement waits for the next frame, which gives one entry per step.
            scheduler->schedule(note(log, "new"), &b, "swap", 0.0f, false);
        },
        &b, "swap", 0.0f, false);
    play(steps(2, 0.1f));
    EXPECT_EQ(log, (std::vector<std::string>{"old", "new"}));
}

TEST_F(SchedulerTest, ReschedulingAKeyKeepsTheTimeSinceItsLastCall) {
    std::vector<Call> calls;
    scheduler->schedule(recordInto(calls), &a, "speed", 15.0f, false);
    play(steps(4, 0.1f));
    // The 0.4 s already gathered count towards the new interval, so two more steps reach 0.6 on
    // frame 6. Starting again from zero would give no call in the three steps played.
    scheduler->schedule(recordInto(calls), &a, "speed", 0.6f, false);
    play(steps(3, 0.1f));
    expectCalls(calls, {{6, 0.6f}});
    EXPECT_EQ(scheduler->timerCount(), 1u);
}

TEST_F(SchedulerTest, TimeScaleAndBadStepsShapeDt) {
    std::vector<Call> calls;
    scheduler->scheduleUpdate(recordInto(calls), &a, 0, false);
    scheduler->setTimeScale(2.0f);
    // The scale of 2 turns 0.1 into 0.2. A negative step, or a negative scale as below, gives a dt
    // of 0, so time does not run backwards but the callback still runs every frame.
    play({0.1f, -1.0f});
    scheduler->setTimeScale(-1.0f);
    play({0.1f});
    expectCalls(calls, {{1, 0.2f}, {2, 0.0f}, {3, 0.0f}});
}

TEST_F(SchedulerTest, RefusesMissingCallbackOrTargetWithALogLine) {
    ScopedLogCapture capture;
    scheduler->schedule(SchedulerFunc(), &a, "empty", 0.1f, false);
    scheduler->schedule([](float) {}, nullptr, "nobody", 0.1f, false);
    scheduler->scheduleUpdate(SchedulerFunc(), &a, 0, false);
    EXPECT_FALSE(scheduler->isScheduled("empty", &a));
    EXPECT_FALSE(scheduler->isUpdateScheduled(&a));
    EXPECT_EQ(scheduler->timerCount(), 0u);
    EXPECT_TRUE(capture.contains("\"empty\": no callback"));
    EXPECT_TRUE(capture.contains("\"nobody\": no target"));
    // Stepping afterwards makes sure that no refused entry was kept, as calling an empty
    // SchedulerFunc would throw.
    play(steps(1, 0.1f));
}

TEST_F(SchedulerTest, NegativeIntervalActsAsEveryFrame) {
    std::vector<Call> calls;
    // Both the interval and the delay are negative, and both act as 0, so the first call comes on
    // the first step.
    scheduler->schedule(recordInto(calls), &a, "timer", -3.0f, kRepeatForever, -1.0f, false);
    play(steps(2, 0.1f));
    expectCalls(calls, {{1, 0.1f}, {2, 0.1f}});
}

TEST_F(SchedulerTest, UnscheduleAllStopsEveryTarget) {
    std::vector<Call> calls;
    scheduler->schedule(recordInto(calls), &a, "x", 0.0f, false);
    scheduler->schedule(recordInto(calls), &b, "y", 0.0f, false);
    scheduler->scheduleUpdate(recordInto(calls), &c, 0, false);
    scheduler->pauseTarget(&c);
    scheduler->unscheduleAll();
    play(steps(2, 0.1f));
    EXPECT_TRUE(calls.empty());
    // Pauses are forgotten together with the callbacks, just as when a single target is
    // unscheduled.
    EXPECT_FALSE(scheduler->isTargetPaused(&c));
    EXPECT_FALSE(scheduler->isScheduled("x", &a));
}

}  // namespace

TEST_F(SchedulerTest, WhilePausedOnlyTargetsMarkedToRunWhilePausedAdvance) {
    int loading = 0, game = 0, frames = 0;
    scheduler->schedule([&](float) { ++loading; }, &loading, "fill", 0.1f, false);
    scheduler->schedule([&](float) { ++game; }, &game, "update", 0.1f, false);
    scheduler->scheduleUpdate([&](float) { ++frames; }, &frames, 0, false);
    // The mark belongs to the target, not to one timer. Here the address of each counter doubles
    // as the target of the callback that raises it.
    scheduler->setRunsWhilePaused(&loading, true);

    for (int i = 0; i < 10; ++i) scheduler->updateWhilePaused(0.1f);
    EXPECT_EQ(loading, 10);
    EXPECT_EQ(game, 0) << "and its time does not count";
    EXPECT_EQ(frames, 0);

    scheduler->update(0.1f);
    // A normal update also runs the marked target, so the mark adds the paused steps and takes
    // nothing away.
    EXPECT_EQ(loading, 11);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(frames, 1);

    // The mark goes with the target's timers (its address may be reused).
    scheduler->unscheduleAllForTarget(&loading);
    EXPECT_FALSE(scheduler->runsWhilePaused(&loading));
    // Same address and key as before but without the mark, so the paused step below must leave the
    // count at 11.
    scheduler->schedule([&](float) { ++loading; }, &loading, "fill", 0.1f, false);
    scheduler->updateWhilePaused(0.1f);
    EXPECT_EQ(loading, 11);
}
