/*
 * Moves a node along a parabola: startWithTarget records where it begins and which way it faces,
 * then update turns progress t into an x and derives height and rotation from that x alone.
 */
#include "fish/OZParabolaBy.h"

#include <cmath>

#include "engine/Node.h"
#include "fish/OZCurveSupport.h"

OZParabolaBy* OZParabolaBy::create(float duration, float a, float b, float c) {
    auto* action = new OZParabolaBy();
    action->initWithDuration(duration, a, b, c);
    action->autorelease();
    return action;
}

bool OZParabolaBy::initWithDuration(float duration, float a, float b, float c) {
    engine::ActionInterval::initWithDuration(duration);
    _a = a;
    _b = b;
    _c = c;
    return true;
}

void OZParabolaBy::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (!target) return;
    _start = target->getPosition();
    // A start at or left of x = 0 means the sweep runs rightward: from -50 in an 800-wide window,
    // x ends at 850.
    _facingRight = _start.x <= 0.0f;
}

float OZParabolaBy::getParabolaPostion(float x) const {
    float y = _a * x * x + _b * x + _c;
    if (_a < 0.0f) y += ozcurve::windowSize().height;
    return y;
}

float OZParabolaBy::getParabolaRotation(float x) const {
    double rotation = -ozcurve::toDegrees(std::atan(2.0 * _a * x + _b));
    if (_facingRight) rotation += 180.0;
    return static_cast<float>(rotation);
}

void OZParabolaBy::update(float t) {
    if (!_target) return;
    const float x = ozcurve::mirrorSweep(_start.x, ozcurve::windowSize().width, t);
    _target->setPosition(engine::Vec2(x, getParabolaPostion(x)));
    _target->setRotation(getParabolaRotation(x));
}

OZParabolaBy* OZParabolaBy::copy() const {
    // Start and facing are left out; startWithTarget reads them afresh.
    return create(_duration, _a, _b, _c);
}

OZParabolaBy* OZParabolaBy::reverse() const {
    return copy();
}
