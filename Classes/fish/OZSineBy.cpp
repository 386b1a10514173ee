/*
 * Moves a node along a sine wave: startWithTarget fixes the start and facing, and update maps
 * progress t to an x from which height and optional tilt follow.
 */
#include "fish/OZSineBy.h"

#include <cmath>

#include "engine/Node.h"
#include "fish/OZCurveSupport.h"

OZSineBy* OZSineBy::create(float duration, float amplitude, float omega, float baseLine,
                           float phase, bool rotate) {
    auto* action = new OZSineBy();
    action->initWithDuration(duration, amplitude, omega, baseLine, phase, rotate);
    action->autorelease();
    return action;
}

bool OZSineBy::initWithDuration(float duration, float amplitude, float omega, float baseLine,
                                float phase, bool rotate) {
    engine::ActionInterval::initWithDuration(duration);
    _amplitude = amplitude;
    _omega = omega;
    _baseLine = baseLine;
    _phase = phase;
    _rotate = rotate;
    return true;
}

void OZSineBy::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (!target) return;
    _start = target->getPosition();
    _facingRight = _start.x <= 0.0f;
}

float OZSineBy::getSinePostion(float x) const {
    return static_cast<float>(_amplitude * std::sin(static_cast<double>(_omega) * x + _phase) +
                              _baseLine);
}

float OZSineBy::getSineRotation(float x) const {
    // Amplitude and omega do not scale the tilt. Where the phase angle is 0 the cosine is 1, so
    // the result is -45, or 135 when facing right.
    double rotation =
        -ozcurve::toDegrees(std::atan(std::cos(static_cast<double>(_omega) * x + _phase)));
    if (_facingRight) rotation += 180.0;
    return static_cast<float>(rotation);
}

void OZSineBy::update(float t) {
    if (!_target) return;
    const float x = ozcurve::mirrorSweep(_start.x, ozcurve::windowSize().width, t);
    _target->setPosition(engine::Vec2(x, getSinePostion(x)));
    // Without _rotate the target keeps whatever rotation it had.
    if (_rotate) _target->setRotation(getSineRotation(x));
}

OZSineBy* OZSineBy::copy() const {
    // The recorded start and facing are not carried over, so the copy can be started on a node
    // placed elsewhere.
    return create(_duration, _amplitude, _omega, _baseLine, _phase, _rotate);
}

OZSineBy* OZSineBy::reverse() const {
    return copy();
}
