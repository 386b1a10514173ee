/*
 * Checks stock actions by stepping the action manager directly with chosen time steps and then
 * reading node properties, so no scene or rendering is involved. Three tables feed parameterised
 * tests: one follows a single property through checkpoints, one varies the step size against a
 * two-part sequence, and one plays actions followed by their reverse. The remaining tests cover
 * callbacks, repeats, concurrent actions, speed changes, copies and missing arguments. An action
 * is handed to run(), moves on only when frames() or update() is called, and drops out of the
 * node's running count once it has ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Speed.h"

using namespace engine;

namespace {

// Adds nothing to the shared fixture; it gives the plain tests below a suite name of their own.
class ActionsTest : public coral::test::ActionTest {};

// One node property followed over time: the action starts on a node
// prepared by `setup`, runs in 0.1 s steps and `read` is checked after the
// given numbers of steps.
struct Checkpoint {
    // Counted from the start of the action, not from the previous checkpoint, so the values within
    // one case must not decrease.
    int steps;
    float value;
    bool atEnd = false;  // the action has ended: the value must be exact
};

// The action is built by a function because this table is filled during static initialisation,
// before a fixture has reset the director. Each test therefore creates its own action once the
// engine state is ready.
struct PropertyCase {
    const char* name;
    std::function<Action*()> make;
    std::function<void(Node*)> setup;
    std::function<float(Node*)> read;
    // In rising order of steps. A checkpoint past the end, such as step 13 of a ten-step move,
    // checks that the value stays put afterwards.
    std::vector<Checkpoint> checkpoints;
};

float readX(Node* n) {
    return n->getPositionX();
}
float readY(Node* n) {
    return n->getPositionY();
}
float readScaleX(Node* n) {
    return n->getScaleX();
}
float readScaleY(Node* n) {
    return n->getScaleY();
}
float readRotation(Node* n) {
    return n->getRotation();
}
// The opacity widens to float so that it fits the common checkpoint type. Fades land on whole
// values: halfway from 0 to 255 is 127.5, and the table expects 128.
float readOpacity(Node* n) {
    return n->getOpacity();
}
float readRed(Node* n) {
    return n->getColor().r;
}
// Maps the flag to 1 or 0 so that blinking can share the float checkpoints with the other
// properties.
float readVisible(Node* n) {
    return n->isVisible() ? 1.0f : 0.0f;
}
void atX10(Node* n) {
    n->setPosition(10, 0);
}
void nothing(Node*) {}

// Inner move of the ease cases. From x = 0 over 100 units, x reads directly as the eased progress
// in percent.
MoveBy* moveRight() {
    return MoveBy::create(1.0f, Vec2(100, 0));
}

// Expected values follow from the curves at 0.1 s per step. JumpBy makes two jumps of height 50,
// so step 1 is 0.2 into the first: 4 * 50 * 0.2 * 0.8 = 32, and step 5 is a landing. EaseIn with
// rate 2 gives 0.5 squared, so 25; EaseInOut at step 2 gives 0.5 * 0.4 squared, so 8. RotateTo
// from 350 to 10 turns by +20 and passes 360 halfway, yet ends on 10. Each of the two blinks lasts
// 0.5 s, hidden in its first half and shown in its second.
const PropertyCase kPropertyCases[] = {
    {"MoveBy",
     [] { return moveRight(); },
     atX10,
     readX,
     {{0, 10}, {5, 60}, {10, 110, true}, {13, 110, true}}},
    {"MoveTo",
     [] { return MoveTo::create(0.5f, Vec2(0.3f, 0)); },
     [](Node* n) { n->setPosition(0.1f, 0); },
     readX,
     {{0, 0.1f}, {5, 0.3f, true}, {7, 0.3f, true}}},
    {"JumpByRisesAndLands",
     [] { return JumpBy::create(1.0f, Vec2(100, 0), 50, 2); },
     nothing,
     readY,
     {{0, 0}, {1, 32}, {5, 0}, {10, 0, true}}},
    {"ScaleTo",
     [] { return ScaleTo::create(1.0f, 3.0f); },
     nothing,
     readScaleX,
     {{5, 2}, {10, 3, true}}},
    {"ScaleToEachAxis",
     [] { return ScaleTo::create(1.0f, 2.0f, 5.0f); },
     nothing,
     readScaleY,
     {{5, 3}, {10, 5, true}}},
    {"ScaleByMultipliesTheStart",
     [] { return ScaleBy::create(1.0f, 2.0f); },
     [](Node* n) { n->setScale(1.5f); },
     readScaleX,
     {{5, 2.25f}, {10, 3, true}}},
    {"RotateByAnyAngle",
     [] { return RotateBy::create(1.0f, 720); },
     nothing,
     readRotation,
     {{5, 360}, {10, 720, true}}},
    {"RotateToTakesTheShortWay",
     [] { return RotateTo::create(1.0f, 10); },
     [](Node* n) { n->setRotation(350); },
     readRotation,
     {{5, 360}, {10, 10, true}}},
    {"RotateToCounterClockwise",
     [] { return RotateTo::create(1.0f, -90); },
     nothing,
     readRotation,
     {{5, -45}, {10, -90, true}}},
    {"FadeTo",
     [] { return FadeTo::create(1.0f, 55); },
     nothing,
     readOpacity,
     {{5, 155}, {10, 55, true}}},
    {"FadeInFromCurrent",
     [] { return FadeIn::create(1.0f); },
     [](Node* n) { n->setOpacity(0); },
     readOpacity,
     {{5, 128}, {10, 255, true}}},
    {"FadeOut", [] { return FadeOut::create(0.5f); }, nothing, readOpacity, {{5, 0, true}}},
    {"TintTo",
     [] { return TintTo::create(1.0f, 55, 0, 0); },
     nothing,
     readRed,
     {{5, 155}, {10, 55, true}}},
    {"BlinkHidesThenShowsAndRestores",
     [] { return Blink::create(1.0f, 2); },
     nothing,
     readVisible,
     {{1, 0}, {3, 1}, {6, 0}, {8, 1}, {10, 1, true}}},
    {"DelayTimeChangesNothing",
     [] { return DelayTime::create(1.0f); },
     atX10,
     readX,
     {{5, 10}, {10, 10, true}}},
    {"EaseIn",
     [] { return EaseIn::create(moveRight(), 2.0f); },
     nothing,
     readX,
     {{5, 25}, {10, 100, true}}},
    {"EaseOut",
     [] { return EaseOut::create(moveRight(), 2.0f); },
     nothing,
     readX,
     {{5, 75}, {10, 100, true}}},
    {"EaseInOut",
     [] { return EaseInOut::create(moveRight(), 2.0f); },
     nothing,
     readX,
     {{2, 8}, {5, 50}, {8, 92}, {10, 100, true}}},
    {"EaseSineIn",
     [] { return EaseSineIn::create(moveRight()); },
     nothing,
     readX,
     {{5, 29.289322f}, {10, 100, true}}},
    {"EaseSineOut",
     [] { return EaseSineOut::create(moveRight()); },
     nothing,
     readX,
     {{5, 70.710678f}, {10, 100, true}}},
    {"EaseExponentialIn",
     [] { return EaseExponentialIn::create(moveRight()); },
     nothing,
     readX,
     {{5, 3.125f}, {10, 100, true}}},
    {"EaseExponentialOut",
     [] { return EaseExponentialOut::create(moveRight()); },
     nothing,
     readX,
     {{5, 96.875f}, {10, 100, true}}},
    {"EaseBounceOut",
     [] { return EaseBounceOut::create(moveRight()); },
     nothing,
     readX,
     {{3, 68.0625f}, {5, 76.5625f}, {10, 100, true}}},
    {"EaseBounceIn",
     [] { return EaseBounceIn::create(moveRight()); },
     nothing,
     readX,
     {{5, 23.4375f}, {10, 100, true}}},
    {"EaseBounceInOut",
     [] { return EaseBounceInOut::create(moveRight()); },
     nothing,
     readX,
     {{5, 50}, {10, 100, true}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PropertyCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const PropertyCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses WithParamInterface rather than TestWithParam, because ActionTest already derives from
// testing::Test and a second Test base would make the class ambiguous.
class PropertyOverTime : public coral::test::ActionTest,
                         public ::testing::WithParamInterface<PropertyCase> {};

// Prepares the node before the action is added, so that relative actions start from the prepared
// value, then walks the checkpoints in order on that one running action.
TEST_P(PropertyOverTime, FollowsItsCurveAndEndsExactly) {
    const PropertyCase& c = GetParam();
    Node* node = makeNode();
    c.setup(node);
    run(c.make(), node);
    int done = 0;
    for (const Checkpoint& point : c.checkpoints) {
        // Checkpoints hold totals, so only the difference is stepped: totals of 5 and 10 give five
        // frames and then five more. A checkpoint at 0 reads the node before the first update.
        frames(point.steps - done, 0.1f);
        done = point.steps;
        if (point.atEnd) {
            // An ended action must have written its exact target, without the rounding left by ten
            // additions of 0.1f.
            EXPECT_EQ(c.read(node), point.value) << "after " << point.steps << " steps";
        } else {
            // Midway the elapsed time is a sum of rounded floats, so a small tolerance is needed.
            EXPECT_NEAR(c.read(node), point.value, 1e-3) << "after " << point.steps << " steps";
        }
    }
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Stock, PropertyOverTime, ::testing::ValuesIn(kPropertyCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Two equal moves under different fixed steps: finished on the step where
// the summed time reaches their total, and exactly on the sum of the moves,
// also where float rounding leaves the summed steps a hair short.
struct StepCase {
    // Seconds per frame; it need not divide the length of a move.
    float step;
    float half;
    // First step at which the summed time reaches twice half. With step 0.3 and moves of 0.5 s,
    // three steps give 0.9 s and the fourth passes 1.0 s, hence 4.
    int stepsToFinish;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "step " << c.step << ", moves of " << c.half << " s";
}

class SequenceTiming : public coral::test::ActionTest,
                       public ::testing::WithParamInterface<StepCase> {};

// Pins the finish to one exact step: still running one step earlier, done on the next. The start
// and the offsets are exactly representable in binary, so the sum (3.25 + 100 + 50, -7.5 + 20) =
// (153.25, 12.5) can be compared without a tolerance.
TEST_P(SequenceTiming, TwoMovesEndTogetherOnTheSum) {
    const StepCase c = GetParam();
    Node* node = makeNode(Vec2(3.25f, -7.5f));
    run(Sequence::create(MoveBy::create(c.half, Vec2(100, 0)),
                         MoveBy::create(c.half, Vec2(50, 20))),
        node);
    frames(c.stepsToFinish - 1, c.step);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Catches a sequence that reaches its target a step too early while still counting as running.
    EXPECT_NE(node->getPosition(), Vec2(153.25f, 12.5f));
    frames(1, c.step);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(153.25f, 12.5f));
}

// The steps of 0.3 and 0.7 overshoot the total, and 0.1 with moves of 0.15 s switches moves in the
// middle of a step. The last case runs 23 s in 1380 steps, which gives rounding the most room to
// build up.
INSTANTIATE_TEST_SUITE_P(Steps, SequenceTiming,
                         ::testing::Values(StepCase{1.0f / 60.0f, 0.5f, 60},
                                           StepCase{1.0f / 30.0f, 0.5f, 30},
                                           StepCase{0.1f, 0.5f, 10}, StepCase{0.05f, 0.5f, 20},
                                           StepCase{0.3f, 0.5f, 4}, StepCase{0.7f, 0.5f, 2},
                                           StepCase{0.1f, 0.15f, 3}, StepCase{0.1f, 0.35f, 7},
                                           StepCase{1.0f / 60.0f, 11.5f, 1380}));

// Of the single 0.75 s step the first move uses 0.5 s, and the other 0.25 s takes the second move
// halfway, to y = 50. Without the carry y would still be 0.
TEST_F(ActionsTest, SequenceCarriesOvershootIntoTheNextMove) {
    Node* node = makeNode();
    run(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100))),
        node);
    frames(1, 0.75f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
}

// Each log entry joins a callback's name and the step it ran on. The delays and the move end at
// 0.2, 0.5 and 1.0 s, giving steps 2, 5 and 10, while "a" waits for the first update instead of
// running when the action is added. Steps 11 and 12 show that nothing fires again.
TEST_F(ActionsTest, SequenceCallbacksRunOnceInOrderAtTheirTimes) {
    std::vector<std::string> log;
    int step = 0;
    // Takes step by reference, so the callback reads the number at the time it runs; name is
    // copied because the parameter is gone by then.
    auto note = [&](const char* name) {
        return CallFunc::create(
            [&log, &step, name] { log.push_back(name + std::to_string(step)); });
    };
    Node* node = makeNode();
    run(Sequence::create(note("a"), DelayTime::create(0.2f), note("b"), DelayTime::create(0.3f),
                         note("c"), MoveBy::create(0.5f, Vec2(10, 0)), note("d")),
        node);
    // Reuses the outer step instead of declaring a loop variable, since the callbacks refer to
    // that one.
    for (step = 1; step <= 12; ++step) manager().update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b2", "c5", "d10"}));
    EXPECT_EQ(node->getPositionX(), 10);
}

// The whole sequence lasts 0.8 s, so one 5 s step has to pass through all the parts, including the
// inner Repeat and Spawn, without skipping or doubling a callback.
TEST_F(ActionsTest, OneBigStepRunsEveryCallbackOnceInOrder) {
    std::vector<std::string> log;
    auto note = [&log](const char* name) {
        return CallFunc::create([&log, name] { log.push_back(name); });
    };
    Node* node = makeNode();
    Action* sequence =
        Sequence::create(note("a"), DelayTime::create(0.2f), note("b"),
                         Repeat::create(note("r"), 2), MoveBy::create(0.5f, Vec2(10, 0)),
                         Spawn::create(note("s"), DelayTime::create(0.1f)), note("c"));
    run(sequence, node);
    frames(1, 5.0f);
    // Further steps after the end must leave the log and the position as they are.
    frames(3, 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "r", "r", "s", "c"}));
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallFuncNGetsTheNodeItRunsOn) {
    Node* seen = nullptr;
    Node* node = makeNode();
    run(CallFuncN::create([&seen](Node* n) { seen = n; }), node);
    // A step of no length is enough, because an instant action completes on its first update.
    frames(1, 0.0f);
    EXPECT_EQ(seen, node);
}

// All five instants run within one zero-length step, in order: the first record sees the node
// hidden, the second sees it shown again.
TEST_F(ActionsTest, InstantsShowHidePlace) {
    Node* node = makeNode();
    std::vector<bool> visible;
    // Used twice in the sequence, the second time as a copy, so that the two places hold separate
    // action objects.
    auto record = CallFuncN::create([&visible](Node* n) { visible.push_back(n->isVisible()); });
    run(Sequence::create(Hide::create(), record, Place::create(Vec2(4, 5)), Show::create(),
                         record->copy()),
        node);
    frames(1, 0.0f);
    EXPECT_EQ(visible, (std::vector<bool>{false, true}));
    EXPECT_EQ(node->getPosition(), Vec2(4, 5));
}

// Repeat(n) of a short move plus a call-back: n runs whatever the step size.
class RepeatSteps : public coral::test::ActionTest, public ::testing::WithParamInterface<float> {};

// The run lasts 0.3 s, which is about 18 steps at 1/60 s but only one at 10 s. The callback count
// and the distance must be 3 in either case.
TEST_P(RepeatSteps, RunsExactlyNTimes) {
    int calls = 0;
    Node* node = makeNode();
    run(Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)),
                                        CallFunc::create([&calls] { ++calls; })),
                       3),
        node);
    // The cap of 400 turns a repeat that does not end into a failed check instead of a hanging
    // test.
    for (int i = 0; i < 400 && node->getNumberOfRunningActions() > 0; ++i)
        manager().update(GetParam());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getPositionX(), 3);
    // Steps past the end must not start a fourth run.
    frames(5, GetParam());
    EXPECT_EQ(calls, 3);
}

// 0.05 divides the 0.1 s run, 0.07 does not, and 10 covers all the runs in one step.
INSTANTIATE_TEST_SUITE_P(Steps, RepeatSteps, ::testing::Values(1.0f / 60.0f, 0.05f, 0.07f, 10.0f));

// Checks that a run ends on the step where its time is up, so four runs of 0.1 s take four steps
// and not five. The same node is used again for a repeat of instants and for a count of zero.
TEST_F(ActionsTest, RepeatTimingAndEdgeCounts) {
    int calls = 0;
    auto count = [&calls] { return CallFunc::create([&calls] { ++calls; }); };
    Node* node = makeNode();
    run(Repeat::create(Sequence::create(DelayTime::create(0.1f), count()), 4), node);
    frames(3, 0.1f);
    EXPECT_EQ(calls, 3);
    frames(1, 0.1f);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    calls = 0;
    run(Repeat::create(count(), 4), node);  // instants: all on the first step
    frames(1, 0.0f);
    EXPECT_EQ(calls, 4);

    calls = 0;
    // A count of zero finishes without running the inner action even once.
    run(Repeat::create(count(), 0), node);
    frames(2, 0.1f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesOvershootIntoTheNextRun) {
    std::vector<int> callSteps;
    int step = 0;
    Node* node = makeNode();
    // 0.25 s runs under 0.1 s steps: due at 0.25, 0.5, 0.75, 1.0 s; a
    // restart that dropped the overshoot would fire on steps 3, 6, 9 instead.
    run(RepeatForever::create(Sequence::create(
            DelayTime::create(0.25f), CallFunc::create([&] { callSteps.push_back(step); }))),
        node);
    // The callback stores step by reference, so the outer variable is the loop counter. It is left
    // at 11 afterwards, which is the value recorded for the large step below.
    for (step = 1; step <= 10; ++step) manager().update(0.1f);
    // Each due time rounds up to the next step: 0.25 s fires on step 3, 0.5 on 5, 0.75 on 8 and
    // 1.0 on 10.
    EXPECT_EQ(callSteps, (std::vector<int>{3, 5, 8, 10}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    callSteps.clear();
    manager().update(1.0f);  // four whole runs in one step
    EXPECT_EQ(callSteps, (std::vector<int>{step, step, step, step}));
}

// After 2.5 s the move has run two and a half times. Each run has to start where the last one
// ended; starting again from the first position would give 5 instead of 25.
TEST_F(ActionsTest, RepeatForeverMovesKeepChaining) {
    Node* node = makeNode();
    run(RepeatForever::create(MoveBy::create(1.0f, Vec2(10, 0))), node);
    frames(25, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
}

// An inner action of no length uses up no time, so carrying the overshoot on would loop without
// end. It therefore runs once per update, even when the step is 100 s.
TEST_F(ActionsTest, RepeatForeverOfAnInstantRunsOncePerStep) {
    int calls = 0;
    Node* node = makeNode();
    run(RepeatForever::create(Sequence::create(CallFunc::create([&calls] { ++calls; }))), node);
    frames(3, 100.0f);
    EXPECT_EQ(calls, 3);
}

// Covers a first update with a step of 0, where the progress cannot be found by dividing elapsed
// time by duration.
TEST_F(ActionsTest, ZeroDurationCompletesOnTheFirstStep) {
    Node* node = makeNode();
    run(MoveBy::create(0.0f, Vec2(5, 6)), node);
    run(ScaleTo::create(-1.0f, 2.0f), node);  // negative counts as 0
    frames(1, 0.0f);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Each move adds its own change to the current position instead of writing an absolute one. MoveTo
// counts as +30 in y, from 2 to 32, so halfway y is 2 + 50 + 15 = 67 and at the end 2 + 50 + 30 =
// 82.
TEST_F(ActionsTest, ConcurrentMovesOnOneNodeAddUp) {
    Node* node = makeNode(Vec2(1, 2));
    run(MoveBy::create(1.0f, Vec2(100, 0)), node);
    run(MoveBy::create(0.5f, Vec2(0, 50)), node);
    run(MoveTo::create(1.0f, Vec2(1, 2 + 30)), node);
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 51, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 2 + 50 + 15, 1e-3);
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 101, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 82, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AMoveKeepsAPositionSetFromOutside) {
    Node* node = makeNode();
    run(MoveBy::create(1.0f, Vec2(100, 0)), node);
    frames(5, 0.1f);
    // Shifts the node in the middle of the move. The shift of 40 must survive to the end, so the
    // final step may not write start plus offset.
    node->setPosition(node->getPosition() + Vec2(0, 40));
    frames(5, 0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 40));
}

// The fade ends at 0.5 s while the move goes on to 1.0 s. The group counts as one running action
// until the longer part is done.
TEST_F(ActionsTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    Node* node = makeNode();
    run(Spawn::create(MoveBy::create(1.0f, Vec2(100, 0)), FadeTo::create(0.5f, 0)), node);
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(4, 0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1, 0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 100);
}

// The inner move covers 100 units per second of its own time, and the factor scales how much of
// that time a frame brings. The positions add up as 50 at factor 1, 100 more at factor 2, nothing
// at 0 or below, then 25 and 25 at factor 0.5.
TEST_F(ActionsTest, SpeedFactorChangesWhileRunning) {
    Node* node = makeNode();
    Speed* speed = Speed::create(MoveBy::create(2.0f, Vec2(200, 0)), 1.0f);
    run(speed, node);
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);

    speed->setSpeed(speed->getSpeed() * 2.0f);
    EXPECT_EQ(speed->getSpeed(), 2.0f);
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);

    speed->setSpeed(0.0f);  // frozen, still running
    frames(20, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    speed->setSpeed(-3.0f);  // no running backwards
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);

    speed->setSpeed(0.5f);
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 175, 1e-3);
    frames(5, 0.1f);
    EXPECT_EQ(node->getPositionX(), 200);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The inner sequence lasts 1.5 s, so at factor 3 it ends after 0.5 s, on the fifth step. Four
// steps give only 1.2 s of inner time, too early for the callback.
TEST_F(ActionsTest, SpeedWrappedPathEndsWithItsCallbackOnce) {
    int calls = 0;
    Node* node = makeNode();
    Speed* speed =
        Speed::create(Sequence::create(DelayTime::create(0.5f), MoveBy::create(1.0f, Vec2(30, 0)),
                                       CallFunc::create([&calls] { ++calls; })),
                      3.0f);
    run(speed, node);
    frames(4, 0.1f);
    EXPECT_EQ(calls, 0);
    frames(1, 0.1f);  // 1.5 s of inner time
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_TRUE(speed->isDone());
    frames(3, 0.1f);
    EXPECT_EQ(calls, 1);
}

// Playing an action and then its reverse brings the node back to where it was.
struct ReverseCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
};

// No forward action here lasts longer than 0.5 s, so together with its reverse it fits into the
// two 0.5 s steps of the test. A longer case would still be running at the final check.
const ReverseCase kReverseCases[] = {
    {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(30, -20)); }},
    {"JumpBy", [] { return JumpBy::create(0.5f, Vec2(30, 0), 10, 3); }},
    {"ScaleBy", [] { return ScaleBy::create(0.5f, 2.0f, 4.0f); }},
    {"RotateBy", [] { return RotateBy::create(0.5f, 135); }},
    {"FadeOut", [] { return FadeOut::create(0.5f); }},
    {"Sequence",
     [] {
         // 0.3 s and 0.2 s fill the 0.5 s exactly, so the first step stops at the turning point.
         return Sequence::create(MoveBy::create(0.3f, Vec2(10, 0)), RotateBy::create(0.2f, 90));
     }},
    {"Spawn",
     [] { return Spawn::create(MoveBy::create(0.3f, Vec2(10, 0)), ScaleBy::create(0.5f, 2)); }},
    {"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(0, 5)), 3); }},
    {"Eased", [] { return EaseBounceIn::create(MoveBy::create(0.5f, Vec2(40, 0))); }},
};

void PrintTo(const ReverseCase& c, std::ostream* os) {
    *os << c.name;
}

class ReverseRoundTrip : public coral::test::ActionTest,
                         public ::testing::WithParamInterface<ReverseCase> {};

// Takes the reverse before the forward action has run, then plays both as one sequence. The check
// after the first step shows that the forward part really changed something, as otherwise an
// action that does nothing would pass.
TEST_P(ReverseRoundTrip, UndoesTheForwardAction) {
    Node* node = makeNode(Vec2(7, 9));
    // A start scale other than 1 tells a return to the original scale apart from a reset to 1.
    node->setScale(1.5f);
    FiniteTimeAction* forward = GetParam().make();
    FiniteTimeAction* back = forward->reverse();
    ASSERT_NE(back, nullptr);
    run(Sequence::create(forward, back), node);
    auto atStart = [node] {
        return node->getPosition() == Vec2(7, 9) && node->getScaleX() == 1.5f &&
               node->getRotation() == 0 && node->getOpacity() == 255;
    };
    frames(1, 0.5f);
    EXPECT_FALSE(atStart());
    frames(1, 0.5f);
    // Positions get a tolerance because adding and subtracting offsets in float need not cancel
    // exactly.
    EXPECT_NEAR(node->getPositionX(), 7, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 9, 1e-4);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    EXPECT_EQ(node->getOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Stock, ReverseRoundTrip, ::testing::ValuesIn(kReverseCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Starting at (10, 20), the last part is undone first: y falls by 20 to (10, 0), then x falls by
// 10 to (0, 0). Undoing the parts in their original order would give (0, 20) after the first step.
TEST_F(ActionsTest, SequenceReversePlaysThePartsBackwardsInReverseOrder) {
    Node* node = makeNode(Vec2(10, 20));
    run(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 20)))
            ->reverse(),
        node);
    frames(1, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    frames(1, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

// MoveTo knows its target but not where it began, and scaling by 0 cannot be divided back. A
// container passes the lack on: one part without a reverse makes the Sequence give null, and Speed
// does the same for its inner action.
TEST_F(ActionsTest, ActionsWithoutAnUndoHaveNoReverse) {
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(ScaleBy::create(1, 0.0f)->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2()), FadeTo::create(1, 3))->reverse(),
              nullptr);
    EXPECT_EQ(Speed::create(ScaleTo::create(1, 2), 1)->reverse(), nullptr);
    EXPECT_EQ(RemoveSelf::create()->reverse(), nullptr);
}

// The copy is taken when the original is halfway, and must start from the beginning on the second
// node. It keeps the duration but not the tag. Both callbacks count into the same variable, so
// calls reaches 2 only after both have ended.
TEST_F(ActionsTest, CopiesRunIndependentlyOfTheOriginal) {
    int calls = 0;
    Sequence* original = Sequence::create(MoveBy::create(1.0f, Vec2(100, 0)),
                                          CallFunc::create([&calls] { ++calls; }));
    original->setTag(5);
    Node* first = makeNode();
    run(original, first);
    frames(5, 0.1f);

    Sequence* copy = original->copy();
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->getDuration(), original->getDuration());
    EXPECT_EQ(copy->getTag(), Action::kInvalidTag);
    // The parts must be copied as well; shared parts would mix the progress of the two nodes.
    EXPECT_NE(copy->getActions()[0].get(), original->getActions()[0].get());
    Node* second = makeNode(Vec2(0, 10));
    run(copy, second);
    frames(5, 0.1f);
    EXPECT_EQ(first->getPositionX(), 100);
    EXPECT_NEAR(second->getPositionX(), 50, 1e-3);
    EXPECT_EQ(second->getPositionY(), 10);
    EXPECT_EQ(calls, 1);
    frames(5, 0.1f);
    EXPECT_EQ(second->getPositionX(), 100);
    EXPECT_EQ(calls, 2);
}

// Two steps at factor 2 are 0.4 s of inner time, so the first node stands at 4 when its speed is
// set to 0. The copy, made before that, keeps factor 2 and finishes its 1 s move in five steps.
TEST_F(ActionsTest, CopiedSpeedKeepsItsFactorAndRunsOnItsOwn) {
    Speed* speed = Speed::create(MoveBy::create(1.0f, Vec2(10, 0)), 2.0f);
    Node* first = makeNode();
    run(speed, first);
    frames(2, 0.1f);
    Speed* copy = speed->copy();
    EXPECT_EQ(copy->getSpeed(), 2.0f);
    speed->setSpeed(0.0f);
    Node* second = makeNode();
    run(copy, second);
    frames(5, 0.1f);
    EXPECT_NEAR(first->getPositionX(), 4, 1e-3);
    EXPECT_EQ(second->getPositionX(), 10);
}

// A combined action with nothing usable to run gives null instead of an empty action, so callers
// have to check the result. A vector holding only a null counts as empty, and so does a blink of
// no blinks.
TEST_F(ActionsTest, MissingPartsGiveNullWithALogLine) {
    ScopedLogCapture capture;
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    EXPECT_EQ(Blink::create(1, 0), nullptr);
    EXPECT_TRUE(capture.contains("Sequence::create"));
    EXPECT_TRUE(capture.contains("Speed::create"));
    EXPECT_TRUE(capture.contains("EaseBounceOut::create"));

    // Null entries among real ones are skipped.
    Sequence* sequence =
        Sequence::create(DelayTime::create(0.5f), nullptr, DelayTime::create(0.25f));
    ASSERT_NE(sequence, nullptr);
    // 0.5 and 0.25 add up exactly in float, which allows the plain comparison.
    EXPECT_EQ(sequence->getDuration(), 0.75f);
}

}  // namespace
