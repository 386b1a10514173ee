#pragma once
// Level: met when an "OZEVENT_LEVEL_UP" carries a "level" of at least the goal.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition1 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition1").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealLevelUpEvent(const engine::ValueMap& payload);

  protected:
    TaskCondition1() = default;
};
