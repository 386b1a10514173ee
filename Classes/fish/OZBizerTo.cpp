#include "fish/OZBizerTo.h"

#include <cmath>
#include <cstdlib>

#include "engine/Node.h"
#include "fish/OZCurveSupport.h"

namespace {

// n choose i, exact in integers for any count the game uses.
long long binomial(int n, int i) {
    if (i < 0 || i > n) return 0;
    if (i > n - i) i = n - i;
    long long result = 1;
    for (int k = 1; k <= i; ++k) result = result * (n - i + k) / k;
    return result;
}

// std::pow(x, k) for a whole k, with the powers 0 and 1 written out and, for
// a float's value, the power 2: their exact results are representable, so
// pow returns them bit for bit (checked for every float), and the curve is
// the same without half of its pow calls.
double powerOf(double x, int k) {
    if (k == 0) return 1.0;
    if (k == 1) return x;
    return std::pow(x, k);
}

double powerOfFloat(float x, int k) {
    const double wide = x;
    if (k == 2) return wide * wide;  // a float squared fits a double exactly
    return powerOf(wide, k);
}

}  // namespace

OZBizerTo* OZBizerTo::create(const engine::Vec2* points, float duration, int count) {
    auto* action = new OZBizerTo();
    action->initWithPoints(points, duration, count);
    action->autorelease();
    return action;
}

bool OZBizerTo::initWithPoints(const engine::Vec2* points, float duration, int count) {
    initWithDuration(duration);
    _points = points;
    _count = count;
    _amplitude = static_cast<float>(lrand48() % 100);
    _falling = (lrand48() & 1) != 0;
    _offset = 0.0f;
    _binomials.clear();
    for (int i = 0; i < _count; ++i)
        _binomials.push_back(static_cast<double>(binomial(_count - 1, i)));
    if (_count > 0 && _points) {
        _lastPosition = _points[0];
        _facingRight = _points[0].x <= 0.0f;
    }
    return true;
}

void OZBizerTo::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (target && _lastPosition.x <= 0.0f) target->setRotation(180.0f);
}

void OZBizerTo::update(float t) {
    // The wobble moves a fixed step per update, whatever the frame time.
    if (_offset < -_amplitude) {
        _falling = false;
    } else if (_offset > _amplitude) {
        _falling = true;
    }
    _offset += _falling ? -0.1f : 0.1f;

    float x = 0.0f;
    float y = 0.0f;
    if (_count > 0 && _points) {
        const int n = _count - 1;
        double sumX = 0.0;
        double sumY = 0.0;
        for (int i = 0; i <= n; ++i) {
            const double weight =
                _binomials[static_cast<size_t>(i)] * powerOfFloat(t, i) * powerOf(1.0 - t, n - i);
            sumX += weight * _points[i].x;
            sumY += weight * _points[i].y;
        }
        x = static_cast<float>(sumX);
        y = static_cast<float>(sumY);
    }
    const engine::Vec2 position(x, y + _offset);
    if (!_target) return;
    _target->setPosition(position);

    const float dx = position.x - _lastPosition.x;
    const double slope = dx == 0.0f ? ozcurve::kSteepSlope
                                    : (position.y - _lastPosition.y) / static_cast<double>(dx);
    _facingRight = position.x > _lastPosition.x;
    double rotation = -ozcurve::toDegrees(std::atan(slope));
    if (_facingRight) rotation += 180.0;
    _target->setRotation(static_cast<float>(rotation));
    _lastPosition = position;
}

OZBizerTo* OZBizerTo::copy() const {
    return create(_points, _duration, _count);
}

OZBizerTo* OZBizerTo::reverse() const {
    return create(_points, _duration, _count);
}
