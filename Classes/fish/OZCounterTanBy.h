#pragma once
// Arctangent S-curve through the centre P: x sweeps from the start to its
// mirror image about the window's centre line and, with u = (x − P.x)/k,
// y = P.y + k·atan(u) when rising, H − k·atan(u) − P.y when falling. The
// curve climbs (or falls) k·π in all and is steepest at P, where the target
// is tilted by 45°. k must not be 0.

#include "engine/Action.h"
#include "engine/Types.h"

class OZCounterTanBy : public engine::ActionInterval {
  public:
    /// Always returns an (autoreleased) action.
    static OZCounterTanBy* create(float duration, float spread, const engine::Vec2& centre,
                                  bool rising);
    bool initWithDuration(float duration, float spread, const engine::Vec2& centre, bool rising);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    OZCounterTanBy* copy() const override;
    /// The same motion (it is not run backwards).
    OZCounterTanBy* reverse() const override;

    /// y on the curve at x (reads the window height for the falling curve).
    static float getCounterTanPostion(const engine::Vec2& centre, float x, float spread,
                                      bool rising);
    /// Tilt at x: ∓atan(slope) in degrees, 180 more when facing right.
    static float getCounterTanRotation(const engine::Vec2& centre, float x, bool facingRight,
                                       float spread, bool rising);

    bool isFacingRight() const { return _facingRight; }

  protected:
    OZCounterTanBy() = default;
    using engine::ActionInterval::initWithDuration;

    float _spread = 0.0f;
    engine::Vec2 _centre;
    engine::Vec2 _start;
    bool _facingRight = false;
    bool _rising = true;
};
