#pragma once
// The twelve cannon tiers share a colour scheme across cannons, bullets and
// nets, so a bullet and its net always match the cannon that fired them.

#include "Draw.h"

namespace art {

struct Tier {
    Rgba metal;   // barrel colour
    Rgba accent;  // rings, gems, glow
    Rgba net;     // net cord colour
};

/// Cannon 1 to 12.
const Tier& tier(int gun);

}  // namespace art
