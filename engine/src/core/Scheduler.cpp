/*
 * Runs per-frame updates and keyed interval timers from one clock, updates first in priority
 * order, then timers in the order they were added. Callbacks may schedule, cancel or pause freely
 * during that walk: cancelling only marks an entry, additions go to the end of the lists, and
 * sweep erases and sorts once the walk is over. Targets are compared as addresses and never
 * dereferenced here, so an owner must unschedule its target before that object goes away.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/TimeReached.h"

namespace engine {

struct Scheduler::Timer {
    // Shared so a callback that reschedules itself can replace the function
    // without destroying the one that is running.
    std::shared_ptr<SchedulerFunc> callback;
    void* target = nullptr;
    // Identifies the timer together with target; the same key may be used by different targets.
    std::string key;
    double interval = 0.0;
    double delay = 0.0;
    unsigned repeat = kRepeatForever;
    unsigned calls = 0;          // since it was (re)scheduled
    double sinceLastCall = 0.0;  // what the callback is told
    double phase = 0.0;          // progress towards the next call, carried
    bool cancelled = false;
};

struct Scheduler::Update {
    std::shared_ptr<SchedulerFunc> callback;
    void* target = nullptr;
    int priority = 0;
    // Creation number that settles ties in priority. It survives rescheduling, so a replaced
    // callback keeps its place.
    unsigned order = 0;
    bool cancelled = false;
};

namespace {

double sanitised(float seconds) {
    // NaN, infinite and negative times all become 0, which keeps them out of the running sums,
    // where a single NaN would stick.
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
}

}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::findTimer(void* target, const std::string& key) const {
    for (const auto& timer : _timers) {
        // Cancelled entries can linger until the next sweep. Skipping them lets a key be cancelled
        // and scheduled again within one callback, as a new timer.
        if (!timer->cancelled && timer->target == target && timer->key == key) return timer.get();
    }
    return nullptr;
}

Scheduler::Update* Scheduler::findUpdate(void* target) const {
    for (const auto& update : _updates) {
        if (!update->cancelled && update->target == target) return update.get();
    }
    return nullptr;
}

void Scheduler::schedule(SchedulerFunc callback, void* target, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    if (!callback || !target) {
        logError("Scheduler::schedule: \"%s\": %s; not scheduled", key.c_str(),
                 callback ? "no target" : "no callback");
        return;
    }
    // Scheduling an existing pair of target and key changes that timer in place, so no pair has
    // two live timers.
    Timer* timer = findTimer(target, key);
    if (!timer) {
        auto created = std::make_shared<Timer>();
        created->target = target;
        created->key = key;
        timer = created.get();
        _timers.push_back(std::move(created));
    }
    timer->callback = std::make_shared<SchedulerFunc>(std::move(callback));
    timer->interval = sanitised(interval);
    timer->delay = sanitised(delay);
    timer->repeat = repeat;
    timer->calls = 0;
    if (paused) _pausedTargets.insert(target);
}

void Scheduler::scheduleUpdate(SchedulerFunc callback, void* target, int priority, bool paused) {
    if (!callback || !target) {
        logError("Scheduler::scheduleUpdate: %s; not scheduled",
                 callback ? "no target" : "no callback");
        return;
    }
    Update* update = findUpdate(target);
    if (update) {
        update->callback = std::make_shared<SchedulerFunc>(std::move(callback));
        if (update->priority != priority) {
            update->priority = priority;
            _updatesNeedSort = true;
        }
    } else {
        auto created = std::make_shared<Update>();
        created->callback = std::make_shared<SchedulerFunc>(std::move(callback));
        created->target = target;
        created->priority = priority;
        created->order = _nextOrder++;
        _updates.push_back(std::move(created));
        _updatesNeedSort = true;
    }
    if (paused) _pausedTargets.insert(target);
    // Outside a walk the list is sorted right away; inside one, advance does it at the end,
    // because reordering would shift the indices being walked.
    if (!_updating) sweep();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* timer = findTimer(target, key)) {
        timer->cancelled = true;
        _dirty = true;
        if (!_updating) sweep();
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    if (Update* update = findUpdate(target)) {
        update->cancelled = true;
        _dirty = true;
        if (!_updating) sweep();
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (const auto& timer : _timers) {
        if (timer->target == target && !timer->cancelled) timer->cancelled = _dirty = true;
    }
    for (const auto& update : _updates) {
        if (update->target == target && !update->cancelled) update->cancelled = _dirty = true;
    }
    // Both marks are keyed by address. Left behind, they would apply to a later object that
    // happens to get the same address.
    _pausedTargets.erase(target);
    _runWhilePaused.erase(target);
    if (!_updating) sweep();
}

void Scheduler::unscheduleAll() {
    for (const auto& timer : _timers) timer->cancelled = true;
    for (const auto& update : _updates) update->cancelled = true;
    _pausedTargets.clear();
    _runWhilePaused.clear();
    _dirty = true;
    if (!_updating) sweep();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return findTimer(target, key) != nullptr;
}

bool Scheduler::isUpdateScheduled(void* target) const {
    return findUpdate(target) != nullptr;
}

void Scheduler::pauseTarget(void* target) {
    if (target) _pausedTargets.insert(target);
}

void Scheduler::resumeTarget(void* target) {
    _pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    return !_pausedTargets.empty() && _pausedTargets.count(target) > 0;
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(std::count_if(_timers.begin(), _timers.end(),
                                             [](const auto& timer) { return !timer->cancelled; }));
}

void Scheduler::sweep() {
    if (_dirty) {
        // Reset before anything is destroyed, so a cancellation made by a destructor during the
        // clean-up sets it again and gets its own sweep.
        _dirty = false;
        // Moved out first: destroying a callback may destroy what it
        // captured, whose destructor may call back in here.
        std::vector<std::shared_ptr<Timer>> oldTimers;
        std::vector<std::shared_ptr<Update>> oldUpdates;
        auto timerEnd = std::stable_partition(_timers.begin(), _timers.end(),
                                              [](const auto& timer) { return !timer->cancelled; });
        std::move(timerEnd, _timers.end(), std::back_inserter(oldTimers));
        _timers.erase(timerEnd, _timers.end());
        auto updateEnd =
            std::stable_partition(_updates.begin(), _updates.end(),
                                  [](const auto& update) { return !update->cancelled; });
        std::move(updateEnd, _updates.end(), std::back_inserter(oldUpdates));
        _updates.erase(updateEnd, _updates.end());
        // With the flag now clear, this call goes straight to the sorting part. The old entries
        // are destroyed only on return, when both lists are complete and sorted.
        if (_updatesNeedSort) sweep();
        return;
    }
    if (_updatesNeedSort) {
        _updatesNeedSort = false;
        std::stable_sort(_updates.begin(), _updates.end(), [](const auto& a, const auto& b) {
            // Lower priority values run first.
            if (a->priority != b->priority) return a->priority < b->priority;
            return a->order < b->order;
        });
    }
}

void Scheduler::setRunsWhilePaused(void* target, bool runs) {
    if (!target) return;
    if (runs) {
        _runWhilePaused.insert(target);
    } else {
        _runWhilePaused.erase(target);
    }
}

bool Scheduler::runsWhilePaused(void* target) const {
    return _runWhilePaused.count(target) > 0;
}

void Scheduler::update(float dt) {
    advance(dt, false);
}

// Advances only targets marked with setRunsWhilePaused. One that is also paused individually still
// stays still, since advance checks that first.
void Scheduler::updateWhilePaused(float dt) {
    if (_runWhilePaused.empty()) return;
    advance(dt, true);
}

void Scheduler::advance(float dt, bool onlyWhilePaused) {
    if (_updating) {
        logError("Scheduler::update: called from inside a scheduled callback; ignored");
        return;
    }
    // A zero, negative or non-finite time scale stops the clock without stopping the updates: they
    // are still called, with a step of 0. Otherwise dt 0.02 at scale 0.5 gives 0.01.
    const double scale = std::isfinite(_timeScale) && _timeScale > 0.0f ? _timeScale : 0.0;
    const double step = sanitised(dt) * scale;
    _updating = true;

    // Entries added during the walk lie beyond these counts; nothing is
    // erased or reordered until the walk is over.
    const size_t updates = _updates.size();
    for (size_t i = 0; i < updates; ++i) {
        // The entry lives on the heap, so this pointer stays valid when a callback's additions
        // make the vector reallocate.
        Update* update = _updates[i].get();
        // Checked at each entry's turn, so a cancel or pause made by an earlier callback takes
        // effect in the same frame.
        if (update->cancelled || isTargetPaused(update->target)) continue;
        if (onlyWhilePaused && !runsWhilePaused(update->target)) continue;
        std::shared_ptr<SchedulerFunc> callback = update->callback;
        (*callback)(static_cast<float>(step));
    }

    const size_t timers = _timers.size();
    for (size_t i = 0; i < timers; ++i) {
        Timer* timer = _timers[i].get();
        // Skipped before any time is added, so a paused timer later resumes with the progress it
        // had.
        if (timer->cancelled || isTargetPaused(timer->target)) continue;
        if (onlyWhilePaused && !runsWhilePaused(timer->target)) continue;
        timer->sinceLastCall += step;
        timer->phase += step;
        // The delay comes on top of the first interval: delay 2 and interval 0.5 give calls at
        // 2.5, 3.0, 3.5.
        const double due = timer->calls == 0 ? timer->delay + timer->interval : timer->interval;
        if (!timeReached(timer->phase, due)) continue;

        // Keep what ran past the due moment (a rounding deficit stays as a
        // tiny negative, so the long-run rhythm is exact), but never a whole
        // interval or more: a long frame must not make the timer burst.
        double carry = timer->phase - due;
        // An interval of 0 means a call on each step once the delay has passed; there is no rhythm
        // to preserve, and fmod by 0 would give NaN.
        if (timer->interval <= 0.0) {
            carry = 0.0;
        } else if (carry >= timer->interval) {
            // With no delay, interval 0.5 and phase 1.75, the carry of 1.25 shrinks to 0.25. One
            // call is made, and the next is due 0.25 later.
            carry = std::fmod(carry, timer->interval);
        }
        timer->phase = carry;
        // The callback is told the time that really passed, 1.75 in that case, and not the nominal
        // interval.
        const double passed = timer->sinceLastCall;
        timer->sinceLastCall = 0.0;
        ++timer->calls;
        // repeat counts the calls after the first, so 0 gives one call and 2 gives three.
        // Cancelling before the last call means that scheduling the same key from inside it
        // creates a fresh timer.
        if (timer->repeat != kRepeatForever && timer->calls > timer->repeat) {
            timer->cancelled = true;
            _dirty = true;
        }
        std::shared_ptr<SchedulerFunc> callback = timer->callback;
        (*callback)(static_cast<float>(passed));
    }

    // Cleared before the sweep, so destructors run by it can cancel entries and have them removed
    // at once.
    _updating = false;
    sweep();
}

}  // namespace engine
