#pragma once
// Screenshot comparison that can fail: the frame is shrunk to a small
// thumbnail (box averages, so one-pixel text anti-aliasing does not count)
// and compared with a reference thumbnail kept in
// tests/fixtures/thumbnails/<name>.png.
//
// When a change to a screen is intended, rewrite the references with
//   CORAL_UPDATE_THUMBNAILS=1 build/tests/screens_tests --gtest_filter='*Screenshot*'
// and look at the new thumbnails before committing them.

#include <string>

#include "engine/Image.h"

namespace coral::test {

inline constexpr int kThumbnailWidth = 96;
inline constexpr int kThumbnailHeight = 64;

/// The frame shrunk to kThumbnailWidth x kThumbnailHeight (RGB; alpha 255).
engine::ImageData makeThumbnail(const engine::ImageData& frame);

struct ThumbnailDifference {
    double meanDelta = 0.0;  // mean absolute channel difference, 0..255
    double farShare = 0.0;   // share of pixels with a channel off by more than 64
};
ThumbnailDifference compareThumbnails(const engine::ImageData& a, const engine::ImageData& b);

/// Empty when `frame` matches the reference `name` within tolerance (mean
/// difference at most 6, at most 2% of the pixels far off); else why not.
/// With CORAL_UPDATE_THUMBNAILS set, writes the reference and passes.
std::string matchReferenceThumbnail(const std::string& name, const engine::ImageData& frame);

}  // namespace coral::test
