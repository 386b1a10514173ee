#pragma once
// Turns the task data into TaskObjects (one per open task) and routes game
// events to them.
//
// Launch order: construct, init() (it listens for the data model's
// "OZEVENT_TASKDATA_INIT_COMPLETE"), then OZTaskDataModel::init(), on whose
// announcement the manager builds its event queues and task objects. For
// each event named in "TaskOperations.plist" it subscribes once and keeps
// the queue of tasks with a condition fed by it.
//
// Game events and condition notices count only during play (between
// "OZEVENT_GAME_ENTER_MAIN_VIEW" and "OZEVENT_EXIT_MAIN_GAMEVIEW"), except
// "OZEVENT_OPEN_ISLAND", which is posted from the fishery selection and
// reaches its conditions anywhere. Entering play completes every open
// ordinary task whose conditions are all met by then (met outside play, on
// the play-time timer, or in an earlier run). Timed-task countdowns open
// and close on "OZEVENT_BEGIN_TIMING_TASK" / "OZEVENT_STOP_TIMING_TASK" in
// and out of play. Lives for the whole run; its subscriptions end with it.
//
// Completions run one after another, never inside each other: a condition
// notice that arrives while a task completes (its reward crossed another
// task's threshold) is queued and handled once that completion is over, in
// the order the notices came. So a chain of rewards completes each task
// once, in order, and the stack stays as deep as for one completion.
// Main thread only.

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/Value.h"
#include "tasks/TaskObject.h"

class OZTaskManager : public engine::Ref {
  public:
    using EventQueue = engine::RefVector<TaskObject>;

    OZTaskManager() = default;

    /// Registers the condition kinds, clears the in-game flag and
    /// subscribes to the data model's announcement and to entering and
    /// leaving play.
    bool init();

    void startGame();
    void exitGame();
    bool isInGame() const { return _inGame; }

    /// Builds everything once the task data is ready.
    void createTaskDealQueue(engine::Ref* record);
    void createTaskEventListenerQueue();
    void registerTaskEventListener();
    void makeTaskObjList();
    /// The queue of the event bound to `actionId`, or null.
    EventQueue* getConditionEventQueueByActionId(int actionId);
    /// The condition records of task `tid`, in the task data's order.
    engine::ValueVector getTaskConditionByTid(int tid) const;

    void taskConditionUpdate(engine::Ref* record);
    void taskOneConditionComplete(engine::Ref* record);
    void timingTaskChooser(engine::Ref* record);
    void timingTaskCancel(engine::Ref* record);

    /// The task object of `tid`, or null (completed or unknown task).
    TaskObject* getTaskObject(int tid) const;
    /// The queue of an event name, or null.
    const EventQueue* getEventQueue(const std::string& eventName) const;
    /// The action ids bound to an event name (empty when none).
    const std::vector<std::string>& getActionIdsForEvent(const std::string& eventName) const;

  private:
    struct PendingCompletion {
        int tid = 0;
        std::string tcid;     // the condition that announced itself met
        bool settle = false;  // on entering play: complete when all are met
    };

    void completeMetTasks();
    /// Queues a completion check and, unless one is running further up the
    /// stack, runs every queued check in order.
    void requestCompletion(PendingCompletion completion);
    void runPendingCompletions();

    std::unordered_map<std::string, EventQueue> _eventQueues;
    engine::ValueMap _taskConfig;
    std::unordered_map<std::string, std::vector<std::string>> _actionIdsByEvent;
    std::map<int, engine::RefPtr<TaskObject>> _tasks;
    engine::RefPtr<engine::ValueObject> _taskData;
    bool _inGame = false;
    bool _built = false;
    std::deque<PendingCompletion> _pendingCompletions;
    bool _completing = false;  // runPendingCompletions() is on the stack
    // Last, so they end before the rest goes. The configured game events
    // have their own routes, so a data file naming one of the manager's own
    // events cannot replace those.
    engine::Connection _taskDataReady;
    engine::Connection _enteredPlay;
    engine::Connection _leftPlay;
    engine::Connection _timingTaskBegins;
    engine::Connection _timingTaskStops;
    engine::Connection _conditionMet;
    std::map<std::string, engine::Connection> _routes;
};
