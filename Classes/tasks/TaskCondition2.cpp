/*
 * Compares the reported gold with the goal and keeps no sum, so a payload below the goal leaves
 * the condition unchanged.
 */
#include "tasks/TaskCondition2.h"

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition2::conditionInfo() {
    return ConditionInfo::create("TaskCondition2", &TaskCondition2::CreateObject);
}

TaskConditionBase* TaskCondition2::CreateObject() {
    return new TaskCondition2();
}

void TaskCondition2::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealAddCoinEvent(payload); };
}

void TaskCondition2::dealAddCoinEvent(const ValueMap& payload) {
    int gold = 0;
    if (!passesGate() || !readInt(payload, ozkey::kCoin, gold)) return;
    // With a goal of 500, 499 is ignored and 500 completes. _progress is untouched, so _finished
    // carries the result.
    if (gold < _goal) return;
    _finished = true;
    resetDataToDB();
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}
