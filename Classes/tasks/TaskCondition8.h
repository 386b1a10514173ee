#pragma once
// Rich nets: a net paying at least the goal ("coin"); with series > 0 that
// many such nets in a row.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition8 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition8").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealCatchGoldEvent(const engine::ValueMap& payload);

  protected:
    TaskCondition8() = default;
};
