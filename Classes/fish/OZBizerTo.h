#pragma once
// Bezier motion with a small vertical wobble. The target follows the Bezier
// curve of the control points and is turned along the direction it moved
// since the previous update (fish pictures face left at rotation 0, so a
// fish heading right gets 180 more).
//
// The control points are not owned: whoever creates the action keeps them
// alive for as long as it can run.

#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

class OZBizerTo : public engine::ActionInterval {
  public:
    /// Always returns an (autoreleased) action.
    static OZBizerTo* create(const engine::Vec2* points, float duration, int count);
    /// Draws the wobble amplitude (0..99) and direction.
    bool initWithPoints(const engine::Vec2* points, float duration, int count);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    /// A new action on the same points (with its own wobble).
    OZBizerTo* copy() const override;
    /// The same curve in the same direction, with its own wobble.
    OZBizerTo* reverse() const override;

    float getWobbleAmplitude() const { return _amplitude; }
    float getWobbleOffset() const { return _offset; }
    bool isWobbleFalling() const { return _falling; }
    bool isFacingRight() const { return _facingRight; }

  protected:
    OZBizerTo() = default;

    const engine::Vec2* _points = nullptr;
    int _count = 0;
    /// n choose i for the n + 1 = count points, worked out once.
    std::vector<double> _binomials;
    engine::Vec2 _lastPosition;
    bool _facingRight = false;
    float _amplitude = 0.0f;
    float _offset = 0.0f;
    bool _falling = false;
};
