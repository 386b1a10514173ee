/*
 * Ends the condition from a single gold reading: registration stores a handler, and a payload that
 * carries an amount under the goal makes it finish, record, announce and retire.
 */
#include "tasks/TaskCondition6.h"

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition6::conditionInfo() {
    return ConditionInfo::create("TaskCondition6", &TaskCondition6::CreateObject);
}

TaskConditionBase* TaskCondition6::CreateObject() {
    return new TaskCondition6();
}

void TaskCondition6::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealAccountChangeEvent(payload); };
}

void TaskCondition6::dealAccountChangeEvent(const ValueMap& payload) {
    int gold = 0;
    if (!passesGate() || !readInt(payload, ozkey::kCoin, gold)) return;
    // With a goal of 100, a reading of 100 is ignored and 99 finishes the condition.
    if (gold >= _goal) return;
    _finished = true;
    resetDataToDB();
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}
