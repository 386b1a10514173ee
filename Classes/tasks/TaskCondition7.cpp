/*
 * Ends the condition from one matching event: registration stores a handler that compares the
 * payload's id with the target from the row, and a match finishes, records, announces and retires.
 */
#include "tasks/TaskCondition7.h"

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition7::conditionInfo() {
    return ConditionInfo::create("TaskCondition7", &TaskCondition7::CreateObject);
}

TaskConditionBase* TaskCondition7::CreateObject() {
    return new TaskCondition7();
}

void TaskCondition7::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealOpenIslandEvent(payload); };
}

void TaskCondition7::dealOpenIslandEvent(const ValueMap& payload) {
    int fishery = 0;
    if (!passesGate() || !readInt(payload, ozkey::kDaoId, fishery)) return;
    // Another fishery, or a payload without the id, leaves the state untouched.
    if (fishery != _target) return;
    _finished = true;
    resetDataToDB();
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}
