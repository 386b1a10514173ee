#pragma once
// One condition of a task: its goal and parameters (a row of
// "TaskConditions.plist"), its progress (from the task data) and the handler
// its task feeds with the payload of the event bound to its kind.
//
// When the goal is reached a condition records the result in the task data
// (ordinary conditions only), posts "OZEVENT_TASKCONDITION_COMPLETE"
// {"tid", "tcid"} and retires its handler; each kind does these steps in
// its own order. A timed condition (setTiming > 0) counts only while its
// countdown runs, records nothing and keeps its handler, so it can count
// again in the next countdown.
//
// Kinds are built by class name ("TaskCondition0" .. "TaskCondition11")
// from a registry filled by registerTaskConditionKinds(). Main thread only.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Value.h"

class ConditionInfo;

class TaskConditionBase : public engine::Ref {
  public:
    using Handler = std::function<void(const engine::ValueMap& payload)>;
    // Class name to factory: plain values, nothing to release.
    using Registry = std::unordered_map<std::string, TaskConditionBase* (*)()>;

    ~TaskConditionBase() override;

    /// Met: finished (kinds also accept progress >= goal).
    virtual bool check();
    /// Resets the counting state, keeps the row, reads record and row, then
    /// registerConditionEvent().
    virtual void initConditionWithInfoAndConfig(const engine::ValueMap& record,
                                                const engine::ValueMap& row);
    /// Hands the payload to the handler, when there is one and the
    /// condition is not met yet: a met condition counts nothing more until
    /// it is reset, so the events its own completion causes (a reward's
    /// coin event) cannot reach it again.
    virtual void updateData(const engine::ValueMap& payload);
    /// Sets the kind's handler (or, for play time, starts its timer).
    virtual void registerConditionEvent();
    /// Retire: drops the handler, unless the condition is timed.
    virtual void removeUpdateDataSelector();
    /// Detach for good (its task completed): drops the handler whatever
    /// the timing and stops the condition's timers.
    void detach();
    /// Record: writes "finished" and "value" into the task data and hands it
    /// back to the data model, unless the condition is timed.
    virtual void resetDataToDB();
    /// Announce: posts "OZEVENT_TASKCONDITION_COMPLETE".
    virtual void dispatchConditionCompleteEvent();
    /// Opens (true) or closes the countdown; closing clears the progress.
    virtual void dealCountDown(bool running);
    /// finished = `finished`; progress and streak back to 0.
    virtual void resetFinishedState(bool finished);

    void setTiming(int seconds) { _timing = seconds; }
    /// Reads the members from the condition record and the kept row.
    void constructConditionPropertyWithConditionInfo(const engine::ValueMap& record);

    /// A new condition of the registered class, or null for an unknown name.
    static engine::RefPtr<TaskConditionBase> CreateObject(const std::string& className);
    /// Files `info` under its class name (a later one replaces it).
    static void Register(ConditionInfo* info);
    /// The registry (class name -> kind), present before the first Register.
    static Registry& classInfoMap();

    /// The fish kinds of a "fishid" text: none for "-1" (or an empty text),
    /// otherwise the pieces between "," (a trailing empty piece dropped).
    static std::vector<std::string> convertFishId(const std::string& text);

    int getConditionId() const { return _conditionId; }
    int getTaskId() const { return _taskId; }
    int getActionId() const { return _actionId; }
    int getTarget() const { return _target; }
    int getProgress() const { return _progress; }
    int getGoal() const { return _goal; }
    bool isFinished() const { return _finished; }
    int getSeries() const { return _series; }
    int getDepend() const { return _depend; }
    int getNet() const { return _net; }
    bool isCountDownRunning() const { return _countDownRunning; }
    int getTiming() const { return _timing; }
    int getStreak() const { return _streak; }
    bool hasHandler() const { return static_cast<bool>(_handler); }
    const engine::ValueMap& getConditionRow() const { return _conditionRow; }

  protected:
    TaskConditionBase() = default;

    /// Whether an event counts now: always untimed, only during the
    /// countdown when timed.
    bool passesGate() const;
    /// The laser-or-magic source rule of kinds 10 and 11: a laser shot
    /// ("paolevel") counts when depend <= 0, a magic item ("magictype") when
    /// it is depend; anything else is not theirs.
    bool magicOrLaserSourceMatches(const engine::ValueMap& payload) const;
    /// The cannon rule of kinds 4, 8 and 9: with depend > 0 only nets fired
    /// by that cannon ("paolevel") count.
    bool cannonMatches(const engine::ValueMap& payload) const;
    /// Reads `key` as an integer; false when the payload lacks it.
    static bool readInt(const engine::ValueMap& payload, const char* key, int& out);
    /// progress + amount, clamped to the int range.
    static int addClamped(int progress, int amount);

    engine::ValueMap _conditionRow;
    int _conditionId = 0;
    int _taskId = 0;
    int _actionId = 0;
    int _target = 0;
    int _progress = 0;
    int _goal = 0;
    bool _finished = false;
    int _series = 0;
    int _depend = 0;
    int _net = 0;
    bool _countDownRunning = false;
    int _timing = 0;
    int _streak = 0;
    Handler _handler;
};
