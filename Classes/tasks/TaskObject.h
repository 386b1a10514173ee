#pragma once
// One open task at run time: its reward and texts, the condition objects of
// its unfinished conditions, and completion.
//
// An ordinary task completes once: it marks itself done and detaches its
// conditions, sets "tstate" "1" in the task data and puts the task cache
// into the settings store, then pays "awardcoin" through the player data
// store (whose save flushes the completion with the gold: a kill at any
// instant leaves both or neither on disk), shows the "TASK_TIPS1"
// (achievement) or "TASK_TIPS2" notice with "Archivelogo.png", and posts
// "OZEVENT_TASK_COMPLETE" {"tid", "tstate"}. A timed task pays and
// announces ("tstate" "0") every time its conditions are met within a
// countdown, then resets its conditions.
//
// Completion is re-entry safe: whatever the reward and the announcement
// post, a completion in progress is never started again. Main thread only.

#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Value.h"
#include "tasks/TaskConditionBase.h"

class TaskObject : public engine::Ref {
  public:
    using ConditionObjects = std::vector<std::pair<std::string, engine::RefPtr<TaskConditionBase>>>;

    TaskObject() = default;

    /// Keeps copies of the task's condition records and of its task record
    /// (with "taskcfg"), then initTaskObj(). False when there is no record.
    bool initWithConditionAndTaskInfo(const engine::ValueVector& conditionRecords,
                                      const engine::ValueMap* taskRecord);
    bool initTaskObj();
    /// One condition object per condition record not yet finished; a kind
    /// that is not registered gets none.
    void makeConditionObjectList();
    /// The condition's row from the task record's configuration (an empty
    /// map when unknown).
    const engine::ValueMap& getTaskConditionCfgByTcid(const std::string& tcid) const;

    /// Hands the payload to each condition object whose kind is among
    /// `actionIds` (once per object).
    void updateConditionWithParamAndActionids(const engine::ValueMap& payload,
                                              const std::vector<std::string>& actionIds);
    /// A condition reported itself met: completes the task when every
    /// condition object is met.
    void conditionComplete(const std::string& tcid);
    /// Whether every condition object is met (true without any, when all
    /// were finished before), for a task that has at least one condition.
    /// An unfinished condition of an unknown kind is never met.
    bool allConditionsMet();
    /// Completes the task now: task data, reward, notice, announcement.
    /// Nothing while a completion of this task runs, or once it is done.
    void completeTask();
    void giveAward();
    /// Opens (true) or closes the countdown of every condition of a timed
    /// task; nothing for an ordinary task.
    void dealTimingTask(bool running);

    int getTaskId() const { return _taskId; }
    int getTaskState() const { return _taskState; }
    const std::string& getTaskName() const { return _taskName; }
    const std::string& getTaskTip() const { return _taskTip; }
    int getAwardGold() const { return _awardGold; }
    int getAchievement() const { return _achievement; }
    int getTiming() const { return _timing; }
    bool isTimed() const { return _timing > 0; }
    bool isDone() const { return _done; }
    bool isCompleting() const { return _completing; }
    const ConditionObjects& getConditionObjects() const { return _conditionObjects; }
    /// The condition object filed under `tcid`, or null.
    TaskConditionBase* getConditionObject(const std::string& tcid) const;
    const engine::ValueMap& getTaskRecord() const { return _taskRecord; }

  private:
    int _taskId = 0;
    int _taskState = 0;
    std::string _taskName;
    std::string _taskTip;
    int _awardGold = 0;
    int _achievement = 0;
    int _timing = 0;
    engine::ValueVector _conditionRecords;
    ConditionObjects _conditionObjects;
    engine::ValueMap _taskRecord;
    bool _hasTaskRecord = false;
    bool _unbuiltConditions = false;  // an unfinished condition got no object
    bool _done = false;
    bool _completing = false;  // inside completeTask()
};
