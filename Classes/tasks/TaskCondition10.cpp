/*
 * Judges each laser or magic catch on its own: nothing is added up between catches, so a catch
 * that falls short changes nothing. The target picks the test, a negative one counting fish of any
 * kind and others only the target kind.
 */
#include "tasks/TaskCondition10.h"

#include <algorithm>

#include "app/OZEvents.h"
#include "tasks/ConditionInfo.h"

using engine::ValueMap;

engine::RefPtr<ConditionInfo> TaskCondition10::conditionInfo() {
    return ConditionInfo::create("TaskCondition10", &TaskCondition10::CreateObject);
}

TaskConditionBase* TaskCondition10::CreateObject() {
    return new TaskCondition10();
}

void TaskCondition10::registerConditionEvent() {
    _handler = [this](const ValueMap& payload) { dealMagicOrLasterEvent(payload); };
}

void TaskCondition10::dealMagicOrLasterEvent(const ValueMap& payload) {
    if (!passesGate() || !magicOrLaserSourceMatches(payload)) return;
    const engine::Value* fishIds = payload.find(ozkey::kFishId);
    if (!fishIds) return;
    const std::string& ids = fishIds->asString();
    if (convertFishId(ids).empty()) return;
    const bool met = _target < 0 ? catchFishes(ids) : catchOneTypeFish(ids);
    if (!met) return;
    _finished = true;
    resetDataToDB();
    dispatchConditionCompleteEvent();
    removeUpdateDataSelector();
}

bool TaskCondition10::catchFishes(const std::string& fishIds) const {
    // Strictly more than the goal: with a goal of 5, five fish fail and six pass. The cast keeps
    // the comparison signed.
    return static_cast<long long>(convertFishId(fishIds).size()) > _goal;
}

bool TaskCondition10::catchOneTypeFish(const std::string& fishIds) const {
    const std::vector<std::string> fish = convertFishId(fishIds);
    const auto matching = std::count_if(fish.begin(), fish.end(), [this](const std::string& id) {
        return engine::Value::parseInt(id) == _target;
    });
    // Reaching the goal is enough here: fish 3, 3 and 7 meet target 3 with goal 2. The first test
    // keeps a goal of 0 from being met without the target kind.
    return matching > 0 && matching >= _goal;
}
