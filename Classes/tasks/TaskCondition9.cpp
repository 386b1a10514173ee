/*
 * Counts empty nets in two numbers: _progress, which a catch leaves alone and which is written to
 * the task data, and _streak, which a catch clears.
 */
#include "tasks/TaskCondition9.h"

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition9::conditionInfo() {
    return ConditionInfo::create("TaskCondition9", &TaskCondition9::CreateObject);
}

TaskConditionBase* TaskCondition9::CreateObject() {
    return new TaskCondition9();
}

void TaskCondition9::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealCatchNoFish(payload); };
}

void TaskCondition9::dealCatchNoFish(const ValueMap& payload) {
    if (!passesGate() || !cannonMatches(payload)) return;
    const engine::Value* fishIds = payload.find(ozkey::kFishId);
    // A payload without the fish key is no evidence of an empty net, so neither number moves.
    if (!fishIds) return;
    if (!convertFishId(fishIds->asString()).empty()) {
        if (_series > 0) _streak = 0;
        return;
    }
    _progress = addClamped(_progress, 1);
    if (_series > 0) ++_streak;
    // Recorded before finishing, as for spending.
    resetDataToDB();
    // With goal 5 and series 3, three empty nets, a catch and two more give progress 5 but streak
    // 2; the next empty net finishes.
    if (_progress < _goal || (_series > 0 && _streak < _series)) return;
    if (_series > 0) _streak = 0;
    _finished = true;
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}
