#pragma once
// Going low: met when the gold held after a change ("coin") is strictly
// below the goal.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition6 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition6").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealAccountChangeEvent(const engine::ValueMap& payload);

  protected:
    TaskCondition6() = default;
};
