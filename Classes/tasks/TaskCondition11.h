#pragma once
// Laser and magic gold: the gold ("coin") of laser or magic catches, summed
// (series > 0) or in one catch; the source rule of kind 10.

#include <string>

#include "tasks/TaskConditionBase.h"

class ConditionInfo;

class TaskCondition11 : public TaskConditionBase {
  public:
    /// The kind's registry entry ("TaskCondition11").
    static engine::RefPtr<ConditionInfo> conditionInfo();
    /// A new condition of this kind, all members zero (reference count 1).
    static TaskConditionBase* CreateObject();

    bool check() override { return _finished || _progress >= _goal; }
    void registerConditionEvent() override;

    void dealMagicOrLasterCatchMoneyEvent(const engine::ValueMap& payload);

  protected:
    TaskCondition11() = default;
};
