#pragma once
// Power curve through the centre P, across or up and down the screen.
// With L = 2H/π and g = −1 when flipped (+1 otherwise):
//  - horizontal: x sweeps to its mirror image about the centre line and
//    y = P.y + g·L·((x − P.x)/L)ⁿ;
//  - vertical: y sweeps from start.y to H − start.y and
//    x = P.x + g·L·((y − P.y)/L)ⁿ.
// The start decides which: a target placed exactly on y = xⁿ (as floats)
// runs horizontally, any other start vertically. n = 2 gives a U, n = 3 an
// S through P; odd powers keep the sign of negative bases.

#include "engine/Action.h"
#include "engine/Types.h"

class OZNPowerBy : public engine::ActionInterval {
  public:
    /// Always returns an (autoreleased) action.
    static OZNPowerBy* create(float duration, int power, const engine::Vec2& centre, bool flipped);
    bool initWithDuration(float duration, int power, const engine::Vec2& centre, bool flipped);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    OZNPowerBy* copy() const override;
    /// The same motion (it is not run backwards).
    OZNPowerBy* reverse() const override;

    /// The point on the curve for the running coordinate u (x when
    /// horizontal, y when vertical).
    static engine::Vec2 getNPowerPostion(const engine::Vec2& centre, float u, int power,
                                         bool flipped, bool horizontal);
    static float getNPowerRotation(const engine::Vec2& centre, float u, bool facing, int power,
                                   bool flipped, bool horizontal);
    /// Whether a start point lies on y = xⁿ at float precision.
    static bool startsHorizontal(const engine::Vec2& start, int power);

    bool isHorizontal() const { return _horizontal; }
    bool isFacing() const { return _facing; }

  protected:
    OZNPowerBy() = default;
    using engine::ActionInterval::initWithDuration;

    int _power = 2;
    engine::Vec2 _centre;
    bool _facing = false;
    bool _flipped = false;
    bool _horizontal = true;
    engine::Vec2 _start;
};
