// The task files the game ships, read through the task system itself.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TaskTestSupport.h"
#include "app/OZEvents.h"
#include "engine/Log.h"
#include "tasks/TaskObject.h"

namespace coral::test {
namespace {

using engine::Value;
using engine::ValueMap;

std::vector<int> sortedIds(const ValueMap& rows) {
    std::set<int> ids;
    for (const auto& entry : rows) ids.insert(Value::parseInt(entry.first));
    return {ids.begin(), ids.end()};
}

std::vector<int> upTo(size_t n) {
    std::vector<int> ids;
    for (size_t i = 0; i < n; ++i) ids.push_back(static_cast<int>(i));
    return ids;
}

class ShippedTaskData : public TaskSystemTest {
  protected:
    void SetUp() override {
        TaskSystemTest::SetUp();
        OZTaskDataModel::setTaskFiles("", "", "");  // the shipped names, from the resources
    }
};

TEST_F(ShippedTaskData, FilesAreConsistent) {
    engine::ScopedLogCapture log;
    model()->init();
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    const ValueMap& config = *model()->getTaskConfig();
    const ValueMap& tasks = config.at("taskcfg").asMap();
    const ValueMap& conditions = config.at("conditioncfg").asMap();
    const ValueMap& actions = config.at("actioncfg").asMap();
    ASSERT_FALSE(tasks.empty());
    ASSERT_FALSE(conditions.empty());

    EXPECT_EQ(sortedIds(tasks), upTo(tasks.size())) << "task ids are the flag indexes";
    EXPECT_EQ(sortedIds(conditions), upTo(conditions.size())) << "condition ids likewise";

    const std::set<std::string> events = {
        OZEVENT_LEVEL_UP,       OZEVENT_COIN_ADD,
        OZEVENT_ACCOUNT_CHANGE, OZEVENT_COIN_COST,
        OZEVENT_OPEN_ISLAND,    OZEVENT_CATCH_FISH,
        OZEVENT_TASK_COMPLETE,  OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER};
    const std::set<std::string> comparisonKinds = {"1", "2", "6", "7", "10"};
    std::set<std::string> tasksWithConditions;
    for (const auto& [tcid, value] : conditions) {
        const ValueMap& row = value.asMap();
        const std::string tid = std::to_string(row.at("tid").asInt());
        EXPECT_TRUE(tasks.contains(tid)) << "condition " << tcid << " names task " << tid;
        tasksWithConditions.insert(tid);
        const std::string actionId = std::to_string(row.at("actionid").asInt());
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
    for (const auto& entry : tasks) {
        EXPECT_EQ(tasksWithConditions.count(entry.first), 1u) << "task " << entry.first;
    }
}

TEST_F(ShippedTaskData, EveryConditionGetsACountingObject) {
    engine::ScopedLogCapture log;
    launch(true);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    const ValueMap& conditions = model()->getTaskConfig()->at("conditioncfg").asMap();
    for (const auto& [tcid, value] : conditions) {
        const int tid = value.asMap().at("tid").asInt();
        TaskObject* task = manager->getTaskObject(tid);
        ASSERT_NE(task, nullptr) << "task " << tid;
        EXPECT_NE(task->getConditionObject(tcid), nullptr) << "condition " << tcid;
    }
    EXPECT_FALSE(OZTimingTaskManager::sharedInstance()->getTimedTaskList().empty());
}

}  // namespace
}  // namespace coral::test
