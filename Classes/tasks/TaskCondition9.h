#pragma once
// Empty nets: the goal number of nets that caught nothing; with series > 0
// at least that many in a row at the end.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition9 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition9").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealCatchNoFish(const engine::ValueMap& payload);

  protected:
    TaskCondition9() = default;
};
