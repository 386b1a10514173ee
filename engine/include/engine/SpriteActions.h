#pragma once
// Instant actions for sprites. On a target that is not a Sprite they do
// nothing.

#include "engine/Action.h"

namespace engine {

/// Sets the sprite's horizontal flip. Reverse: the opposite flip.
class FlipX : public ActionInstant {
  public:
    static FlipX* create(bool flip);
    void update(float t) override;
    FlipX* copy() const override;
    FlipX* reverse() const override;

  protected:
    FlipX() = default;
    bool _flip = false;
};

/// Sets the sprite's vertical flip. Reverse: the opposite flip.
class FlipY : public ActionInstant {
  public:
    static FlipY* create(bool flip);
    void update(float t) override;
    FlipY* copy() const override;
    FlipY* reverse() const override;

  protected:
    FlipY() = default;
    bool _flip = false;
};

}  // namespace engine
