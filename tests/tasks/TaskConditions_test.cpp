/*
 * Builds single task conditions and checks how each kind counts, when it announces that it is met
 * and what it records. A condition is created by name, given a saved state and a config row, and
 * then fed event payloads through updateData(), or the passing of time for the play-time kind. The
 * kinds must be registered before one can be created by name, and the model must be loaded before
 * its records are read. Most of the counting rules sit in one table of cases; the tests after it
 * cover board counts, play time, countdowns, goals of 0 and very large sums.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "TaskTestSupport.h"
#include "app/OZEvents.h"
#include "tasks/TaskCondition0.h"
#include "tasks/TaskCondition1.h"
#include "tasks/TaskCondition10.h"
#include "tasks/TaskCondition11.h"
#include "tasks/TaskCondition2.h"
#include "tasks/TaskCondition3.h"
#include "tasks/TaskCondition4.h"
#include "tasks/TaskCondition5.h"
#include "tasks/TaskCondition6.h"
#include "tasks/TaskCondition7.h"
#include "tasks/TaskCondition8.h"
#include "tasks/TaskCondition9.h"
#include "tasks/TaskConditionRegistry.h"

namespace coral::test {
namespace {

using engine::RefPtr;
using engine::ValueMap;

// One config row as numbers. The cases fill it by position, so the field order matters: {4, 5, 3,
// 0, 0, 1} is kind 4, aoid 5, goal 3, no series, depend 0 and net 1.
struct Row {
    int kind;
    // The fish kind, task or fishery that counts; -1 accepts any.
    int aoid = -1;
    int goal = 0;
    // How many successes in a row are needed; 0 asks for no run. Where a kind also sums progress,
    // both must be reached: with goal 2 and series 2, a second empty net that follows a catch
    // brings progress to 2 but the streak only to 1, so the condition is not met yet.
    int series = 0;
    // The weapon that counts. For kind 4 it is the cannon level, with 0 accepting any; for kinds
    // 10 and 11 it is the magic type, with 0 meaning the laser.
    int depend = 0;
    // With 1 the goal must be reached inside a single net, so progress is replaced and not added:
    // "5,5,2" gives 2, then "5,5,5" gives 3 and not 5.
    int net = 0;
};

// The condition under test is condition 1 of task 0 in the fixture data.
constexpr const char* kTcid = "1";

class TaskConditionTest : public TaskSystemTest {
  protected:
    void SetUp() override {
        TaskSystemTest::SetUp();
        registerTaskConditionKinds();
        model()->init();
    }

    // Turns the numbers into text under the same keys that a row of the conditions file uses.
    static ValueMap rowOf(const Row& r) {
        return payload({{"tcid", kTcid},
                        {"tid", "0"},
                        {"actionid", std::to_string(r.kind)},
                        {"aoid", std::to_string(r.aoid)},
                        {"maxvalue", std::to_string(r.goal)},
                        {"series", std::to_string(r.series)},
                        {"depend", std::to_string(r.depend)},
                        {"net", std::to_string(r.net)}});
    }

    // Creates the condition that belongs to a row. progress plays the part of the saved value, so
    // a test can resume a half-finished condition, and a timing above 0 turns it into a timed one.
    static RefPtr<TaskConditionBase> make(const Row& r, int progress = 0, int timing = 0) {
        RefPtr<TaskConditionBase> condition =
            TaskConditionBase::CreateObject("TaskCondition" + std::to_string(r.kind));
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the empty pointer handed back before anything dereferences it.
        EXPECT_TRUE(condition);
        if (!condition) return condition;
        condition->initConditionWithInfoAndConfig(payload({{"tid", "0"},
                                                           {"tcid", kTcid},
                                                           {"finished", "0"},
                                                           {"value", std::to_string(progress)}}),
                                                  rowOf(r));
        if (timing > 0) condition->setTiming(timing);
        return condition;
    }

    // Reads the model's record and not the condition's own state; the two differ for timed
    // conditions and for some kinds once they are met.
    std::string recorded(const char* key) { return conditionRecord(kTcid).at(key).asString(); }
};

TEST(TaskConditionRegistry, AllTwelveKindsResolveByName) {
    registerTaskConditionKinds();
    // The position in the list is the number in the name, so a kind registered under another
    // kind's name fails the type comparison.
    const std::vector<const std::type_info*> kinds = {
        &typeid(TaskCondition0), &typeid(TaskCondition1),  &typeid(TaskCondition2),
        &typeid(TaskCondition3), &typeid(TaskCondition4),  &typeid(TaskCondition5),
        &typeid(TaskCondition6), &typeid(TaskCondition7),  &typeid(TaskCondition8),
        &typeid(TaskCondition9), &typeid(TaskCondition10), &typeid(TaskCondition11)};
    for (size_t n = 0; n < kinds.size(); ++n) {
        const std::string name = "TaskCondition" + std::to_string(n);
        RefPtr<TaskConditionBase> condition = TaskConditionBase::CreateObject(name);
        ASSERT_TRUE(condition) << name;
        // typeid on a reference to the object yields the class that was really created, not the
        // base class.
        const TaskConditionBase& object = *condition;
        EXPECT_EQ(typeid(object), *kinds[n]) << name;
        EXPECT_EQ(condition->getReferenceCount(), 1u) << name << ": the holder owns it alone";
        EXPECT_EQ(condition->getProgress(), 0);
        EXPECT_FALSE(condition->hasHandler()) << "no handler before initialisation";
    }
    // Numbers just outside the range and the name of the base class give an empty pointer.
    for (const char* unknown : {"TaskCondition12", "TaskCondition-1", "", "TaskConditionBase"}) {
        EXPECT_FALSE(TaskConditionBase::CreateObject(unknown)) << unknown;
    }
}

TEST(TaskConditionFishList, SplitsAtCommas) {
    using List = std::vector<std::string>;
    EXPECT_EQ(TaskConditionBase::convertFishId("-1"), List{});
    EXPECT_EQ(TaskConditionBase::convertFishId(""), List{});
    EXPECT_EQ(TaskConditionBase::convertFishId("7"), List{"7"});
    // Repeats are kept because each entry is one fish: this net holds two of kind 5. A trailing
    // comma adds no empty entry. The extra parentheses keep the macro from splitting the list at
    // its commas.
    EXPECT_EQ(TaskConditionBase::convertFishId("5,5,2"), (List{"5", "5", "2"}));
    EXPECT_EQ(TaskConditionBase::convertFishId("5,5,"), (List{"5", "5"}));
}

// One event and the state expected right after it. Progress and streak are totals at that point,
// not the change made by the event.
struct Step {
    ValueMap payload;
    int progress;
    int streak;
    bool met;  // the completion is announced by this event
};

// One condition, the events it receives and what the model holds at the end. recordedFinished can
// be "0" for a condition that was met: kinds that sum up progress may write their record before
// the finished flag is set, as in the Spending case, which ends with "0" and "100".
struct KindCase {
    const char* name;
    Row row;
    std::vector<Step> steps;
    const char* recordedFinished;
    const char* recordedValue;
};

class TaskConditionKinds : public TaskConditionTest,
                           public ::testing::WithParamInterface<KindCase> {};

TEST_P(TaskConditionKinds, CountsAndCompletesAsTheKindSays) {
    const KindCase& c = GetParam();
    EventLog events({OZEVENT_TASKCONDITION_COMPLETE});
    RefPtr<TaskConditionBase> condition = make(c.row);
    ASSERT_TRUE(condition);
    ASSERT_TRUE(condition->hasHandler());

    // Stays true once a step has met the goal, so any step after that would still expect exactly
    // one announcement in total.
    bool met = false;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        SCOPED_TRACE("event " + std::to_string(i));
        condition->updateData(step.payload);
        EXPECT_EQ(condition->getProgress(), step.progress);
        EXPECT_EQ(condition->getStreak(), step.streak);
        met = met || step.met;
        EXPECT_EQ(events.of(OZEVENT_TASKCONDITION_COMPLETE).size(), met ? 1u : 0u);
        EXPECT_EQ(condition->isFinished(), met);
    }
    // The final state has to agree in three places: the condition's own check, its handler, which
    // is released once it is met, and the record in the model.
    EXPECT_EQ(condition->check(), met);
    EXPECT_EQ(condition->hasHandler(), !met) << "an ordinary condition retires when met";
    if (met) {
        // The notice must carry the ids of both task and condition, since a listener has nothing
        // else to tell which condition was met.
        const ValueMap notice = events.of(OZEVENT_TASKCONDITION_COMPLETE).front();
        EXPECT_EQ(notice.at("tid").asString(), "0");
        EXPECT_EQ(notice.at("tcid").asString(), kTcid);
    }
    EXPECT_EQ(recorded("finished"), c.recordedFinished);
    EXPECT_EQ(recorded("value"), c.recordedValue);
}

// A cannon shot's net. fish lists one entry per fish caught, with "-1" for an empty net. The coin
// value is 0, so only the catch and the cannon level can make a difference.
ValueMap net(const char* fish, const char* gun = "1") {
    return payload({{"fishid", fish}, {"paolevel", gun}, {"coin", "0"}});
}
// Here the catch is fixed and only the gold earned varies, for the kinds that judge a net by its
// gold.
ValueMap netPaying(const char* coin) {
    return payload({{"fishid", "3"}, {"paolevel", "1"}, {"coin", coin}});
}
// Magic carries a magictype and no paolevel; that is how the cases for kinds 10 and 11 tell it
// from a laser shot.
ValueMap magic(const char* fish, const char* type) {
    return payload({{"fishid", fish}, {"magictype", type}, {"coin", "0"}});
}
// A laser shot has the same keys as a net and differs by its paolevel of 13.
ValueMap laser(const char* fish) {
    return payload({{"fishid", fish}, {"paolevel", "13"}, {"coin", "0"}});
}
ValueMap laserGold(const char* coin) {
    return payload({{"fishid", "3"}, {"paolevel", "13"}, {"coin", coin}});
}
// The gold counterpart of magic(), with one fixed fish, so that the type and the amount decide.
ValueMap magicGold(const char* coin, const char* type) {
    return payload({{"fishid", "3"}, {"magictype", type}, {"coin", coin}});
}
// A payload with a single key. It also serves for incomplete events, such as a catch that names no
// cannon, which must leave progress and streak as they were.
ValueMap one(const char* key, const char* value) {
    return payload({{key, value}});
}

// Each step reads payload, progress, streak, met. In AnyFishRun the goal is 10 fish over a run of
// 3 nets: 4, 8 and 9 fish bring the streak to 3, but only the tenth fish meets the condition, and
// the streak then drops to 0. In RichNetsInARow a net of 50 is below the goal of 100 and breaks
// the run, so 120 and 130 have to start it again. Pure comparisons keep progress at 0 throughout.
// Limits differ: MagicCatchMoreThanGoal needs six fish for a goal of 5, while GoldHeld is met at
// exactly 1000.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TaskConditionKinds,
    ::testing::Values(
        KindCase{"Level",
                 {1, -1, 5},
                 {{one("level", "4"), 0, 0, false}, {one("level", "5"), 0, 0, true}},
                 "1",
                 "0"},
        KindCase{"GoldHeld",
                 {2, -1, 1000},
                 {{one("gold", "5000"), 0, 0, false},  // not the key it reads
                  {one("coin", "999"), 0, 0, false},
                  {one("coin", "1000"), 0, 0, true}},
                 "1",
                 "0"},
        KindCase{"Spending",
                 {3, -1, 100},
                 {{one("coin", "60"), 60, 0, false}, {one("coin", "40"), 100, 0, true}},
                 "0",  // recorded before it was finished
                 "100"},
        KindCase{"OneKindInOneNet",
                 {4, 5, 3, 0, 0, 1},
                 {{net("5,5,2"), 2, 0, false}, {net("5,5,5"), 3, 0, true}},
                 "1",
                 "3"},
        KindCase{"OneKindOverNets",
                 {4, 7, 3},
                 {{net("7,7"), 2, 0, false}, {net("-1"), 2, 0, false}, {net("7,1,7"), 4, 0, true}},
                 "1",
                 "4"},
        KindCase{"AnyFishRun",
                 {4, -1, 10, 3},
                 {{net("4,4,4,4"), 4, 1, false},
                  {net("1,2,3,4"), 8, 2, false},
                  {net("9"), 9, 3, false},
                  {net("2"), 10, 0, true}},
                 "1",
                 "10"},
        KindCase{"EmptyNetBreaksTheRun",
                 {4, -1, 10, 3},
                 {{net("4,4,4,4"), 4, 1, false},
                  {net("-1"), 4, 0, false},
                  {net("1,2,3"), 7, 1, false},
                  {net("1,1"), 9, 2, false},
                  {net("1"), 10, 0, true}},
                 "1",
                 "10"},
        KindCase{"MissOfTheKindBreaksTheRun",
                 {4, 5, 4, 2},
                 {{net("5,5"), 2, 1, false},
                  {net("3"), 2, 0, false},
                  {net("5"), 3, 1, false},
                  {net("5"), 4, 0, true}},
                 "1",
                 "4"},
        KindCase{"OtherCannonIgnored",
                 {4, -1, 2, 2, 2},
                 {{net("1", "2"), 1, 1, false},
                  {net("1,1", "3"), 1, 1, false},
                  {net("-1", "5"), 1, 1, false},
                  {one("fishid", "1"), 1, 1, false},  // no cannon given
                  {net("1", "2"), 2, 0, true}},
                 "1",
                 "2"},
        KindCase{"NetWithoutFishList", {4, -1, 1}, {{one("paolevel", "1"), 0, 0, false}}, "0", "0"},
        KindCase{"AccountLow",
                 {6, -1, 1000},
                 {{one("coin", "1000"), 0, 0, false}, {one("coin", "999"), 0, 0, true}},
                 "1",
                 "0"},
        KindCase{"TargetTask",
                 {5, 2},
                 {{one("tid", "1"), 0, 0, false}, {one("tid", "2"), 0, 0, true}},
                 "1",
                 "0"},
        KindCase{"AnyTasks",
                 {5, -1, 2},
                 {{one("tid", "7"), 1, 0, false}, {one("tid", "3"), 2, 0, true}},
                 "0",
                 "2"},
        KindCase{"Fishery",
                 {7, 3, 1},
                 {{one("daoid", "2"), 0, 0, false}, {one("daoid", "3"), 0, 0, true}},
                 "1",
                 "0"},
        KindCase{"OneRichNet",
                 {8, -1, 50},
                 {{netPaying("49"), 0, 0, false}, {netPaying("50"), 0, 0, true}},
                 "1",
                 "0"},
        KindCase{"RichNetsInARow",
                 {8, -1, 100, 2},
                 {{netPaying("150"), 0, 1, false},
                  {netPaying("50"), 0, 0, false},
                  {netPaying("120"), 0, 1, false},
                  {netPaying("130"), 0, 0, true}},
                 "1",
                 "0"},
        KindCase{"EmptyNets",
                 {9, -1, 5},
                 {{net("-1"), 1, 0, false},
                  {net("-1"), 2, 0, false},
                  {net("3,4"), 2, 0, false},
                  {net("-1"), 3, 0, false},
                  {net("-1"), 4, 0, false},
                  {net("-1"), 5, 0, true}},
                 "0",
                 "5"},
        KindCase{"EmptyNetsInARow",
                 {9, -1, 2, 2},
                 {{net("-1"), 1, 1, false},
                  {net("2"), 1, 0, false},
                  {net("-1"), 2, 1, false},
                  {net("-1"), 3, 0, true}},
                 "0",
                 "3"},
        KindCase{"MagicCatchMoreThanGoal",
                 {10, -1, 5, 0, 1},
                 {{magic("1,2,3,4,5", "1"), 0, 0, false},
                  {magic("1,2,3,4,5,6", "2"), 0, 0, false},
                  {laser("1,2,3,4,5,6"), 0, 0, false},
                  {one("fishid", "1,2,3,4,5,6"), 0, 0, false},
                  {magic("1,2,3,4,5,6", "1"), 0, 0, true}},
                 "1",
                 "0"},
        KindCase{"LaserCatchOfOneKind",
                 {10, 4, 2},
                 {{laser("4,1"), 0, 0, false},
                  {magic("4,4", "1"), 0, 0, false},
                  {laser("-1"), 0, 0, false},
                  {laser("4,4,1"), 0, 0, true}},
                 "1",
                 "0"},
        KindCase{"MagicGoldSummed",
                 {11, -1, 300, 1, 3},
                 {{magicGold("200", "3"), 200, 0, false},
                  {laserGold("500"), 200, 0, false},
                  {magicGold("500", "1"), 200, 0, false},
                  {magicGold("100", "3"), 300, 0, true}},
                 "0",
                 "300"},
        KindCase{"LaserGoldInOneShot",
                 {11, -1, 300},
                 {{laserGold("299"), 0, 0, false},
                  {magicGold("900", "1"), 0, 0, false},
                  {laserGold("300"), 0, 0, true}},
                 "1",
                 "0"}),
    [](const ::testing::TestParamInfo<KindCase>& testInfo) { return testInfo.param.name; });

// Each net that holds the wanted fish posts its count for the board. The row asks for three of
// kind 5 in one net, so the two announced values, 2 and 3, are counts per net and not a running
// sum.
TEST_F(TaskConditionTest, FishKindProgressIsAnnouncedForTheBoard) {
    EventLog events({OZEVENT_TIMING_TASK_CATCH_AOID});
    RefPtr<TaskConditionBase> condition = make({4, 5, 3, 0, 0, 1});
    condition->updateData(net("5,5,2"));
    condition->updateData(net("1"));  // none of the kind: nothing to show
    condition->updateData(net("5,5,5"));

    const std::vector<ValueMap> counts = events.of(OZEVENT_TIMING_TASK_CATCH_AOID);
    // Fatal, because the entries are indexed next. Three nets give two events, as the net without
    // kind 5 posts nothing.
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], payload({{"aoid", "5"}, {"value", "2"}, {"tid", "0"}}));
    EXPECT_EQ(counts[1], payload({{"aoid", "5"}, {"value", "3"}, {"tid", "0"}}));

    // Any-fish goals have no count on the board.
    RefPtr<TaskConditionBase> anyFish = make({4, -1, 3});
    anyFish->updateData(net("5,5"));
    EXPECT_EQ(events.of(OZEVENT_TIMING_TASK_CATCH_AOID).size(), 2u);
}

// Progress is kept in seconds but grows in whole minutes: from the restored 120 it goes to 180,
// 240 and 300.
TEST_F(TaskConditionTest, PlayTimeCountsMinutesFromRestoredProgress) {
    EventLog events({OZEVENT_TASKCONDITION_COMPLETE});
    RefPtr<TaskConditionBase> condition = make({0, -1, 300}, 120);

    advance(60);
    EXPECT_EQ(condition->getProgress(), 180);
    EXPECT_EQ(recorded("value"), "180") << "each minute is recorded";
    advance(60);
    EXPECT_EQ(recorded("value"), "240");
    // 59 seconds do not complete a minute, so progress is still 240 and the check fails; the one
    // second that follows adds the full 60.
    advance(59);
    EXPECT_FALSE(condition->check());
    advance(1);  // the third minute reaches 300
    EXPECT_TRUE(condition->isFinished());
    EXPECT_EQ(events.of(OZEVENT_TASKCONDITION_COMPLETE).size(), 1u);
    EXPECT_EQ(recorded("finished"), "1");
    EXPECT_EQ(recorded("value"), "300");

    advance(300);  // its timer has stopped
    EXPECT_EQ(condition->getProgress(), 300);
    EXPECT_EQ(events.of(OZEVENT_TASKCONDITION_COMPLETE).size(), 1u);
}

TEST_F(TaskConditionTest, PlayTimeFromZeroCompletesOnTheFifthMinute) {
    RefPtr<TaskConditionBase> condition = make({0, -1, 300});
    // Four whole minutes fit into 299 seconds, which makes 240 of the 300 needed.
    advance(299);
    EXPECT_FALSE(condition->isFinished());
    advance(1);
    EXPECT_TRUE(condition->isFinished());
}

// Follows a timed condition through a closed phase, a countdown that runs out and a second one
// that succeeds. Events count only between dealCountDown(true) and dealCountDown(false), and
// closing throws away what was collected.
TEST_F(TaskConditionTest, ATimedConditionCountsOnlyInItsCountdownAndForgetsAfter) {
    EventLog events({OZEVENT_TASKCONDITION_COMPLETE});
    RefPtr<TaskConditionBase> condition = make({3, -1, 50}, 0, 90);

    condition->updateData(one("coin", "40"));
    EXPECT_EQ(condition->getProgress(), 0) << "closed before the countdown";

    condition->dealCountDown(true);
    condition->updateData(one("coin", "40"));
    EXPECT_EQ(condition->getProgress(), 40);
    condition->dealCountDown(false);
    EXPECT_EQ(condition->getProgress(), 0);
    condition->updateData(one("coin", "40"));
    EXPECT_EQ(condition->getProgress(), 0);

    condition->dealCountDown(true);
    // Had the 40 from the first countdown survived, progress would be 50 here and the goal
    // reached. From 0 it is 10, and the next 45 bring it to 55, past the goal of 50.
    condition->updateData(one("coin", "10"));
    EXPECT_EQ(condition->getProgress(), 10) << "the next countdown starts from 0";
    condition->updateData(one("coin", "45"));
    EXPECT_TRUE(condition->isFinished());
    EXPECT_EQ(events.of(OZEVENT_TASKCONDITION_COMPLETE).size(), 1u);
    EXPECT_TRUE(condition->hasHandler()) << "a timed condition keeps counting";
    EXPECT_EQ(recorded("value"), "0") << "a timed condition records nothing";
    EXPECT_EQ(recorded("finished"), "0");
    // Even after finishing, the model has nothing marked for saving.
    EXPECT_FALSE(model()->isDirty());
}

// No event is sent: check() is asked right after creation. These kinds leave progress at 0, so a
// goal of 0 already counts as met while a goal of 1 does not. This is why the shipped rows of the
// same five kinds must have goals above 0.
TEST_F(TaskConditionTest, ComparisonKindsWithoutAPositiveGoalAreMetFromTheStart) {
    for (int kind : {1, 2, 6, 7, 10}) {
        RefPtr<TaskConditionBase> zero = make({kind, -1, 0});
        EXPECT_TRUE(zero->check()) << kind;
        RefPtr<TaskConditionBase> positive = make({kind, -1, 1});
        EXPECT_FALSE(positive->check()) << kind;
    }
}

// Restored progress and payment add up to 4,000,000,000, more than a 32-bit int holds. The sum
// stops at 2147483647, which still reaches the goal; a wrapped sum would be negative and fall
// below it.
TEST_F(TaskConditionTest, ProgressNeverWraps) {
    RefPtr<TaskConditionBase> condition = make({3, -1, 2000000000}, 2000000000);
    condition->updateData(one("coin", "2000000000"));
    EXPECT_EQ(condition->getProgress(), 2147483647);
    EXPECT_TRUE(condition->isFinished());
}

}  // namespace
}  // namespace coral::test
