#pragma once
// Tasks: met when the target task completes, or (target -1) after the goal
// number of completions of any task.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition5 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition5").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealTaskCompleteEvent(const engine::ValueMap& payload);

  protected:
    TaskCondition5() = default;
};
