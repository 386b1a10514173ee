/*
 * Measures the gold of accepted laser or magic catches, either summed in _progress when _series is
 * positive or judged catch by catch with nothing carried over.
 */
#include "tasks/TaskCondition11.h"

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition11::conditionInfo() {
    return ConditionInfo::create("TaskCondition11", &TaskCondition11::CreateObject);
}

TaskConditionBase* TaskCondition11::CreateObject() {
    return new TaskCondition11();
}

void TaskCondition11::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealMagicOrLasterCatchMoneyEvent(payload); };
}

void TaskCondition11::dealMagicOrLasterCatchMoneyEvent(const ValueMap& payload) {
    int gold = 0;
    if (!passesGate() || !magicOrLaserSourceMatches(payload) ||
        !readInt(payload, ozkey::kCoin, gold)) {
        return;
    }
    if (_series > 0) {
        _progress = addClamped(_progress, gold);
        // Recorded before the goal test, so partial sums are kept. With a goal of 100, catches of
        // 60 and 50 complete at 110.
        resetDataToDB();
        if (_progress < _goal) return;
        _finished = true;
        dispatchConditionCompleteEvent();
        removeUpdateDataSelector();
        return;
    }
    // Here the same 60 and 50 would both fail, and _progress stays as it was.
    if (gold < _goal) return;
    _finished = true;
    resetDataToDB();
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}
