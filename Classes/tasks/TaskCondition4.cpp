/*
 * Counts the fish of each accepted net, all of them or only the target kind, and then follows one
 * of two paths. With a positive _series both the streak of nets and the summed progress must reach
 * their limits; otherwise the progress alone decides.
 */
#include "tasks/TaskCondition4.h"

#include <algorithm>

#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition4::conditionInfo() {
    return ConditionInfo::create("TaskCondition4", &TaskCondition4::CreateObject);
}

TaskConditionBase* TaskCondition4::CreateObject() {
    return new TaskCondition4();
}

void TaskCondition4::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealCatchFishEvent(payload); };
}

void TaskCondition4::dealCatchFishEvent(const ValueMap& payload) {
    if (!passesGate() || !cannonMatches(payload)) return;
    const engine::Value* fishIds = payload.find(ozkey::kFishId);
    if (!fishIds) return;
    const std::vector<std::string> fish = convertFishId(fishIds->asString());
    if (fish.empty()) {
        // An empty net breaks the streak, but the fish summed so far stay counted.
        if (_series > 0) _streak = 0;
        return;
    }

    int caught = static_cast<int>(fish.size());
    if (_target >= 0) {
        caught =
            static_cast<int>(std::count_if(fish.begin(), fish.end(), [this](const std::string& id) {
                return engine::Value::parseInt(id) == _target;
            }));
        // A net without the target kind counts as a miss, even if it holds other fish.
        if (caught == 0) {
            _streak = 0;
            return;
        }
    }

    if (_series > 0) {
        ++_streak;
        _progress = addClamped(_progress, caught);
        // With series 3 and goal 10, nets of 5, 6 and 1 complete on the third: the sum passes 10
        // at the second net, but the streak is only 2.
        if (_streak >= _series && _progress >= _goal) {
            _finished = true;
            _streak = 0;
            dispatchConditionCompleteEvent();
            removeUpdateDataSelector();
        }
        resetDataToDB();
        return;
    }

    // net 1: the goal must be reached by a single net.
    _progress = _net == 1 ? caught : addClamped(_progress, caught);
    if (_progress >= _goal) {
        _finished = true;
        dispatchConditionCompleteEvent();
        removeUpdateDataSelector();
    }
    // Recorded after the goal test, so the finished flag is included.
    resetDataToDB();
    if (_target >= 0) dispatchCatchEvent();
}

void TaskCondition4::dispatchCatchEvent() {
    const ValueMap payload = OZEventBus::makePayload({{ozkey::kAoId, engine::Value(_target)},
                                                      {ozkey::kValue, engine::Value(_progress)},
                                                      {ozkey::kTid, engine::Value(_taskId)}});
    OZEventBus::dispatchEvent(OZEVENT_TIMING_TASK_CATCH_AOID, &payload);
}
