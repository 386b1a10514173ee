#pragma once
// Catching by net: fish of one kind (aoid >= 0) or of any kind, optionally
// from one cannon (depend > 0), in one net (net 1) or over a run of nets
// (series > 0). Fish-kind progress is announced on
// "OZEVENT_TIMING_TASK_CATCH_AOID" {"aoid", "value", "tid"} for the task board.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition4 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition4").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealCatchFishEvent(const engine::ValueMap& payload);
    /// Posts the fish-kind progress for the task board.
    void dispatchCatchEvent();

  protected:
    TaskCondition4() = default;
};
