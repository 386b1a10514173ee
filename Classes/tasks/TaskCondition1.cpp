/*
 * Compares the level of each accepted payload with the goal and keeps nothing from those that fall
 * short.
 */
#include "tasks/TaskCondition1.h"

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition1::conditionInfo() {
    return ConditionInfo::create("TaskCondition1", &TaskCondition1::CreateObject);
}

TaskConditionBase* TaskCondition1::CreateObject() {
    return new TaskCondition1();
}

void TaskCondition1::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealLevelUpEvent(payload); };
}

void TaskCondition1::dealLevelUpEvent(const ValueMap& payload) {
    int level = 0;
    if (!passesGate() || !readInt(payload, ozkey::kLevel, level)) return;
    if (level < _goal) return;
    // Set before the notice goes out, so check() is already true for its listeners; _progress is
    // not touched here.
    _finished = true;
    resetDataToDB();
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}
