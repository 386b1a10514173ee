/*
 * Bends the fraction of time an interval action receives, so that it speeds up, slows down or
 * bounces over an unchanged duration. A create call builds the wrapper, prepare attaches the inner
 * action and takes over its duration, and update then hands ease(t) to the inner action. Start and
 * stop are passed on too, so the inner action's run follows the wrapper's. In and out curves are
 * paired through reverse(), while the in-out curves reverse into their own kind.
 */
#include "engine/ActionEase.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// Exact ends for every curve, whatever rounding the formula has.
template <class F>
float pinned(float t, F curve) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return static_cast<float>(curve(static_cast<double>(t)));
}

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Four parabolas that meet at height 1, since 7.5625 is 2.75 squared. At t = 1/2.75 the first
// gives 1 and the second gives 0.25 + 0.75 = 1. The later dips bottom out at 0.75, 0.9375 and
// 0.984375, so each rebound is smaller than the one before.
double bounceCurve(double t) {
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

}  // namespace

// Runs before the action is autoreleased, so on a null inner action it can delete the wrapper
// outright. After a false result the caller's pointer dangles, and create must return nullptr
// without touching it.
bool ActionEase::prepare(ActionEase* action, ActionInterval* inner, const char* name) {
    if (!inner) {
        logError("%s::create: no action given; nothing to ease", name);
        delete action;
        return false;
    }
    action->_inner = inner;
    // Equal durations let one fraction serve both actions, so update needs no conversion between
    // them.
    action->initWithDuration(inner->getDuration());
    return true;
}

// The inner action has to be started as well, since that is where it records the target's starting
// state for later updates.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

// Drives the inner action by fraction and not through its step. The bounce curves fall back
// between peaks, so the inner action can receive a smaller fraction than in the update before.
void ActionEase::update(float t) {
    _inner->update(ease(t));
}

void ActionEase::stop() {
    // Skips an inner action that has no target, and so no run to end.
    if (_inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

// Rate curves -----------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    auto* action = new EaseIn();
    if (!prepare(action, inner, "EaseIn")) return nullptr;
    action->_rate = rate;
    return autoreleased(action);
}

// Slow start for rates above 1: with rate 2, t = 0.5 gives 0.25. A rate of 1 leaves t unchanged.
float EaseIn::ease(float t) const {
    return pinned(t, [this](double x) { return std::pow(x, _rate); });
}

// The inner action is copied too, because it holds the start state of its own run.
EaseIn* EaseIn::copy() const {
    return create(_inner->copy(), _rate);
}

// Playing f backwards needs the curve 1 - f(1 - t), which for this power curve is EaseOut with the
// same rate. An inner action that cannot be reversed gives nullptr here, before create would log
// it as an error.
ActionEase* EaseIn::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? EaseOut::create(back, _rate) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    auto* action = new EaseOut();
    if (!prepare(action, inner, "EaseOut")) return nullptr;
    action->_rate = rate;
    return autoreleased(action);
}

// EaseIn's curve turned about the midpoint: with rate 2, t = 0.5 gives 1 - 0.25 = 0.75.
float EaseOut::ease(float t) const {
    return pinned(t, [this](double x) { return 1.0 - std::pow(1.0 - x, _rate); });
}

EaseOut* EaseOut::copy() const {
    return create(_inner->copy(), _rate);
}

ActionEase* EaseOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? EaseIn::create(back, _rate) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    auto* action = new EaseInOut();
    if (!prepare(action, inner, "EaseInOut")) return nullptr;
    action->_rate = rate;
    return autoreleased(action);
}

// Two half-size power curves joined at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875; that symmetry is why reverse() keeps the same class.
float EaseInOut::ease(float t) const {
    return pinned(t, [this](double x) {
        if (x < 0.5) return 0.5 * std::pow(2.0 * x, _rate);
        return 1.0 - 0.5 * std::pow(2.0 * (1.0 - x), _rate);
    });
}

EaseInOut* EaseInOut::copy() const {
    return create(_inner->copy(), _rate);
}

EaseInOut* EaseInOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? create(back, _rate) : nullptr;
}

// Sine ------------------------------------------------------------------------------

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    auto* action = new EaseSineIn();
    if (!prepare(action, inner, "EaseSineIn")) return nullptr;
    return autoreleased(action);
}

// A quarter cosine wave: t = 0.5 gives about 0.293, and EaseSineOut gives the remaining 0.707.
float EaseSineIn::ease(float t) const {
    return pinned(t, [](double x) { return 1.0 - std::cos(x * kHalfPi); });
}

EaseSineIn* EaseSineIn::copy() const {
    return create(_inner->copy());
}

ActionEase* EaseSineIn::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? EaseSineOut::create(back) : nullptr;
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    auto* action = new EaseSineOut();
    if (!prepare(action, inner, "EaseSineOut")) return nullptr;
    return autoreleased(action);
}

float EaseSineOut::ease(float t) const {
    return pinned(t, [](double x) { return std::sin(x * kHalfPi); });
}

EaseSineOut* EaseSineOut::copy() const {
    return create(_inner->copy());
}

ActionEase* EaseSineOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? EaseSineIn::create(back) : nullptr;
}

// Exponential -----------------------------------------------------------------------

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner) {
    auto* action = new EaseExponentialIn();
    if (!prepare(action, inner, "EaseExponentialIn")) return nullptr;
    return autoreleased(action);
}

// The formula yields 2^-10, about 0.001, at x = 0, so the exact 0 comes from pinned. Halfway the
// result is 2^-5 = 0.03125.
float EaseExponentialIn::ease(float t) const {
    return pinned(t, [](double x) { return std::pow(2.0, 10.0 * (x - 1.0)); });
}

EaseExponentialIn* EaseExponentialIn::copy() const {
    return create(_inner->copy());
}

ActionEase* EaseExponentialIn::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? EaseExponentialOut::create(back) : nullptr;
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    auto* action = new EaseExponentialOut();
    if (!prepare(action, inner, "EaseExponentialOut")) return nullptr;
    return autoreleased(action);
}

// Reaches just 1 - 2^-10 at x = 1; pinned supplies the exact 1 that the inner action needs to
// finish.
float EaseExponentialOut::ease(float t) const {
    return pinned(t, [](double x) { return 1.0 - std::pow(2.0, -10.0 * x); });
}

EaseExponentialOut* EaseExponentialOut::copy() const {
    return create(_inner->copy());
}

ActionEase* EaseExponentialOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? EaseExponentialIn::create(back) : nullptr;
}

// Bounce ----------------------------------------------------------------------------

float EaseBounceOut::bounce(float t) {
    return pinned(t, bounceCurve);
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    auto* action = new EaseBounceOut();
    if (!prepare(action, inner, "EaseBounceOut")) return nullptr;
    return autoreleased(action);
}

float EaseBounceOut::ease(float t) const {
    return bounce(t);
}

EaseBounceOut* EaseBounceOut::copy() const {
    return create(_inner->copy());
}

ActionEase* EaseBounceOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? EaseBounceIn::create(back) : nullptr;
}

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner) {
    auto* action = new EaseBounceIn();
    if (!prepare(action, inner, "EaseBounceIn")) return nullptr;
    return autoreleased(action);
}

// The bounce played backwards: t = 0.5 gives 1 - 0.765625 = 0.234375.
float EaseBounceIn::ease(float t) const {
    return pinned(t, [](double x) { return 1.0 - bounceCurve(1.0 - x); });
}

EaseBounceIn* EaseBounceIn::copy() const {
    return create(_inner->copy());
}

ActionEase* EaseBounceIn::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? EaseBounceOut::create(back) : nullptr;
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* inner) {
    auto* action = new EaseBounceInOut();
    if (!prepare(action, inner, "EaseBounceInOut")) return nullptr;
    return autoreleased(action);
}

// Squeezes a bounce-in into the first half and a bounce-out into the second, meeting at 0.5. For
// example, t = 0.25 gives 0.5 * (1 - 0.765625), about 0.117, and t = 0.75 gives about 0.883.
float EaseBounceInOut::ease(float t) const {
    return pinned(t, [](double x) {
        if (x < 0.5) return 0.5 * (1.0 - bounceCurve(1.0 - 2.0 * x));
        return 0.5 * bounceCurve(2.0 * x - 1.0) + 0.5;
    });
}

EaseBounceInOut* EaseBounceInOut::copy() const {
    return create(_inner->copy());
}

EaseBounceInOut* EaseBounceInOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? create(back) : nullptr;
}

}  // namespace engine
