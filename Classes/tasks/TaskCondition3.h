#pragma once
// Spending: adds the gold of every shot ("coin"); met at the goal. The
// recorded "finished" stays "0"; the recorded progress carries the result.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition3 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition3").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealCostCoinEvent(const engine::ValueMap& payload);

  protected:
    TaskCondition3() = default;
};
