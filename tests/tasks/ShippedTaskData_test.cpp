// The task files the game ships, read through the task system itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TaskTestSupport.h"
#include "app/AdsAndroid.h"
#include "app/OZEvents.h"
#include "engine/Log.h"
#include "tasks/TaskConditionBase.h"
#include "tasks/TaskObject.h"

namespace coral::test {
namespace {

using engine::Value;
using engine::ValueMap;

// Collects the keys through a set of ints, so the order is numeric: as text "10" would sort before
// "2". Two keys that parse to the same number collapse into one entry, which leaves the list
// shorter than the table and fails the comparison with upTo().
std::vector<int> sortedIds(const ValueMap& rows) {
    std::set<int> ids;
    for (const auto& entry : rows) ids.insert(Value::parseInt(entry.first));
    return {ids.begin(), ids.end()};
}

// Builds 0 to n-1, the only id list a table of n rows may have; n = 0 gives an empty list.
std::vector<int> upTo(size_t n) {
    std::vector<int> ids;
    for (size_t i = 0; i < n; ++i) ids.push_back(static_cast<int>(i));
    return ids;
}

class ShippedTaskData : public TaskSystemTest {
  protected:
    // The base set-up runs first, so the file choice made here is the last one before a test loads
    // the model.
    void SetUp() override {
        TaskSystemTest::SetUp();
        OZTaskDataModel::setTaskFiles("", "", "");  // the shipped names, from the resources
    }
};

TEST_F(ShippedTaskData, FilesAreConsistent) {
    // The capture has to exist before init(), or messages logged while loading would be missed.
    // front() is evaluated only when the expectation fails, so it is not called on an empty list.
    engine::ScopedLogCapture log;
    model()->init();
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    const ValueMap& config = *model()->getTaskConfig();
    const ValueMap& tasks = config.at("taskcfg").asMap();
    const ValueMap& conditions = config.at("conditioncfg").asMap();
    const ValueMap& actions = config.at("actioncfg").asMap();
    // Empty tables would let the loops below pass without checking a single row.
    ASSERT_FALSE(tasks.empty());
    ASSERT_FALSE(conditions.empty());

    // Equality with 0 to n-1 rules out gaps as well as negative ids: three tasks numbered 0, 1 and
    // 3 fail against 0, 1, 2.
    EXPECT_EQ(sortedIds(tasks), upTo(tasks.size())) << "task ids are the flag indexes";
    EXPECT_EQ(sortedIds(conditions), upTo(conditions.size())) << "condition ids likewise";

    const std::set<std::string> events = {
        OZEVENT_LEVEL_UP,       OZEVENT_COIN_ADD,
        OZEVENT_ACCOUNT_CHANGE, OZEVENT_COIN_COST,
        OZEVENT_OPEN_ISLAND,    OZEVENT_CATCH_FISH,
        OZEVENT_TASK_COMPLETE,  OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER};
    // Kinds that compare the latest event with the goal. They are kept as text because they are
    // matched against actionId, which is also a lookup key.
    const std::set<std::string> comparisonKinds = {"1", "2", "6", "7", "10"};
    std::set<std::string> tasksWithConditions;
    for (const auto& [tcid, value] : conditions) {
        const ValueMap& row = value.asMap();
        // Read as a number and written back as text, so the id has the plain decimal form of the
        // task table's keys.
        const std::string tid = std::to_string(row.at("tid").asInt());
        EXPECT_TRUE(tasks.contains(tid)) << "condition " << tcid << " names task " << tid;
        tasksWithConditions.insert(tid);
        const std::string actionId = std::to_string(row.at("actionid").asInt());
        // Fatal, because the at() on the next statement would throw for an action that is not in
        // the table.
        ASSERT_TRUE(actions.contains(actionId)) << "condition " << tcid << ": action " << actionId;
        const std::string event = actions.at(actionId).asMap().at("actionevent").asString();
        if (actionId == "0") {
            EXPECT_EQ(event, "") << "play time runs on its own timer";
        } else {
            EXPECT_EQ(events.count(event), 1u) << "action " << actionId << " names " << event;
        }
        // These kinds keep no progress, so a goal of 0 or less would count
        // as met from the start and pay out on entering play.
        if (comparisonKinds.count(actionId)) {
            EXPECT_GT(row.at("maxvalue").asInt(), 0) << "condition " << tcid;
        }
    }
    // The opposite direction of the check above: each task must be named by some condition. The
    // ids sit in a set, so a task with several conditions still counts as 1.
    for (const auto& entry : tasks) {
        EXPECT_EQ(tasksWithConditions.count(entry.first), 1u) << "task " << entry.first;
    }
}

TEST_F(ShippedTaskData, EveryConditionGetsACountingObject) {
    engine::ScopedLogCapture log;
    launch(true);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    const ValueMap& conditions = model()->getTaskConfig()->at("conditioncfg").asMap();
    // Goes from the config rows to the live objects: the row's tid finds the task, and the table
    // key finds the condition inside it. A row dropped while the objects were built shows up as a
    // null here.
    for (const auto& [tcid, value] : conditions) {
        const int tid = value.asMap().at("tid").asInt();
        TaskObject* task = manager->getTaskObject(tid);
        ASSERT_NE(task, nullptr) << "task " << tid;
        EXPECT_NE(task->getConditionObject(tcid), nullptr) << "condition " << tcid;
    }
    EXPECT_FALSE(OZTimingTaskManager::sharedInstance()->getTimedTaskList().empty());
}

// The open-fishery achievements complete when the level rule opens the
// fishery during play, the way a player gets there.
TEST_F(ShippedTaskData, LevellingUpOpensFisheriesAndCompletesTheirAchievements) {
    launch(true);
    // Listening starts before play is entered, so a completion announced on entry is counted too.
    EventLog completions({OZEVENT_TASK_COMPLETE});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    DataEnvironment* player = DataEnvironment::sharedData();
    // Setting the level does not stand in for the fishery check, so both calls are made at each
    // step. Level 10 is passed on the way, and no particular completion is expected from it.
    for (int level : {5, 10, 25}) {
        player->setCurLevel(level);
        player->checkFisheryOpen();
    }
    std::vector<int> done;
    for (const ValueMap& event : completions.of(OZEVENT_TASK_COMPLETE)) {
        done.push_back(event.at("tid").asInt());
    }
    // 18 opens fishery 2 (level 5), 19 fishery 4 (level 25).
    EXPECT_NE(std::find(done.begin(), done.end(), 18), done.end());
    EXPECT_NE(std::find(done.begin(), done.end(), 19), done.end());
    // Finding the id shows that it completed; a count of exactly 1 also rules out a second
    // announcement at a later level.
    EXPECT_EQ(std::count(done.begin(), done.end(), 18), 1);
    EXPECT_EQ(std::count(done.begin(), done.end(), 19), 1);
}

// Gold bought in the store during play crosses the "hold gold" goals: each
// completes once, on the purchase that crossed it, and nothing bought is
// lost. Before, the 3,100 pack crashed the game and took the gold with it.
TEST_F(ShippedTaskData, PurchasesCrossingGoldGoalsCompleteThemOnce) {
    launch(true);
    EventLog completions({OZEVENT_TASK_COMPLETE});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    struct Purchase {
        const char* productId;
        int count;
        std::vector<int> completes;  // tasks completed by it, in order
    };
    const Purchase purchases[] = {
        {"com.fishing.glod4", 1, {15}},   // 300 + 3100: hold 3000
        {"com.fishing.glod5", 1, {}},     // past 10,000
        {"com.fishing.glod6", 28, {16}},  // past 1,000,000: hold 20000
        {"com.fishing.glod4", 1, {}},
    };
    const ValueMap& tasks = model()->getTaskConfig()->at("taskcfg").asMap();
    // Taken after entering play, so anything paid on entry is already part of the starting
    // balance.
    int expected = gold();
    for (const Purchase& purchase : purchases) {
        SCOPED_TRACE(std::string(purchase.productId) + " x" + std::to_string(purchase.count));
        // Cleared for each purchase, so that done lists only what this one completed.
        completions.clear();
        const AdsAndroid::Product* product = AdsAndroid::findProduct(purchase.productId);
        ASSERT_NE(product, nullptr);
        ASSERT_TRUE(AdsAndroid::creditPurchase(purchase.productId, purchase.count));
        expected += product->gold * purchase.count;
        std::vector<int> done;
        for (const ValueMap& event : completions.of(OZEVENT_TASK_COMPLETE)) {
            done.push_back(event.at("tid").asInt());
            // A completion pays its own reward on top of the pack. After the first purchase the
            // balance must be 300 + 3100 plus the award of task 15, and that sum is the start for
            // the next purchase.
            expected += tasks.at(event.at("tid").asString()).asMap().at("awardcoin").asInt();
        }
        EXPECT_EQ(done, purchase.completes);
        EXPECT_EQ(gold(), expected);
    }
    EXPECT_GE(gold(), 1000000);
}

// Fires every shipped task's completion through the real manager in play,
// from balances just short of each "hold gold" goal and from large ones, so
// that its reward crosses the others' thresholds: each task completes at
// most once and every gold piece paid belongs to a completion.
TEST_F(ShippedTaskData, EveryRewardCompletesEachTaskAtMostOnce) {
    model()->init();
    // Copies, not references: the loop below resets the model on each pass and still reads these
    // rows.
    const ValueMap tasks = model()->getTaskConfig()->at("taskcfg").asMap();
    const ValueMap conditions = model()->getTaskConfig()->at("conditioncfg").asMap();
    std::set<int> holdGoals;
    for (const auto& entry : conditions) {
        const int kind = entry.second.asMap().at("actionid").asInt();
        // Kind 2 is met at or above its goal and kind 6 below it, both on the coin balance, so
        // either goal is a threshold that a reward can cross.
        if (kind == 2 || kind == 6) holdGoals.insert(entry.second.asMap().at("maxvalue").asInt());
    }
    OZTaskDataModel::resetForTesting();

    for (const auto& [tidText, row] : tasks) {
        const int tid = Value::parseInt(tidText);
        const int award = row.asMap().at("awardcoin").asInt();
        std::set<int> balances = {5000, 1000000};
        // Starts where the reward lands exactly on the goal: with a goal of 3000 and an award of
        // 100 the balance is 2900. An award larger than the goal is held at 0, and the set drops
        // balances that coincide.
        for (int goal : holdGoals) balances.insert(std::max(0, goal - award));
        for (int balance : balances) {
            SCOPED_TRACE("task " + tidText + " from " + std::to_string(balance) + " gold");
            // Each pass starts from a new player. The pointer is dropped before its manager is
            // reset, and the stored settings are cleared before the player data is created again,
            // so no gold or task state carries over.
            manager = nullptr;
            OZTimingTaskManager::resetForTesting();
            OZTaskDataModel::resetForTesting();
            engine::SettingsStore::getInstance().clear();
            DataEnvironment::resetForTesting();
            DataEnvironment::sharedData();
            launch(true);
            EventLog completions({OZEVENT_TASK_COMPLETE});
            post(OZEVENT_GAME_ENTER_MAIN_VIEW);
            DataEnvironment::sharedData()->setCurGold(balance);
            // The balance and the number of completions are read at the same moment. Setting the
            // gold may already have completed a task, and that reward is then inside before and
            // must not be added again.
            const int before = gold();
            const size_t earlier = completions.of(OZEVENT_TASK_COMPLETE).size();

            TaskObject* task = manager->getTaskObject(tid);
            ASSERT_NE(task, nullptr);
            // A timed task takes part only while its countdown is open, so it is opened first.
            if (task->isTimed()) {
                post(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, payload({{"tid", tidText}}));
            }
            // Marks the conditions as finished directly, without playing the events that would
            // meet them. One notice, for the first condition, is then enough to complete the task.
            for (const auto& entry : task->getConditionObjects()) {
                entry.second->resetFinishedState(true);
            }
            if (!task->getConditionObjects().empty()) {
                post(OZEVENT_TASKCONDITION_COMPLETE,
                     payload({{"tid", tidText}, {"tcid", task->getConditionObjects()[0].first}}));
            }

            std::map<int, int> counts;
            int paid = 0;
            const std::vector<ValueMap> all = completions.of(OZEVENT_TASK_COMPLETE);
            for (size_t i = 0; i < all.size(); ++i) {
                const int done = all[i].at("tid").asInt();
                ++counts[done];
                // Repeats are counted over the whole pass, but only completions after the balance
                // was read add to paid.
                if (i >= earlier) {
                    paid += tasks.at(std::to_string(done)).asMap().at("awardcoin").asInt();
                }
            }
            // Indexing a missing task creates it with 0, so a task that never completed fails here
            // too.
            EXPECT_EQ(counts[tid], 1);
            for (const auto& [other, count] : counts) EXPECT_EQ(count, 1) << "task " << other;
            EXPECT_EQ(gold(), before + paid);
        }
    }
}

}  // namespace
}  // namespace coral::test
