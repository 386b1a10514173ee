#pragma once
// What keys and gamepads do on the fishing screen, for input layers that do
// not know the screen (the desktop's control mapping). The play scene layer
// implements it; callers find it with dynamic_cast on the running scene's
// first child. Each operation takes the path the matching touch takes, so a
// shot by key costs and posts exactly what a shot by tap does.
//
// The aim point is where the last touch aimed, or, before any, the middle
// of the sea straight above the cannon; turning swings it around the
// cannon's pivot at the same distance.

#include "app/GameTypes.h"
#include "engine/Types.h"

class OZPlayControls {
  public:
    /// The furthest the cannon turns by keys, degrees either side of up.
    static constexpr float kMaxTurn = 85.0f;

    virtual ~OZPlayControls() = default;
    /// The screen is built and no dialog is open.
    virtual bool acceptsPlayControls() const = 0;
    /// Turns the aim by degrees (clockwise positive) within ±kMaxTurn and
    /// aims the cannon there, as a touch moving there would.
    virtual void turnCannon(float degrees) = 0;
    /// A tap at the aim point: fires (or opens the store when out of gold)
    /// by the rules of a touch that ends there.
    virtual void fireAtAim() = 0;
    /// The cannon buttons: the next (or previous) unlocked cannon.
    virtual void switchCannon(bool next) = 0;
    /// The item dragged to the aim point and let go; true when used.
    virtual bool useMagicAtAim(MagicType type) = 0;
    virtual engine::Vec2 getAimPoint() const = 0;
};
