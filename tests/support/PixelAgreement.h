#pragma once
// How far two renderers' frames agree: the share of pixels that match
// within a tolerance.

#include <cstdint>
#include <string>
#include <vector>

namespace coral::test {

/// The OpenGL ES 2 renderer against the software renderer: at least this
/// share of pixels within kRendererTolerance (compareFrames).
inline constexpr int kRendererTolerance = 12;
inline constexpr double kRendererAgreement = 0.99;

struct PixelAgreement {
    double share = 0.0;  // 0..1; 0 when the frames differ in size
    size_t pixels = 0;
    int worstDifference = 0;  // largest channel difference at the same place
    std::string describe() const;
};

/// Pixel for pixel: a pixel agrees when every channel differs by at most
/// `tolerance`.
PixelAgreement comparePixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                             int tolerance);

/// A frame against a reference drawn with other sampling. The software
/// renderer samples turned or non-rectangular sprites nearest, with its
/// texture coordinates up to a texel off across the triangle, where the
/// OpenGL ES renderer filters them linearly at pixel centres: the same
/// picture, its texels a fraction of a pixel apart and its sharp steps
/// smoothed. So a pixel of `frame` agrees when each channel lies within the
/// range the reference spans over the pixels at most `radius` away
/// (Chebyshev), widened by `tolerance`. A colour the reference has nowhere
/// near (a missing sprite, a wrong blend or tint, a layer moved further than
/// `radius`) does not agree; a missing line thinner than the neighbourhood
/// can. Rows are `width` pixels of RGBA8.
PixelAgreement compareFrames(const std::vector<uint8_t>& frame,
                             const std::vector<uint8_t>& reference, int width, int tolerance,
                             int radius = 1);

/// The neighbourhood compareFrames needs when pictures are drawn
/// `contentScale` output pixels to a texel (the game's UI scale): one texel,
/// rounded, at least one pixel.
int samplingRadius(float contentScale);

}  // namespace coral::test
