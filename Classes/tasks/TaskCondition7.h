#pragma once
// Fisheries: met when the target fishery ("daoid") is opened.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition7 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition7").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealOpenIslandEvent(const engine::ValueMap& payload);

  protected:
    TaskCondition7() = default;
};
