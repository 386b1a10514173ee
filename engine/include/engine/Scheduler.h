#pragma once
// Timers keyed by (target, key) and per-frame updates, driven by the
// director's frame loop. Targets are opaque pointers: nodes use themselves,
// other objects may use any stable address (the "global" scheduler is the
// same object reached through Director::getScheduler()). Main thread only.
//
// Timing: a timer with interval i fires when at least i seconds have passed
// since it last fired; its first call comes delay + i seconds after it was
// scheduled. The elapsed time handed to the callback is the time since its
// last call (or since it was scheduled). An interval of 0 fires every
// frame (after the delay, for the first call). Times are summed in double
// and a mark reached within a few microseconds counts as reached, so under
// fixed steps a 0.05 s timer fires every 0.05 s step and a 0.1 s timer
// fires on every 6th step of 1/60 s.
//
// A large step fires a timer at most once per frame. The time past the due
// moment carries into the next interval, less the whole intervals that
// were skipped, so a long frame neither bursts nor shifts the rhythm; the
// callback's dt still reports all the time since the last call.
//
// Time spent paused (by pauseTarget) does not count for the target's
// timers. Each frame runs the updates first (by priority, lower first, then
// by the order of scheduling), then the timers in the order of scheduling.
//
// Scheduling or unscheduling from inside a callback is safe: changes made
// during update() take effect for the next frame, except that an
// unscheduled timer never fires again, not even later in the same frame.

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float dt)>;

/// Repeat count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler : public Ref {
  public:
    Scheduler();
    ~Scheduler() override;

    /// `repeat` counts the calls after the first: 0 fires once, n fires n+1
    /// times, kRepeatForever never stops. Negative interval or delay count
    /// as 0; an empty callback or a null target is refused (logged).
    /// Scheduling an existing (target, key) again replaces its callback,
    /// interval, repeat and delay and keeps the time since its last call:
    /// the next call counts as the first of the new schedule (the delay
    /// applies to it and `repeat` counts the calls after it).
    /// `paused` pauses the target (all its timers); false leaves a paused
    /// target paused.
    void schedule(SchedulerFunc callback, void* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void schedule(SchedulerFunc callback, void* target, const std::string& key, float interval,
                  bool paused) {
        schedule(std::move(callback), target, key, interval, kRepeatForever, 0.0f, paused);
    }
    /// Called every frame with the frame's dt, ordered by priority (lower
    /// first), then by the order of scheduling. One update per target:
    /// scheduling it again replaces the callback and the priority.
    void scheduleUpdate(SchedulerFunc callback, void* target, int priority, bool paused);

    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    /// Timers and the update of one target; also forgets that it was paused
    /// (its address may be reused by a new object).
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;
    bool isUpdateScheduled(void* target) const;

    /// A paused target's timers and update keep their state and do not run.
    /// The state is kept even while the target has nothing scheduled.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    /// Multiplies every dt (1 by default; negative counts as 0).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    /// Targets whose timers and update go on while the director is paused
    /// (a loading view over a paused game). unscheduleAllForTarget forgets
    /// the mark.
    void setRunsWhilePaused(void* target, bool runs);
    bool runsWhilePaused(void* target) const;
    /// Advances all timers by dt seconds. Called by the director each frame.
    void update(float dt);
    /// Advances only the targets marked to run while paused; the director
    /// calls it instead of update() while it is paused.
    void updateWhilePaused(float dt);

    /// Timers currently scheduled (updates not included).
    size_t timerCount() const;

  private:
    struct Timer;
    struct Update;
    Timer* findTimer(void* target, const std::string& key) const;
    Update* findUpdate(void* target) const;
    void sweep();
    void advance(float dt, bool onlyWhilePaused);

    std::vector<std::shared_ptr<Timer>> _timers;
    std::vector<std::shared_ptr<Update>> _updates;
    std::unordered_set<void*> _pausedTargets;
    std::unordered_set<void*> _runWhilePaused;
    float _timeScale = 1.0f;
    bool _updating = false;
    bool _dirty = false;            // cancelled entries to drop
    bool _updatesNeedSort = false;  // added or re-prioritised during update()
    unsigned _nextOrder = 0;
};

}  // namespace engine
