#pragma once
// Sine motion: x sweeps from the start to its mirror image about the
// window's centre line, y = A·sin(ω·x + φ) + y0. When `rotate` is set the
// target tilts by −atan(cos(ω·x + φ)) (within ±45°, a gentle sway rather
// than the true slope), turned by 180 more when it swims to the right.

#include "engine/Action.h"
#include "engine/Types.h"

class OZSineBy : public engine::ActionInterval {
  public:
    /// Always returns an (autoreleased) action.
    static OZSineBy* create(float duration, float amplitude, float omega, float baseLine,
                            float phase, bool rotate);
    bool initWithDuration(float duration, float amplitude, float omega, float baseLine, float phase,
                          bool rotate);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    OZSineBy* copy() const override;
    /// The same motion (it is not run backwards).
    OZSineBy* reverse() const override;

    /// y on the curve at x.
    float getSinePostion(float x) const;
    /// Tilt at x, 180 more when facing right.
    float getSineRotation(float x) const;

    bool isFacingRight() const { return _facingRight; }

  protected:
    OZSineBy() = default;
    using engine::ActionInterval::initWithDuration;

    float _amplitude = 0.0f;
    float _omega = 0.0f;
    float _baseLine = 0.0f;
    float _phase = 0.0f;
    bool _rotate = false;
    bool _facingRight = false;
    engine::Vec2 _start;
};
