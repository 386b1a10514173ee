/*
 * Moves a node along an arctangent curve, working out its position and tilt afresh from the swept
 * x on each update, so no error builds up between frames. startWithTarget must run first, since it
 * takes the start point and the facing that update relies on.
 */
#include "fish/OZCounterTanBy.h"

#include <cmath>

#include "engine/Node.h"
#include "fish/OZCurveSupport.h"

OZCounterTanBy* OZCounterTanBy::create(float duration, float spread, const engine::Vec2& centre,
                                       bool rising) {
    auto* action = new OZCounterTanBy();
    action->initWithDuration(duration, spread, centre, rising);
    action->autorelease();
    return action;
}

bool OZCounterTanBy::initWithDuration(float duration, float spread, const engine::Vec2& centre,
                                      bool rising) {
    engine::ActionInterval::initWithDuration(duration);
    _spread = spread;
    _centre = centre;
    _rising = rising;
    return true;
}

void OZCounterTanBy::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (!target) return;
    _start = target->getPosition();
    // Decided once for the whole run; update does not derive it from the movement.
    _facingRight = _start.x < _centre.x;
}

float OZCounterTanBy::getCounterTanPostion(const engine::Vec2& centre, float x, float spread,
                                           bool rising) {
    const double u = (static_cast<double>(x) - centre.x) / spread;
    // With spread 100 and x 100 right of the centre, u is 1 and the climb about 78.5.
    const double climb = spread * std::atan(u);
    if (rising) return static_cast<float>(centre.y + climb);
    // Here centre.y counts down from the top edge: height 640, centre.y 300 and climb 78.5 give
    // 261.5.
    return static_cast<float>(ozcurve::windowSize().height - climb - centre.y);
}

float OZCounterTanBy::getCounterTanRotation(const engine::Vec2& centre, float x, bool facingRight,
                                            float spread, bool rising) {
    const double u = (static_cast<double>(x) - centre.x) / spread;
    // The derivative of spread * atan(u) by x, in which the spread cancels out. At u = 1 it is
    // 0.5, a tilt of about 26.6 degrees.
    const double slope = 1.0 / (u * u + 1.0);
    double rotation = (rising ? -1.0 : 1.0) * ozcurve::toDegrees(std::atan(slope));
    if (facingRight) rotation += 180.0;
    return static_cast<float>(rotation);
}

void OZCounterTanBy::update(float t) {
    if (!_target) return;
    // Width 960 and start -100 give 480 at half time and 1060 at the end.
    const float x = ozcurve::mirrorSweep(_start.x, ozcurve::windowSize().width, t);
    _target->setRotation(getCounterTanRotation(_centre, x, _facingRight, _spread, _rising));
    _target->setPosition(engine::Vec2(x, getCounterTanPostion(_centre, x, _spread, _rising)));
}

OZCounterTanBy* OZCounterTanBy::copy() const {
    return create(_duration, _spread, _centre, _rising);
}

OZCounterTanBy* OZCounterTanBy::reverse() const {
    return copy();
}
