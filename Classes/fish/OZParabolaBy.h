#pragma once
// Parabola motion: x sweeps from the start to its mirror image about the
// window's centre line, y = a·x² + b·x + c, lifted by one window height when
// a < 0 (so the downward-opening curve still crosses the screen). The target
// is turned along the slope 2a·x + b, by 180 more when it swims right.

#include "engine/Action.h"
#include "engine/Types.h"

class OZParabolaBy : public engine::ActionInterval {
  public:
    /// Always returns an (autoreleased) action.
    static OZParabolaBy* create(float duration, float a, float b, float c);
    bool initWithDuration(float duration, float a, float b, float c);

    void startWithTarget(engine::Node* target) override;
    /// Does nothing without a target.
    void update(float t) override;
    OZParabolaBy* copy() const override;
    /// The same motion (it is not run backwards).
    OZParabolaBy* reverse() const override;

    /// y on the curve at x (window height added when a < 0).
    float getParabolaPostion(float x) const;
    float getParabolaRotation(float x) const;

    bool isFacingRight() const { return _facingRight; }

  protected:
    OZParabolaBy() = default;
    using engine::ActionInterval::initWithDuration;

    float _a = 0.0f;
    float _b = 0.0f;
    float _c = 0.0f;
    bool _facingRight = false;
    engine::Vec2 _start;
};
