#pragma once
// Play time: every 60 s of running time (any scene) adds 60 to the progress;
// met at the goal in seconds. Runs on its own timer, fed by no event.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition0 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition0").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void gameTimeCheck(float dt);

  protected:
    TaskCondition0() = default;
};
