/*
 * Follows other tasks' completions in one of two ways: a target of 0 or more waits for that task
 * id, while -1 counts completions towards the goal. Any lower target ignores them all.
 */
#include "tasks/TaskCondition5.h"

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition5::conditionInfo() {
    return ConditionInfo::create("TaskCondition5", &TaskCondition5::CreateObject);
}

TaskConditionBase* TaskCondition5::CreateObject() {
    return new TaskCondition5();
}

void TaskCondition5::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealTaskCompleteEvent(payload); };
}

void TaskCondition5::dealTaskCompleteEvent(const ValueMap& payload) {
    int tid = 0;
    if (!passesGate() || !readInt(payload, ozkey::kTid, tid)) return;
    // A task's own completion never counts towards itself (a repeating
    // timed task would otherwise complete for ever).
    if (tid == _taskId) return;
    if (_target >= 0) {
        if (tid != _target) return;
        // One matching completion is enough; the goal and _progress play no part.
        _finished = true;
        resetDataToDB();
        dispatchConditionCompleteEvent();
        removeUpdateDataSelector();
        return;
    }
    if (_target != -1) return;
    _progress = addClamped(_progress, 1);
    // Recorded at each step, so a partial count is kept; with a goal of 3, the third completion
    // goes on to finish.
    resetDataToDB();
    if (_progress < _goal) return;
    _finished = true;
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}
