// Completing a task while its own reward and announcement post the events
// its conditions (and other tasks' conditions) listen to: every task
// completes at most once, chains complete in order without nesting, and a
// completion reaches the disk in the same flush as its gold.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TaskTestSupport.h"
#include "app/OZEvents.h"
#include "engine/Plist.h"
#include "tasks/TaskConditionBase.h"
#include "tasks/TaskObject.h"

namespace coral::test {
namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

struct TaskRow {
    int tid;
    int award;
    int timing;
};
struct ConditionRow {
    int tid;
    int actionId;
    int target;
    int goal;
};

/// Task files written from small tables into a scratch folder.
class TaskFileWriter {
  public:
    explicit TaskFileWriter(const std::string& name) : _dir(makeScratchDir(name)) {}

    void write(const std::vector<TaskRow>& tasks, const std::vector<ConditionRow>& conditions) {
        ValueVector taskRows;
        for (const TaskRow& task : tasks) {
            const std::string name = "Task " + std::to_string(task.tid);
            taskRows.push_back(Value(ValueMap{{"tid", Value(task.tid)},
                                              {"taskname", Value(name)},
                                              {"tasktip", Value(name)},
                                              {"taskicon", Value("\"\"")},
                                              {"awardcoin", Value(task.award)},
                                              {"isachieve", Value(0)},
                                              {"timing", Value(task.timing)}}));
        }
        ValueVector conditionRows;
        int tcid = 0;
        for (const ConditionRow& condition : conditions) {
            conditionRows.push_back(Value(ValueMap{{"tcid", Value(tcid++)},
                                                   {"tid", Value(condition.tid)},
                                                   {"actionid", Value(condition.actionId)},
                                                   {"aoid", Value(condition.target)},
                                                   {"maxvalue", Value(condition.goal)},
                                                   {"series", Value(0)},
                                                   {"depend", Value(0)},
                                                   {"net", Value(0)}}));
        }
        ASSERT_TRUE(engine::plist::writeFile(path("TaskConfig.plist"), Value(taskRows)));
        ASSERT_TRUE(engine::plist::writeFile(path("TaskConditions.plist"), Value(conditionRows)));
        OZTaskDataModel::setTaskFiles(path("TaskConfig.plist"), path("TaskConditions.plist"),
                                      fixturePath("tasks/TaskOperations.plist"));
    }

  private:
    std::string path(const std::string& file) const { return _dir + "/" + file; }
    std::string _dir;
};

class TaskCompletionTest : public TaskSystemTest {
  protected:
    /// Launches on the tables and enters play, counting completions.
    void launchInPlay(const std::vector<TaskRow>& tasks,
                      const std::vector<ConditionRow>& conditions) {
        TaskFileWriter files(::testing::UnitTest::GetInstance()->current_test_info()->name());
        files.write(tasks, conditions);
        launch(true);
        _completions = std::make_unique<EventLog>(std::vector<std::string>{OZEVENT_TASK_COMPLETE});
        post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    }
    std::map<int, int> completionsByTask() const {
        std::map<int, int> counts;
        for (const ValueMap& event : _completions->of(OZEVENT_TASK_COMPLETE)) {
            ++counts[event.at("tid").asInt()];
        }
        return counts;
    }
    std::vector<int> completionOrder() const {
        std::vector<int> order;
        for (const ValueMap& event : _completions->of(OZEVENT_TASK_COMPLETE)) {
            order.push_back(event.at("tid").asInt());
        }
        return order;
    }
    static void setGold(int value) { DataEnvironment::sharedData()->setCurGold(value); }
    static void shot(int cost) {
        DataEnvironment::sharedData()->setCoinCost(cost);
        setGold(gold() - cost);
    }

    std::unique_ptr<EventLog> _completions;
};

// Each case: a task whose reward posts the very event its condition is fed
// by, and the gold at which it is met. Before, each one announced again
// from inside its own payment (a stack overflow, or payments until the
// balance left the goal).
struct ReentryCase {
    const char* name;
    std::vector<TaskRow> tasks;
    std::vector<ConditionRow> conditions;
    int startGold;
    bool openCountdownOfTask0;
    int expectedGold;
};

class TaskCompletionReentry : public TaskCompletionTest,
                              public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(TaskCompletionReentry, CompletesOncePaysOnce) {
    const ReentryCase& c = GetParam();
    launchInPlay(c.tasks, c.conditions);
    if (c.openCountdownOfTask0) post(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, payload({{"tid", "0"}}));
    setGold(c.startGold);
    shot(1);  // the first shot of a session that starts above the goal
    EXPECT_EQ(completionsByTask(), (std::map<int, int>{{0, 1}}));
    EXPECT_EQ(gold(), c.expectedGold);
    EXPECT_EQ(notices.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TaskCompletionReentry,
    ::testing::Values(
        // Hold 3000 gold, 300 gold reward: the reward's coin event is held.
        ReentryCase{"HoldGold", {{0, 300, 0}}, {{0, 2, -1, 3000}}, 3500, false, 3499 + 300},
        // Below 1000 gold, 100 reward: 600 is still below, and again.
        ReentryCase{"BalanceBelow", {{0, 100, 0}}, {{0, 6, -1, 1000}}, 500, false, 499 + 100},
        // A timed "hold 3000" keeps its handler after completing.
        ReentryCase{"TimedHoldGold", {{0, 50, 90}}, {{0, 2, -1, 3000}}, 3500, true, 3499 + 50}),
    [](const ::testing::TestParamInfo<ReentryCase>& testInfo) { return testInfo.param.name; });

TEST_F(TaskCompletionTest, ATimedCompleteTasksConditionDoesNotCountItsOwnCompletion) {
    // 0: timed, complete any one task; 1: hold 1000 gold.
    launchInPlay({{0, 40, 90}, {1, 10, 0}}, {{0, 5, -1, 1}, {1, 2, -1, 1000}});
    post(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, payload({{"tid", "0"}}));
    setGold(1000);
    EXPECT_EQ(completionOrder(), (std::vector<int>{1, 0}));
    EXPECT_EQ(gold(), 1000 + 10 + 40);
}

TEST_F(TaskCompletionTest, AChainOfRewardsCompletesEachTaskOnceInOrderWithoutNesting) {
    // Task i holds 1000 + 10·i gold and pays 10: each reward crosses the
    // next threshold.
    constexpr int kChain = 64;
    std::vector<TaskRow> tasks;
    std::vector<ConditionRow> conditions;
    for (int i = 0; i < kChain; ++i) {
        tasks.push_back({i, 10, 0});
        conditions.push_back({i, 2, -1, 1000 + 10 * i});
    }
    launchInPlay(tasks, conditions);

    // The stack depth at each announcement: a completion nested in the one
    // before would sit deeper by its whole call chain.
    std::vector<const char*> frames;
    engine::Connection depths =
        OZEventBus::addEventListener(OZEVENT_TASK_COMPLETE, [&frames](engine::Ref*) {
            frames.push_back(static_cast<const char*>(__builtin_frame_address(0)));
        });
    setGold(1000);
    depths.disconnect();

    std::vector<int> expected;
    for (int i = 0; i < kChain; ++i) expected.push_back(i);
    EXPECT_EQ(completionOrder(), expected);
    EXPECT_EQ(gold(), 1000 + 10 * kChain);
    ASSERT_EQ(frames.size(), static_cast<size_t>(kChain));
    const auto [lowest, highest] = std::minmax_element(frames.begin(), frames.end());
    EXPECT_LT(*highest - *lowest, 4096) << "completions nest inside each other";
}

TEST_F(TaskCompletionTest, ATaskThatCompletesIsDetachedFromItsConditions) {
    launchInPlay({{0, 300, 0}}, {{0, 2, -1, 3000}});
    setGold(3000);
    TaskObject* task = manager->getTaskObject(0);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->isDone());
    for (const auto& entry : task->getConditionObjects()) {
        EXPECT_FALSE(entry.second->hasHandler()) << "condition " << entry.first;
    }
    // A stray notice and later gold change nothing.
    post(OZEVENT_TASKCONDITION_COMPLETE, payload({{"tid", "0"}, {"tcid", "0"}}));
    setGold(5000);
    EXPECT_EQ(completionsByTask(), (std::map<int, int>{{0, 1}}));
}

TEST_F(TaskCompletionTest, TheCompletionIsOnDiskWithItsGoldBeforeThePeriodicWrite) {
    // 0: spend 5 (pays 100); 1: spend 5 (pays nothing).
    launchInPlay({{0, 100, 0}, {1, 0, 0}}, {{0, 3, -1, 5}, {1, 3, -1, 5}});
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.flush();
    shot(5);
    ASSERT_EQ(completionOrder(), (std::vector<int>{0, 1}));
    // No 5 s write has run: what the file holds came with the flushes of
    // the completions themselves.
    store.reload();
    // The shot's own charge waits for the next save, as it always has.
    EXPECT_EQ(store.getIntegerForKey("K_USER_GOLD"), 300 + 100);
    EXPECT_EQ(store.getStringForKey(taskKey::kCacheTaskState), "ta11");
}

}  // namespace
}  // namespace coral::test
