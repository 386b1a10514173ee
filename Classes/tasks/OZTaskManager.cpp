/*
 * Routes game events to the tasks waiting for them and completes tasks whose conditions are met.
 * init() subscribes to the start-up and play events; when the data model reports its data ready,
 * an index from action to event to waiting tasks is built. An event then passes through
 * taskConditionUpdate() to the queued tasks, and a condition-met notice returns through
 * taskOneConditionComplete() into a list of completions worked off one by one. _inGame gates this
 * flow, and startGame() catches up on what was met outside play.
 */
#include "tasks/OZTaskManager.h"

#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "engine/Log.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskKeys.h"
#include "tasks/TaskConditionRegistry.h"
#include "tasks/TaskObject.h"

using engine::Value;
using engine::ValueMap;

// Has to run before OZTaskDataModel::init(), which posts the ready event once; a manager
// subscribing after that would build no tasks.
bool OZTaskManager::init() {
    registerTaskConditionKinds();
    _eventQueues.clear();
    _taskConfig.clear();
    _actionIdsByEvent.clear();
    _tasks.clear();
    _inGame = false;
    _taskDataReady =
        OZEventBus::addEventListener(OZEVENT_TASKDATA_INIT_COMPLETE,
                                     [this](engine::Ref* record) { createTaskDealQueue(record); });
    _enteredPlay = OZEventBus::addEventListener(OZEVENT_GAME_ENTER_MAIN_VIEW,
                                                [this](engine::Ref*) { startGame(); });
    _leftPlay = OZEventBus::addEventListener(OZEVENT_EXIT_MAIN_GAMEVIEW,
                                             [this](engine::Ref*) { exitGame(); });
    return true;
}

void OZTaskManager::startGame() {
    // Set before settling, because runPendingCompletions() discards its list while this is false.
    _inGame = true;
    completeMetTasks();
}

void OZTaskManager::exitGame() {
    _inGame = false;
}

// Conditions can be met where no notice is heard (outside play, on the
// play-time timer, in an earlier run); entering play settles those tasks.
void OZTaskManager::completeMetTasks() {
    // The ids are copied first, so listeners of a completion that change _tasks cannot disturb the
    // walk.
    std::vector<int> tids;
    for (const auto& entry : _tasks) tids.push_back(entry.first);
    for (int tid : tids) requestCompletion({tid, std::string(), true});
}

// Keeps completions from nesting. If completing task 2 meets a condition of task 5, the new
// request is just appended, and the loop already running takes it up after task 2 is finished.
void OZTaskManager::requestCompletion(PendingCompletion completion) {
    _pendingCompletions.push_back(std::move(completion));
    if (!_completing) runPendingCompletions();
}

void OZTaskManager::runPendingCompletions() {
    // Keeps the manager alive if a completion's listener drops the last other reference, as
    // members are still used after the call.
    engine::RefPtr<OZTaskManager> self(this);
    _completing = true;
    while (!_pendingCompletions.empty()) {
        const PendingCompletion next = std::move(_pendingCompletions.front());
        _pendingCompletions.pop_front();
        // A completion's listeners may leave play: the rest waits for the
        // next entry, which settles met tasks.
        if (!_inGame) {
            _pendingCompletions.clear();
            break;
        }
        engine::RefPtr<TaskObject> task(getTaskObject(next.tid));
        if (!task) continue;
        // A settle request is judged by the task's state now and not when it was queued, because
        // an earlier completion may have changed it. Timed tasks are not settled this way.
        if (!next.settle) {
            task->conditionComplete(next.tcid);
        } else if (!task->isTimed() && !task->isDone() && task->getTaskState() != 1 &&
                   task->allConditionsMet()) {
            task->completeTask();
        }
    }
    _completing = false;
}

void OZTaskManager::createTaskDealQueue(engine::Ref*) {
    _taskDataReady.disconnect();
    if (_built) return;
    OZTaskDataModel* model = OZTaskDataModel::sharedInstance();
    const ValueMap* config = model->getTaskConfig();
    if (!config) return;
    _built = true;
    _taskConfig = *config;
    // The queues must exist before makeTaskObjList() runs: it looks them up for each condition and
    // leaves a condition without a queue unconnected.
    createTaskEventListenerQueue();
    _taskData = model->getData();
    registerTaskEventListener();
    makeTaskObjList();
    _timingTaskBegins = OZEventBus::addEventListener(
        OZEVENT_BEGIN_TIMING_TASK, [this](engine::Ref* record) { timingTaskChooser(record); });
    _timingTaskStops = OZEventBus::addEventListener(
        OZEVENT_STOP_TIMING_TASK, [this](engine::Ref* record) { timingTaskCancel(record); });
    OZEventBus::dispatchEvent(OZEVENT_TASKOBJECT_CREATE_COMPLETE);
}

void OZTaskManager::createTaskEventListenerQueue() {
    for (const auto& entry : _taskConfig.at(taskKey::kActionCfg).asMap()) {
        const ValueMap& row = entry.second.asMap();
        const std::string event = row.at(taskKey::kActionEvent).asString();
        const std::string actionId = row.at(taskKey::kActionId).asString();
        // Several actions may share one event. Actions 1 and 4 on the same event give one queue
        // and one id list holding both.
        auto found = _actionIdsByEvent.find(event);
        if (found != _actionIdsByEvent.end()) {
            found->second.push_back(actionId);
        } else {
            _eventQueues[event];
            _actionIdsByEvent[event] = {actionId};
        }
    }
}

void OZTaskManager::registerTaskEventListener() {
    for (const auto& entry : _taskConfig.at(taskKey::kActionCfg).asMap()) {
        const std::string event = entry.second.asMap().at(taskKey::kActionEvent).asString();
        if (event.empty()) continue;
        // One route per event: a second action id on the same event takes
        // the route's place in the order, as a first one would.
        _routes[event] = OZEventBus::addEventListener(
            event, [this](engine::Ref* record) { taskConditionUpdate(record); });
    }
    _conditionMet = OZEventBus::addEventListener(
        OZEVENT_TASKCONDITION_COMPLETE,
        [this](engine::Ref* record) { taskOneConditionComplete(record); });
}

void OZTaskManager::makeTaskObjList() {
    if (!_taskData) return;
    const ValueMap& tasks = _taskData->getValue().asMap().at(taskKey::kTaskList).asMap();
    for (const auto& [tid, value] : tasks) {
        const ValueMap& record = value.asMap();
        // A task already complete gets no TaskObject, so later events and completion requests pass
        // it by.
        if (record.at(taskKey::kTstate).asInt() == 1) continue;
        const int id = Value::parseInt(tid);
        auto task = engine::makeRef<TaskObject>();
        if (!task->initWithConditionAndTaskInfo(getTaskConditionByTid(id), &record)) continue;
        const ValueMap& rows =
            record.at(taskKey::kTaskCfg).asMap().at(taskKey::kConditionCfg).asMap();
        for (const auto& row : rows) {
            EventQueue* queue =
                getConditionEventQueueByActionId(row.second.asMap().at(taskKey::kActionId).asInt());
            // A task with two conditions on the same event is queued once. One update call carries
            // all action ids of the event, so a second entry would hand the task the same notice
            // twice.
            if (queue && !queue->contains(task.get())) queue->pushBack(task.get());
        }
        _tasks[id] = task;
    }
}

OZTaskManager::EventQueue* OZTaskManager::getConditionEventQueueByActionId(int actionId) {
    // Goes from action id to row and from row to event name; an id without a row gives null.
    const Value* row = _taskConfig.at(taskKey::kActionCfg).asMap().find(std::to_string(actionId));
    if (!row) return nullptr;
    auto found = _eventQueues.find(row->asMap().at(taskKey::kActionEvent).asString());
    return found == _eventQueues.end() ? nullptr : &found->second;
}

engine::ValueVector OZTaskManager::getTaskConditionByTid(int tid) const {
    engine::ValueVector records;
    if (!_taskData) return records;
    for (const auto& entry : _taskData->getValue().asMap().at(taskKey::kConditions).asMap()) {
        if (entry.second.asMap().at(taskKey::kTid).asInt() == tid) records.push_back(entry.second);
    }
    return records;
}

// A condition met by an island event outside play does not complete its task at once, since
// taskOneConditionComplete() ignores the notice then; the next startGame() settles it.
void OZTaskManager::taskConditionUpdate(engine::Ref* record) {
    const std::string event = OZEventBus::nameOf(record);
    // The fishery selection, where islands open, is outside play.
    if (!_inGame && event != OZEVENT_OPEN_ISLAND) return;
    if (event.empty()) return;
    auto queue = _eventQueues.find(event);
    if (queue == _eventQueues.end()) return;
    // Payload, ids and task list are copies, so the queue may change during an update without
    // upsetting the loop.
    const ValueMap payload = OZEventBus::payloadOf(record);
    const std::vector<std::string> actionIds = _actionIdsByEvent[event];
    for (TaskObject* task : queue->second.snapshot()) {
        task->updateConditionWithParamAndActionids(payload, actionIds);
    }
}

void OZTaskManager::taskOneConditionComplete(engine::Ref* record) {
    if (!_inGame) return;
    const ValueMap& payload = OZEventBus::payloadOf(record);
    const Value* tid = payload.find(ozkey::kTid);
    if (!tid) return;
    const Value* tcid = payload.find(ozkey::kTcid);
    if (!tcid || !getTaskObject(tid->asInt())) return;
    requestCompletion({tid->asInt(), tcid->asString(), false});
}

// Unlike the handlers above, this one and timingTaskCancel() also work outside play.
void OZTaskManager::timingTaskChooser(engine::Ref* record) {
    const Value* tid = OZEventBus::payloadOf(record).find(ozkey::kTid);
    if (!tid) return;
    if (TaskObject* task = getTaskObject(tid->asInt())) task->dealTimingTask(true);
}

void OZTaskManager::timingTaskCancel(engine::Ref* record) {
    const Value* tid = OZEventBus::payloadOf(record).find(ozkey::kTid);
    if (!tid) return;
    if (TaskObject* task = getTaskObject(tid->asInt())) task->dealTimingTask(false);
}

TaskObject* OZTaskManager::getTaskObject(int tid) const {
    auto found = _tasks.find(tid);
    return found == _tasks.end() ? nullptr : found->second.get();
}

const OZTaskManager::EventQueue* OZTaskManager::getEventQueue(const std::string& eventName) const {
    auto found = _eventQueues.find(eventName);
    return found == _eventQueues.end() ? nullptr : &found->second;
}

const std::vector<std::string>& OZTaskManager::getActionIdsForEvent(
    const std::string& eventName) const {
    // Lets unknown events return a reference that stays valid after the call.
    static const std::vector<std::string> none;
    auto found = _actionIdsByEvent.find(eventName);
    return found == _actionIdsByEvent.end() ? none : found->second;
}
