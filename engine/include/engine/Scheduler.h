#pragma once
// Timers keyed by (target, key) and per-frame updates, driven by the
// director's frame loop. Targets are opaque pointers: nodes use themselves,
// other objects may use any stable address (the "global" scheduler is the
// same object reached through Director::getScheduler()).
//
// Timing: a timer with interval i fires when at least i seconds have passed
// since it last fired (or since it was scheduled, plus its delay for the
// first call). The elapsed time handed to the callback is the time since
// its last call (or since it was scheduled). An interval of 0 fires every
// frame. A large step fires a timer at most once per frame.
//
// Scheduling or unscheduling from inside a callback is safe: changes made
// during update() take effect for the next frame, except that an
// unscheduled timer never fires again, not even later in the same frame.

#include <climits>
#include <functional>
#include <memory>
#include <string>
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
    /// times, kRepeatForever never stops. Scheduling an existing
    /// (target, key) again updates its interval, repeat and delay (and
    /// keeps its elapsed time).
    void schedule(SchedulerFunc callback, void* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void schedule(SchedulerFunc callback, void* target, const std::string& key, float interval,
                  bool paused) {
        schedule(std::move(callback), target, key, interval, kRepeatForever, 0.0f, paused);
    }
    /// Called every frame, ordered by priority (lower first), then by the
    /// order of scheduling. One update per target.
    void scheduleUpdate(SchedulerFunc callback, void* target, int priority, bool paused);

    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    /// Timers and the update of one target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;
    bool isUpdateScheduled(void* target) const;

    /// A paused target's timers and update keep their state and do not run.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    /// Multiplies every dt (1 by default).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    /// Advances all timers by dt seconds. Called by the director each frame.
    void update(float dt);

    size_t timerCount() const;

private:
    struct Timer;
    struct Update;
    std::vector<std::shared_ptr<Timer>> _timers;
    std::vector<std::shared_ptr<Update>> _updates;
    std::vector<void*> _pausedTargets;
    float _timeScale = 1.0f;
    bool _updating = false;
    unsigned _nextOrder = 0;
};

}  // namespace engine
