/*
 * Posts game events to the task manager and follows them from the condition objects that count
 * progress to the task that completes, pays its gold, shows a notice and posts
 * OZEVENT_TASK_COMPLETE. Launching builds the objects from the model's records, and counting
 * catches and spending, as well as completing tasks, waits until play is entered. Conditions met
 * earlier, in the menus or in a former run, are settled at that moment. Ordinary tasks complete
 * once and are persisted, while timed ones start over and are not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TaskTestSupport.h"
#include "app/OZEvents.h"
#include "app/OZTopPopup.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tasks/TaskConditionBase.h"
#include "tasks/TaskObject.h"

namespace coral::test {
namespace {

using engine::Value;
using engine::ValueMap;

// Fixture tasks: 0 catch 3 clownfish (50 gold); 1 achievement "Big Spender",
// spend 100 (100 gold); 2 one rich net and two empty ones, two kinds on
// "OZEVENT_CATCH_FISH" (0 gold); 3 timed, 2 minnows in 90 s (30 gold);
// 4 achievement "Explorer", open fishery 2 (200 gold); 5 play 2 minutes
// (20 gold). A new player holds 300 gold.
class TaskManagerTest : public TaskSystemTest {
  protected:
    // Builds the payload of one net. The fish kinds are separated by commas, "-1" stands for an
    // empty net, and coin is what the catch was worth.
    static ValueMap net(const char* fish, const char* coin = "0") {
        return payload({{"fishid", fish}, {"paolevel", "1"}, {"coin", coin}});
    }
    // Gives null when the task is no longer open or the condition has no object, as happens for a
    // condition already finished when the task was built.
    TaskConditionBase* condition(int tid, const char* tcid) {
        TaskObject* task = manager->getTaskObject(tid);
        return task ? task->getConditionObject(tcid) : nullptr;
    }
    // Keeps the queue's order. An event without a queue and an empty queue both give an empty
    // list.
    std::vector<int> queueOf(const char* event) {
        std::vector<int> tids;
        if (const OZTaskManager::EventQueue* queue = manager->getEventQueue(event)) {
            for (TaskObject* task : *queue) tids.push_back(task->getTaskId());
        }
        return tids;
    }
    // Imitates a restart. The state has to be forced into the store before the model is reset,
    // because launch rebuilds everything from there. The manager pointer is cleared first, so that
    // nothing uses the old one in between.
    void relaunch() {
        model()->cacheDataForce();
        manager = nullptr;
        OZTaskDataModel::resetForTesting();
        launch();
    }
};

TEST_F(TaskManagerTest, BuildsOneObjectPerOpenTaskAndOneQueuePerEvent) {
    // Started before launch, which posts the event while it builds the objects.
    EventLog events({OZEVENT_TASKOBJECT_CREATE_COMPLETE});
    launch();
    EXPECT_EQ(events.of(OZEVENT_TASKOBJECT_CREATE_COMPLETE).size(), 1u);

    for (int tid = 0; tid <= 5; ++tid) EXPECT_NE(manager->getTaskObject(tid), nullptr) << tid;
    EXPECT_EQ(queueOf(OZEVENT_CATCH_FISH), (std::vector<int>{0, 2, 3}))
        << "a task with two kinds on one event is in its queue once";
    EXPECT_EQ(manager->getActionIdsForEvent(OZEVENT_CATCH_FISH),
              (std::vector<std::string>{"4", "8", "9"}));
    EXPECT_EQ(queueOf(OZEVENT_COIN_COST), (std::vector<int>{1}));
    EXPECT_EQ(queueOf(OZEVENT_OPEN_ISLAND), (std::vector<int>{4}));
    // Actions 8 and 9 share one event, so both ids must lead to the same queue and not to one
    // queue each.
    EXPECT_EQ(manager->getConditionEventQueueByActionId(8),
              manager->getConditionEventQueueByActionId(9));
    EXPECT_EQ(manager->getConditionEventQueueByActionId(42), nullptr);

    ASSERT_NE(condition(2, "2"), nullptr);
    // Condition 2 takes its action id from the configuration, and that id decides which kind of
    // condition object is built.
    EXPECT_EQ(condition(2, "2")->getActionId(), 8);
    EXPECT_EQ(condition(3, "4")->getTiming(), 90) << "a timed task's conditions know its timing";
    EXPECT_EQ(condition(0, "0")->getTiming(), 0);
}

TEST_F(TaskManagerTest, GameEventsCountOnlyDuringPlay) {
    launch();
    // The same payload is sent three times, before, during and after play. Just the middle one
    // counts, so progress ends at 30 and not at 60 or 90.
    const ValueMap spend = payload({{"coin", "30"}});
    post(OZEVENT_COIN_COST, spend);
    EXPECT_EQ(condition(1, "1")->getProgress(), 0) << "before play";

    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    post(OZEVENT_COIN_COST, spend);
    EXPECT_EQ(condition(1, "1")->getProgress(), 30);

    post(OZEVENT_EXIT_MAIN_GAMEVIEW);
    post(OZEVENT_COIN_COST, spend);
    EXPECT_EQ(condition(1, "1")->getProgress(), 30) << "after play";
}

TEST_F(TaskManagerTest, TwoKindsOnOneEventAreEachUpdatedOncePerEvent) {
    launch();
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);

    // An empty net concerns condition 3 and not condition 2, although both hear the event. If the
    // task were queued once per condition, this net would count twice.
    post(OZEVENT_CATCH_FISH, net("-1"));
    EXPECT_EQ(condition(2, "3")->getProgress(), 1) << "one empty net counts once";
    // A net worth 60 coins meets the rich-net condition and leaves the count of empty nets at 1.
    post(OZEVENT_CATCH_FISH, net("5", "60"));
    EXPECT_TRUE(condition(2, "2")->isFinished());
    EXPECT_EQ(condition(2, "3")->getProgress(), 1);
    EXPECT_TRUE(notices.empty()) << "one of two conditions is not enough";

    // The second empty net meets the last open condition, which completes the task.
    post(OZEVENT_CATCH_FISH, net("-1"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Task One rich net and two empty ones. +0 gold")
        << "no gold, but the notice still shows";
    EXPECT_EQ(gold(), 300);
}

TEST_F(TaskManagerTest, ACompletedTaskPaysPersistsAndAnnouncesOnce) {
    launch();
    EventLog events({OZEVENT_TASK_COMPLETE});
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);

    // Two fish of kind 3 make 2 of 3.
    post(OZEVENT_CATCH_FISH, net("3,3"));
    EXPECT_EQ(gold(), 300);
    // Kind 1 is ignored and one more of kind 3 reaches the goal, so the reward of 50 raises 300 to
    // 350.
    post(OZEVENT_CATCH_FISH, net("1,3"));
    EXPECT_EQ(gold(), 350);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].image, "Archivelogo.png");
    EXPECT_FALSE(notices[0].isFrame) << "a picture file, not a frame";
    EXPECT_EQ(notices[0].text, "Task Catch 3 clownfish. +50 gold");
    // Comparing the whole list checks the payload and also that the event came exactly once.
    EXPECT_EQ(events.of(OZEVENT_TASK_COMPLETE),
              (std::vector<ValueMap>{payload({{"tid", "0"}, {"tstate", "1"}})}));
    EXPECT_TRUE(manager->getTaskObject(0)->isDone());
    EXPECT_EQ(taskRecord("0").at("tstate").asString(), "1");

    // Later catches and stray notices change nothing.
    post(OZEVENT_CATCH_FISH, net("3,3,3"));
    // Repeats the notice that led to completion. A task that is done must not pay again for it.
    post(OZEVENT_TASKCONDITION_COMPLETE, payload({{"tid", "0"}, {"tcid", "0"}}));
    EXPECT_EQ(gold(), 350);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(events.of(OZEVENT_TASK_COMPLETE).size(), 1u);

    advance(5);
    // Six tasks give six flags. The next text has seven, because task 2 has two conditions.
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta100000");
    EXPECT_EQ(stored(taskKey::kCacheConditionState), "con1000000");
    // Progress stays at the goal of 3. The three fish caught after completion were not added.
    EXPECT_EQ(storedProgress().at(0), 3);

    relaunch();
    EXPECT_EQ(manager->getTaskObject(0), nullptr) << "a completed task is not built again";
    EXPECT_NE(manager->getTaskObject(1), nullptr);
}

TEST_F(TaskManagerTest, AnAchievementNoticeNamesTheTask) {
    launch();
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    // The event merely reports spending and takes no gold itself, so the balance becomes 300 + 100
    // = 400.
    post(OZEVENT_COIN_COST, payload({{"coin", "100"}}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Achievement Big Spender: +100 gold");
    EXPECT_EQ(gold(), 400);
}

TEST_F(TaskManagerTest, WithoutAHandlerTheNoticeSlidesInOnTheRunningScene) {
    // The popup is expected as a child of the running scene, so a scene must be running before the
    // notice is shown.
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    engine::Director::getInstance().mainLoop(0.0f);
    // Removes the handler that otherwise collects notices for the tests, so the notice goes to the
    // popup.
    TaskNotice::setHandler(nullptr);
    launch();
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    post(OZEVENT_COIN_COST, payload({{"coin", "100"}}));

    OZTopPopup* popup = OZTopPopup::sharedPopup();
    EXPECT_EQ(popup->getParent(), engine::Director::getInstance().getRunningScene());
    EXPECT_TRUE(popup->isBusy());
    EXPECT_EQ(popup->getTextLabel()->getString(), "Achievement Big Spender: +100 gold");
    EXPECT_TRUE(popup->getPictureSprite()->isVisible()) << "Archivelogo.png is a picture file";
}

TEST_F(TaskManagerTest, AFisheryOpenedOutsidePlayCompletesItsTaskOnEnteringPlay) {
    launch();
    EventLog events({OZEVENT_TASK_COMPLETE});
    // Condition 5 belongs to task 4. It is finished at once, but its task has to wait for play.
    post(OZEVENT_OPEN_ISLAND, payload({{"daoid", "2"}}));
    EXPECT_EQ(conditionRecord("5").at("finished").asString(), "1")
        << "heard on the selection screen";
    EXPECT_TRUE(notices.empty());

    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Achievement Explorer: +200 gold");
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(events.of(OZEVENT_TASK_COMPLETE),
              (std::vector<ValueMap>{payload({{"tid", "4"}, {"tstate", "1"}})}));

    // Entering play checks for met conditions again, so this second entry would pay 200 more if
    // the done task were not skipped.
    post(OZEVENT_EXIT_MAIN_GAMEVIEW);
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    EXPECT_EQ(notices.size(), 1u) << "paid once";
    EXPECT_EQ(gold(), 500);
}

TEST_F(TaskManagerTest, PlayTimeMetInTheMenusCompletesOnEnteringPlay) {
    launch();
    // Two minutes of play time are the goal, and time spent in the menus counts towards it.
    advance(120);
    EXPECT_TRUE(condition(5, "6")->isFinished());
    EXPECT_TRUE(notices.empty()) << "no completion outside play";

    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Task Play for 2 minutes. +20 gold");
    EXPECT_EQ(taskRecord("5").at("tstate").asString(), "1");
}

// A state in which a condition was met but its task not yet completed when the earlier run ended.
// withConditionObject tells whether building the task still creates an object for that condition.
struct EarlierRun {
    const char* name;
    const char* conditionStates;
    const char* conditionData;
    bool withConditionObject;
};

class TaskManagerEarlierRun : public TaskManagerTest,
                              public ::testing::WithParamInterface<EarlierRun> {};

TEST_P(TaskManagerEarlierRun, ConditionsMetInAnEarlierRunCompleteOnEnteringPlay) {
    auto& store = engine::SettingsStore::getInstance();
    // Six task flags and seven condition flags, matching the fixture. Task 1 is still open,
    // otherwise no object would be built for it.
    store.setStringForKey(taskKey::kCacheTaskState, "ta000000");
    store.setStringForKey(taskKey::kCacheConditionState, GetParam().conditionStates);
    store.setStringForKey(taskKey::kCacheConditionData, GetParam().conditionData);
    launch();
    ASSERT_NE(manager->getTaskObject(1), nullptr);
    // A condition whose flag is set gets no object. One that has merely reached its goal by
    // progress still does.
    EXPECT_EQ(manager->getTaskObject(1)->getConditionObjects().empty(),
              !GetParam().withConditionObject);

    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Achievement Big Spender: +100 gold");
    EXPECT_EQ(taskRecord("1").at("tstate").asString(), "1");
    EXPECT_TRUE(model()->isDirty()) << "the completion is persisted by the next write";
}

// The two rows reach the same state by different marks. In the first, the flag of condition 1 is
// set and the task has no condition objects left. In the second the flag is 0, and the saved
// progress of 100 out of 100 must be recognised as met.
INSTANTIATE_TEST_SUITE_P(
    Caches, TaskManagerEarlierRun,
    ::testing::Values(EarlierRun{"FinishedFlag", "con0100000", "1_100", false},
                      // Spending records its progress, not its flag.
                      EarlierRun{"ProgressAtTheGoal", "con0000000", "1_100", true}),
    [](const ::testing::TestParamInfo<EarlierRun>& testInfo) { return testInfo.param.name; });

TEST_F(TaskManagerTest, ATimedTaskCountsInItsCountdownAndRepeatsWithoutPersisting) {
    launch();
    EventLog events({OZEVENT_TASK_COMPLETE});
    // Kept through the whole test, which relies on a timed task reusing its condition object from
    // round to round.
    TaskConditionBase* minnows = condition(3, "4");

    post(OZEVENT_BEGIN_TIMING_TASK, payload({{"tid", "3"}}));
    EXPECT_TRUE(minnows->isCountDownRunning()) << "opened outside play as well";
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    post(OZEVENT_CATCH_FISH, net("1"));
    // Adds the second fish of kind 1 and so reaches the goal of 2. Kind 2 does not count, and 300
    // + 30 gives 330.
    post(OZEVENT_CATCH_FISH, net("1,2"));
    EXPECT_EQ(gold(), 330);
    // The state in the payload is "0", because a timed task stays open after completion.
    EXPECT_EQ(events.of(OZEVENT_TASK_COMPLETE),
              (std::vector<ValueMap>{payload({{"tid", "3"}, {"tstate", "0"}})}));
    EXPECT_EQ(minnows->getProgress(), 0) << "reset for the next round";
    EXPECT_EQ(manager->getTaskObject(3)->getTaskState(), 0);
    EXPECT_FALSE(model()->isDirty()) << "a timed completion is not persisted";

    // No stop event has been posted, so the countdown is still open and two more minnows complete
    // a second round.
    post(OZEVENT_CATCH_FISH, net("1,1"));
    EXPECT_EQ(gold(), 360) << "a timed task can be earned again";

    post(OZEVENT_STOP_TIMING_TASK, payload({{"tid", "3"}, {"succ", "false"}}));
    EXPECT_FALSE(minnows->isCountDownRunning());
    post(OZEVENT_CATCH_FISH, net("1"));
    EXPECT_EQ(minnows->getProgress(), 0) << "closed after the countdown";
}

TEST_F(TaskManagerTest, NoticesForUnknownTasksAreIgnored) {
    launch();
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    // The notices carry an id with no task, then no id at all. Both lookups have to end without
    // effect.
    post(OZEVENT_TASKCONDITION_COMPLETE, payload({{"tid", "99"}, {"tcid", "0"}}));
    post(OZEVENT_TASKCONDITION_COMPLETE, payload({{"tcid", "0"}}));
    post(OZEVENT_BEGIN_TIMING_TASK, payload({{"tid", "99"}}));
    post(OZEVENT_CATCH_FISH);  // no payload at all
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(gold(), 300);
}

TEST_F(TaskManagerTest, ATaskObjectSkipsKindsThatAreNotRegistered) {
    launch();
    // Declared as a value and not as a reference, so the changed action id below stays out of the
    // model's own record.
    ValueMap record = taskRecord("2");
    record["taskcfg"].asMap()["conditioncfg"].asMap()["2"].asMap()["actionid"] = Value("99");
    auto task = engine::makeRef<TaskObject>();

    engine::ScopedLogCapture log;
    // An unregistered kind does not make init fail. The condition is logged and left without an
    // object, and its configuration can still be looked up.
    ASSERT_TRUE(task->initWithConditionAndTaskInfo(manager->getTaskConditionByTid(2), &record));
    EXPECT_EQ(task->getTaskConditionCfgByTcid("3").at("actionid").asString(), "9");
    EXPECT_EQ(task->getConditionObject("2"), nullptr);
    EXPECT_NE(task->getConditionObject("3"), nullptr);
    EXPECT_TRUE(log.contains("TaskCondition99"));

    // With its other condition finished the task has no condition objects
    // left, yet the unknown one can never be met: not done.
    engine::ValueVector records = manager->getTaskConditionByTid(2);
    for (Value& r : records) {
        // Marks the known condition as finished in this local list, so that no object is built for
        // it either.
        if (r.asMap().at("tcid").asString() == "3") r.asMap()["finished"] = Value("1");
    }
    auto stuck = engine::makeRef<TaskObject>();
    ASSERT_TRUE(stuck->initWithConditionAndTaskInfo(records, &record));
    EXPECT_TRUE(stuck->getConditionObjects().empty());
    // An empty list of condition objects therefore does not prove that a task is done. A condition
    // that could not be built has to be told apart from one that is finished.
    EXPECT_FALSE(stuck->allConditionsMet());

    auto orphan = engine::makeRef<TaskObject>();
    EXPECT_FALSE(orphan->initWithConditionAndTaskInfo({}, nullptr));
    // Just the null record raised a notice. The unregistered kind before it went to the log.
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].rfind("Classes/TaskObject function:initTaskObj line:", 0), 0u);
}

}  // namespace
}  // namespace coral::test
