/*
 * Adds up running time on a repeating scheduler timer and ends that timer itself once the goal is
 * reached.
 */
#include "tasks/TaskCondition0.h"

#include "app/OZEvents.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "tasks/ConditionInfo.h"

engine::RefPtr<ConditionInfo> TaskCondition0::conditionInfo() {
    return ConditionInfo::create("TaskCondition0", &TaskCondition0::CreateObject);
}

TaskConditionBase* TaskCondition0::CreateObject() {
    return new TaskCondition0();
}

namespace {
constexpr float kTick = 60.0f;
constexpr const char* kTimerKey = "TaskCondition0::gameTimeCheck";
}  // namespace

void TaskCondition0::registerConditionEvent() {
    engine::Director::getInstance().getScheduler()->schedule(
        [this](float dt) { gameTimeCheck(dt); }, this, kTimerKey, kTick, false);
}

void TaskCondition0::gameTimeCheck(float) {
    // From zero with a goal of 150, the ticks give 60, 120 and 180, so the third one completes.
    _progress = addClamped(_progress, static_cast<int>(kTick));
    if (_progress < _goal) {
        resetDataToDB();
        return;
    }
    // Without this the timer would tick on and announce the condition again.
    engine::Director::getInstance().getScheduler()->unscheduleAllForTarget(this);
    _finished = true;
    resetDataToDB();
    dispatchConditionCompleteEvent();
}
