#pragma once
// Laser and magic catches: one laser shot (depend <= 0) or one magic item
// (magictype = depend) catching more than the goal of any fish (aoid -1),
// or at least the goal of the target kind.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition10 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition10").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealMagicOrLasterEvent(const engine::ValueMap& payload);
    /// Whether the catch holds more fish than the goal.
    bool catchFishes(const std::string& fishIds) const;
    /// Whether the catch holds at least the goal (and at least one) of the target kind.
    bool catchOneTypeFish(const std::string& fishIds) const;

  protected:
    TaskCondition10() = default;
};
