/*
 * Runs another action faster or slower by scaling the time passed to its step; start, stop and the
 * done check are handed to that inner action.
 */
#include "engine/Speed.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

Speed* Speed::create(ActionInterval* inner, float speed) {
    if (!inner) {
        logError("Speed::create: no action given; nothing to run");
        return nullptr;
    }
    auto* action = new Speed();
    action->_inner = inner;
    action->_speed = speed;
    action->autorelease();
    return action;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    if (_inner->getTarget()) _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // A negative speed counts as 0 and holds the inner action still; at speed 2, a dt of 0.1
    // becomes 0.2.
    _inner->step(dt * std::max(_speed, 0.0f));
}

bool Speed::isDone() const {
    return _inner->isDone();
}

Speed* Speed::copy() const {
    return create(_inner->copy(), _speed);
}

Speed* Speed::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? create(back, _speed) : nullptr;
}

}  // namespace engine
