#include "Tiers.h"

#include <algorithm>

namespace art {

namespace {
// Copper, bronze and sea-green for the first cannons; steel, gold and
// crystal colours for the strong ones. Every colour keeps some red and green
// so the pixel-overlap hit test sees the bullets and nets.
const Tier kTiers[12] = {
    {hex(0xC8773A), hex(0xFFD27A), hex(0xF2E6C8)}, {hex(0xB8862B), hex(0x7FE0FF), hex(0xE8F4FF)},
    {hex(0x3FA07A), hex(0xFFE066), hex(0xD8FFE8)}, {hex(0x5A86C8), hex(0xFF9F5A), hex(0xD8E8FF)},
    {hex(0x6A9A3A), hex(0xFFF07A), hex(0xF0FFD0)}, {hex(0x4A62C8), hex(0x7AF0FF), hex(0xD0F4FF)},
    {hex(0x8A58C8), hex(0xFFB0F0), hex(0xF0DCFF)}, {hex(0xC84A58), hex(0xFFD060), hex(0xFFE0E4)},
    {hex(0xD8A020), hex(0xFFF4B0), hex(0xFFF0B8)}, {hex(0x38B0C8), hex(0xE0FFFF), hex(0xD8FCFF)},
    {hex(0xC048A8), hex(0xFFE070), hex(0xFFD8F4)}, {hex(0xE8B830), hex(0xFF6AD0), hex(0xFFF4C0)},
};
}  // namespace

const Tier& tier(int gun) {
    return kTiers[std::clamp(gun, 1, 12) - 1];
}

}  // namespace art
