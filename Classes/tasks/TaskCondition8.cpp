/*
 * Judges each net by its payout, either finishing at once or counting a run in _streak, which
 * lives in memory and starts again from zero on initialization.
 */
#include "tasks/TaskCondition8.h"

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition8::conditionInfo() {
    return ConditionInfo::create("TaskCondition8", &TaskCondition8::CreateObject);
}

TaskConditionBase* TaskCondition8::CreateObject() {
    return new TaskCondition8();
}

void TaskCondition8::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealCatchGoldEvent(payload); };
}

void TaskCondition8::dealCatchGoldEvent(const ValueMap& payload) {
    int gold = 0;
    if (!passesGate() || !cannonMatches(payload) || !readInt(payload, ozkey::kCoin, gold)) return;
    if (gold < _goal) {
        _streak = 0;
        return;
    }
    // With series 3, two rich nets return here and the third finishes; a poor net in between
    // restarts the count.
    if (_series > 0) {
        ++_streak;
        if (_streak < _series) return;
        _streak = 0;
    }
    _finished = true;
    resetDataToDB();
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}
