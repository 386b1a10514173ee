/*
 * Runs one task from its stored records to its reward. Building turns the unfinished condition
 * records into objects; event payloads then reach those whose action id matches. When a condition
 * reports back, conditionComplete() checks them all and completeTask() writes the state, pays and
 * announces. Payment and announcement can post events that lead back here, so _done and
 * _completing are set before them and tested on entry.
 */
#include "tasks/TaskObject.h"

#include "app/DataEnvironment.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZUtils.h"
#include "engine/Log.h"
#include "tasks/OZTaskAssert.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskKeys.h"
#include "tasks/TaskConditionBase.h"
#include "tasks/TaskNotice.h"

using engine::Value;
using engine::ValueMap;

namespace {
constexpr const char* kSource = "Classes/TaskObject";
constexpr const char* kNoticeImage = "Archivelogo.png";
}  // namespace

// Both arguments are copied, so the caller's data may change or go away afterwards. A null task
// record is remembered in a flag, because the empty map stored for it would look like a record
// without fields.
bool TaskObject::initWithConditionAndTaskInfo(const engine::ValueVector& conditionRecords,
                                              const ValueMap* taskRecord) {
    _done = false;
    _conditionRecords = conditionRecords;
    _hasTaskRecord = taskRecord != nullptr;
    _taskRecord = taskRecord ? *taskRecord : ValueMap();
    return initTaskObj();
}

bool TaskObject::initTaskObj() {
    if (!_hasTaskRecord) {
        OZTaskAssert::raise(kSource, "initTaskObj", __LINE__);
        return false;
    }
    _taskId = _taskRecord.at(taskKey::kTid).asInt();
    _taskState = _taskRecord.at(taskKey::kTstate).asInt();
    const ValueMap& base =
        _taskRecord.at(taskKey::kTaskCfg).asMap().at(taskKey::kTaskBaseCfg).asMap();
    _taskName = base.at(taskKey::kTaskName).asString();
    _taskTip = base.at(taskKey::kTaskTip).asString();
    _awardGold = base.at(taskKey::kAwardCoin).asInt();
    _achievement = base.at(taskKey::kIsAchieve).asInt();
    _timing = base.at(taskKey::kTiming).asInt();
    _conditionObjects.clear();
    _unbuiltConditions = false;
    // A task in any other state gets no condition objects, so events have nothing to reach and
    // conditionComplete() returns early.
    if (_taskState == 0) makeConditionObjectList();
    return true;
}

void TaskObject::makeConditionObjectList() {
    for (const Value& value : _conditionRecords) {
        const ValueMap& record = value.asMap();
        // A condition finished earlier needs no object; allConditionsMet() counts it as met simply
        // because it is not in the list.
        if (record.at(taskKey::kFinished).asInt() == 1) continue;
        const std::string tcid = record.at(taskKey::kTcid).asString();
        const ValueMap& row = getTaskConditionCfgByTcid(tcid);
        // The row's action id picks the class: 6 gives "TaskCondition6".
        const std::string className =
            "TaskCondition" + std::to_string(row.at(taskKey::kActionId).asInt());
        engine::RefPtr<TaskConditionBase> condition = TaskConditionBase::CreateObject(className);
        if (!condition) {
            engine::logError("task %d: condition %s has no kind %s; it is skipped", _taskId,
                             tcid.c_str(), className.c_str());
            // Nothing can ever meet it, so the task must not pass for done.
            _unbuiltConditions = true;
            continue;
        }
        condition->initConditionWithInfoAndConfig(record, row);
        // This has to follow the initialization, which sets the timing back to 0.
        if (_timing > 0) condition->setTiming(_timing);
        _conditionObjects.emplace_back(tcid, condition);
    }
}

const ValueMap& TaskObject::getTaskConditionCfgByTcid(const std::string& tcid) const {
    return _taskRecord.at(taskKey::kTaskCfg)
        .asMap()
        .at(taskKey::kConditionCfg)
        .asMap()
        .at(tcid)
        .asMap();
}

// The pointer is borrowed from the list, so a caller that keeps it must take its own reference.
TaskConditionBase* TaskObject::getConditionObject(const std::string& tcid) const {
    for (const auto& [id, condition] : _conditionObjects) {
        if (id == tcid) return condition.get();
    }
    return nullptr;
}

void TaskObject::updateConditionWithParamAndActionids(const ValueMap& payload,
                                                      const std::vector<std::string>& actionIds) {
    if (_done) return;
    // A handler can complete the task in the middle of the loop, and listeners may then drop their
    // references to it; this one keeps the task alive until the loop ends.
    engine::RefPtr<TaskObject> self(this);
    // The list never changes after building; the copy keeps the objects
    // alive however the handlers' nested events unfold.
    const ConditionObjects conditions = _conditionObjects;
    for (const auto& entry : conditions) {
        TaskConditionBase* condition = entry.second.get();
        for (const std::string& actionId : actionIds) {
            if (Value::parseInt(actionId) == condition->getActionId()) {
                condition->updateData(payload);
                // Stopping at the first match feeds a condition once even if its id is listed
                // twice, as in "6", "8", "6".
                break;
            }
        }
    }
}

void TaskObject::conditionComplete(const std::string& tcid) {
    if (tcid.empty() || _taskState == 1 || _done || _completing || _conditionObjects.empty()) {
        return;
    }
    // A condition id that belongs to another task, or to a condition finished before loading, is
    // not in the list and is ignored.
    if (!getConditionObject(tcid)) return;
    if (!allConditionsMet()) return;
    completeTask();
}

// With three configured conditions, one of them finished before loading, the two remaining objects
// decide. Conditions are asked through check(), so the order in which they were met does not
// matter.
bool TaskObject::allConditionsMet() {
    if (_taskRecord.at(taskKey::kTaskCfg).asMap().at(taskKey::kConditionCfg).asMap().empty()) {
        return false;  // a task without conditions is a data error, never met
    }
    if (_unbuiltConditions) return false;
    for (const auto& entry : _conditionObjects) {
        if (!entry.second->check()) return false;
    }
    return true;
}

// The steps depend on their order: guard flags, task data, reward, reset of a timed task,
// announcement. _completing covers all of them, and for a timed task it is the only guard, since
// _done stays false.
void TaskObject::completeTask() {
    if (_done || _completing) return;
    engine::RefPtr<TaskObject> self(this);
    _completing = true;
    const bool ordinary = _timing <= 0;
    if (ordinary) {
        // Done and deaf before anything is paid: the reward's own coin
        // events reach this task's conditions again.
        _done = true;
        _taskState = 1;
        for (const auto& entry : _conditionObjects) entry.second->detach();
    }
    // Taken before a timed task is reset, so the task data and the announcement carry the same
    // text: "1" for an ordinary task.
    const std::string state = std::to_string(_taskState);
    OZTaskDataModel* model = OZTaskDataModel::sharedInstance();
    engine::ValueObject* data = model->getData();
    if (data) {
        ValueMap& tasks = data->getValue().asMap()[taskKey::kTaskList].asMap();
        if (Value* record = tasks.find(std::to_string(_taskId))) {
            record->asMap().set(taskKey::kTstate, Value(state));
        }
    }
    // A timed task skips this and stays open in the store, ready to be met again.
    if (ordinary && data) {
        model->setData(data);
        // In the store before the gold: the save that flushes the reward
        // carries the completion, so neither reaches the disk alone.
        model->stageCache();
    }
    giveAward();
    // Without gold, giveAward() does not touch the player data, so no save follows from it and the
    // completion must be written here.
    if (ordinary && data && _awardGold <= 0) model->cacheDataForce();  // nothing saved it
    if (!ordinary) {
        // The reset waits until the award is paid: conditions still marked finished ignore the
        // coin events it causes, which would otherwise count towards the next round.
        for (const auto& entry : _conditionObjects) entry.second->resetFinishedState(false);
        _taskState = 0;
    }
    const ValueMap payload = OZEventBus::makePayload(
        {{ozkey::kTid, Value(std::to_string(_taskId))}, {ozkey::kTstate, Value(state)}});
    OZEventBus::dispatchEvent(OZEVENT_TASK_COMPLETE, &payload);
    _completing = false;
}

// Without gold the notice still appears and shows the stored amount. An achievement flag of 1
// picks the task name and the first text; any other value picks the tip and the second.
void TaskObject::giveAward() {
    if (_awardGold > 0) DataEnvironment::sharedData()->addGold(_awardGold);
    const bool achievement = _achievement == 1;
    const std::string format = OZUtils::getLocaleString(achievement ? "TASK_TIPS1" : "TASK_TIPS2");
    const std::string text =
        OZUtils::formatText(format, {Value(achievement ? _taskName : _taskTip), Value(_awardGold)});
    TaskNotice::show(kNoticeImage, text, false);
}

// Closing also wipes what each condition has counted, through dealCountDown(), so rounds do not
// add up.
void TaskObject::dealTimingTask(bool running) {
    if (_timing < 1) return;
    for (const auto& entry : _conditionObjects) entry.second->dealCountDown(running);
}
