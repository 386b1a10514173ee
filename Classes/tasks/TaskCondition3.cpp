/*
 * Sums the coins of each accepted payload in _progress and completes once the sum reaches the
 * goal, recording every step on the way.
 */
#include "tasks/TaskCondition3.h"

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition3::conditionInfo() {
    return ConditionInfo::create("TaskCondition3", &TaskCondition3::CreateObject);
}

TaskConditionBase* TaskCondition3::CreateObject() {
    return new TaskCondition3();
}

void TaskCondition3::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealCostCoinEvent(payload); };
}

void TaskCondition3::dealCostCoinEvent(const ValueMap& payload) {
    int spent = 0;
    if (!passesGate() || !readInt(payload, ozkey::kCoin, spent)) return;
    // With a goal of 100 and payloads of 40, the sums are 40, 80 and 120, so the third completes.
    _progress = addClamped(_progress, spent);
    // Recorded before finishing: the progress alone carries the result.
    resetDataToDB();
    if (_progress < _goal) return;
    _finished = true;
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}
