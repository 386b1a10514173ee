/*
 * Moves a node along a power curve by sweeping one coordinate and computing the other from it.
 * startWithTarget() records the start and derives the axis and facing from it; update() then sets
 * an absolute position and a matching rotation from the same swept value. The two static helpers
 * hold the curve mathematics and need no running action.
 */
#include "fish/OZNPowerBy.h"

#include <cmath>

#include "engine/Node.h"
#include "fish/OZCurveSupport.h"

namespace {

// Scales the curve to the window height. For a centre at H/2, a vertical sweep reaching the edge
// gives a base of (H/2)/(2H/π) = π/4, so higher powers bend less there.
double spanL() {
    return 2.0 * ozcurve::windowSize().height / ozcurve::kPi;
}

}  // namespace

OZNPowerBy* OZNPowerBy::create(float duration, int power, const engine::Vec2& centre,
                               bool flipped) {
    auto* action = new OZNPowerBy();
    action->initWithDuration(duration, power, centre, flipped);
    // The caller must retain the action or hand it to something that does, or the pool will
    // release it.
    action->autorelease();
    return action;
}

bool OZNPowerBy::initWithDuration(float duration, int power, const engine::Vec2& centre,
                                  bool flipped) {
    engine::ActionInterval::initWithDuration(duration);
    _power = power;
    _centre = centre;
    _flipped = flipped;
    return true;
}

bool OZNPowerBy::startsHorizontal(const engine::Vec2& start, int power) {
    // The power is rounded to float before the exact comparison, because start.y is itself a
    // float. With n = 2, (3, 9) runs horizontally and (3, 9.5) vertically.
    return start.y == static_cast<float>(std::pow(static_cast<double>(start.x), power));
}

void OZNPowerBy::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (!target) return;
    _start = target->getPosition();
    // The axis must be settled first, since _facing compares the start with the centre along it.
    // Both stay fixed for the whole run.
    _horizontal = startsHorizontal(_start, _power);
    _facing = _horizontal ? _start.x < _centre.x : _start.y < _centre.y;
}

engine::Vec2 OZNPowerBy::getNPowerPostion(const engine::Vec2& centre, float u, int power,
                                          bool flipped, bool horizontal) {
    const double L = spanL();
    const double g = flipped ? -1.0 : 1.0;
    if (horizontal) {
        const double y =
            centre.y + g * L * std::pow((u - static_cast<double>(centre.x)) / L, power);
        return engine::Vec2(u, static_cast<float>(y));
    }
    const double x = centre.x + g * L * std::pow((u - static_cast<double>(centre.y)) / L, power);
    return engine::Vec2(static_cast<float>(x), u);
}

float OZNPowerBy::getNPowerRotation(const engine::Vec2& centre, float u, bool facing, int power,
                                    bool flipped, bool horizontal) {
    const double L = spanL();
    const double g = flipped ? -1.0 : 1.0;
    if (horizontal) {
        // Derivative of the curve, in which L cancels out. For n = 2 and u at L/2 past the centre
        // the slope is 2 · 0.5 = 1, or 45 degrees: unflipped, that gives 135 when facing and 315
        // otherwise.
        const double slope = power * std::pow((u - static_cast<double>(centre.x)) / L, power - 1);
        return static_cast<float>(-g * ozcurve::toDegrees(std::atan(slope)) +
                                  (facing ? 180.0 : 360.0));
    }
    // Here x is a function of y, so the angle is measured from the vertical, hence the 90 degree
    // offsets.
    const double slope = power * std::pow((u - static_cast<double>(centre.y)) / L, power - 1);
    return static_cast<float>(g * ozcurve::toDegrees(std::atan(slope)) + (facing ? 90.0 : -90.0));
}

void OZNPowerBy::update(float t) {
    if (!_target) return;
    const engine::Size window = ozcurve::windowSize();
    const float u = _horizontal ? ozcurve::mirrorSweep(_start.x, window.width, t)
                                : ozcurve::mirrorSweep(_start.y, window.height, t);
    _target->setPosition(getNPowerPostion(_centre, u, _power, _flipped, _horizontal));
    _target->setRotation(getNPowerRotation(_centre, u, _facing, _power, _flipped, _horizontal));
}

OZNPowerBy* OZNPowerBy::copy() const {
    // The recorded start is not passed on; the copy takes its own from its target when it starts.
    return create(_duration, _power, _centre, _flipped);
}

OZNPowerBy* OZNPowerBy::reverse() const {
    return copy();
}
