/*
 * Turns elapsed time into progress: an interval action adds up seconds in step() and hands
 * update() a fraction from 0 to 1, while an instant action hands over 1 straight away.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
    ++_generation;
}

void Action::stop() {
    _target = nullptr;
    ++_generation;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::max(duration, 0.0f);
    _elapsed = 0.0;
    return true;
}

bool ActionInterval::isDone() const {
    return timeReached(_elapsed, _duration);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
}

void ActionInterval::step(float dt) {
    _elapsed += std::max(dt, 0.0f);
    // A zero duration stays at 1 and avoids the division; with a duration of 2 and 0.5 elapsed, t
    // becomes 0.25.
    double t = 1.0;
    if (_duration > 0.0f && !timeReached(_elapsed, _duration)) {
        t = std::clamp(_elapsed / _duration, 0.0, 1.0);
    }
    update(static_cast<float>(t));
}

void ActionInstant::step(float) {
    update(1.0f);
}

}  // namespace engine
