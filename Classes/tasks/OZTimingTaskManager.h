#pragma once
// Offers timed tasks ("timing" > 0) during play and times them.
//
// idle --enter play--> waiting (a pick 60, 120 or 240 s later)
// waiting --pick or a request from the task list--> running
//   (posts "OZEVENT_BEGIN_TIMING_TASK" with the task's entry and gives it
//   "time" seconds)
// running --"OZEVENT_TASK_COMPLETE" of that task--> waiting, stop "succ" "true"
// running --time up--> waiting, stop "succ" "false"
// any --leave play--> idle (a running task stops with "succ" "false")
// "OZEVENT_STOP_TIMING_TASK" carries {"tid", "succ"}. Timers run on the
// frame scheduler, so they stand still while it is paused. Main thread only.

#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/Value.h"

class OZTimingTaskManager : public engine::Ref {
  public:
    /// The dt with which leaving play ends a countdown (no next pick).
    static constexpr float kExitMarker = -100.0f;

    static OZTimingTaskManager* sharedInstance();
    /// Drops the instance (timers and listeners included). Tests only.
    static void resetForTesting();

    /// Builds the timed-task list from the task data and subscribes to
    /// entering and leaving play and to requests from the task list.
    void init();

    void makeTidList();
    void makeRandomTimeArr();
    void beginSelectAfterTaskObjLoaded(engine::Ref* record);
    /// Schedules the next pick after a random delay choice.
    void makeASelector();
    /// Starts a random timed task (nothing with an empty list).
    void selectATask(float dt);
    /// Starts the requested timed task unless one runs or it is unknown.
    void dealBoardOpenTaskEvent(engine::Ref* record);
    void timeUp(float dt);
    void cancelSelector(engine::Ref* record);
    void exitGameView();
    void cancelScheduler();

    bool isRunning() const { return _running; }
    int getCurrentTaskId() const { return _currentTid; }
    /// One entry per timed task: {"time", "tid", "tname", "ticon",
    /// "maxvalue", "aoid"}, all texts.
    const engine::ValueVector& getTimedTaskList() const { return _tidList; }
    const engine::ValueVector& getRandomTimes() const { return _randomTimes; }
    /// Whether a pick is pending.
    bool isPickScheduled() const;

  private:
    OZTimingTaskManager() = default;
    ~OZTimingTaskManager() override;
    void start(const engine::ValueMap& entry);
    const engine::ValueMap* findEntry(int tid) const;

    engine::ValueVector _tidList;
    engine::ValueVector _randomTimes;
    bool _running = false;
    int _currentTid = 0;
    engine::Connection _enteredPlay;
    engine::Connection _leftPlay;
    engine::Connection _boardOpens;
    engine::Connection _taskCompleted;  // while a timed task runs
};
