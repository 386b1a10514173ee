#pragma once
// Wealth: met when the gold held after a change ("coin") is at least the goal.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition2 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition2").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealAddCoinEvent(const engine::ValueMap& payload);

  protected:
    TaskCondition2() = default;
};
