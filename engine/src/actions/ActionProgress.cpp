/*
 * Moves the percentage of a ProgressTimer in a straight line over the action's duration.
 * ProgressTo begins at the percentage found on start, ProgressFromTo at a given one. A target of
 * another kind leaves _timer null, and the action then runs its time without effect.
 */
#include "engine/ActionProgress.h"

#include "engine/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration, percent);
    action->autorelease();
    return action;
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    _to = percent;
    return ActionInterval::initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = dynamic_cast<ProgressTimer*>(target);
    // Read on every start, so a repeated or copied action begins from the timer's percentage at
    // that moment.
    _from = _timer ? _timer->getPercentage() : 0.0f;
}

void ProgressTo::update(float t) {
    // From 20 to 80, t = 0.5 sets 50.
    if (_timer) _timer->setPercentage(_from + (_to - _from) * t);
}

ProgressTo* ProgressTo::copy() const {
    return create(_duration, _to);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration, fromPercent, toPercent);
    action->autorelease();
    return action;
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercent, float toPercent) {
    _from = fromPercent;
    _to = toPercent;
    return ActionInterval::initWithDuration(duration);
}

// Unlike ProgressTo, leaves _from as given, so the first update can make the timer jump there.
void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = dynamic_cast<ProgressTimer*>(target);
}

void ProgressFromTo::update(float t) {
    if (_timer) _timer->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::copy() const {
    return create(_duration, _from, _to);
}

// Possible without a running timer because both ends are known from creation.
ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

}  // namespace engine
