/*
 * Shrinks a frame to a fixed small size by averaging blocks of pixels, measures how far two such
 * pictures differ, and turns the result into a pass or an explanation. matchReferenceThumbnail
 * runs the whole path: shrink, then either write the reference or load it and compare.
 */
#include "support/Thumbnail.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "support/TestPaths.h"

namespace coral::test {

namespace {

// Both limits must hold. The mean catches a shift over the whole picture, the share a small spot:
// 150 of the 6144 pixels off by 200 in each channel give a mean of only 4.9, but a share of 2.4%,
// which fails.
constexpr double kMaxMeanDelta = 6.0;
constexpr double kMaxFarShare = 0.02;
constexpr int kFarDelta = 64;

}  // namespace

engine::ImageData makeThumbnail(const engine::ImageData& frame) {
    engine::ImageData thumb;
    thumb.width = kThumbnailWidth;
    thumb.height = kThumbnailHeight;
    // 255 fills alpha for good, since only three channels are written below, and leaves an empty
    // frame as plain white.
    thumb.rgba.assign(size_t(kThumbnailWidth) * kThumbnailHeight * 4, 255);
    if (frame.width <= 0 || frame.height <= 0) return thumb;
    for (int ty = 0; ty < kThumbnailHeight; ++ty) {
        const int y0 = ty * frame.height / kThumbnailHeight;
        // A 640 pixel high frame gives blocks of 10 rows. With fewer than 64 rows a block could be
        // empty, so it takes at least one: at height 32, thumbnail rows 0 and 1 both read source
        // row 0.
        const int y1 = std::max(y0 + 1, (ty + 1) * frame.height / kThumbnailHeight);
        for (int tx = 0; tx < kThumbnailWidth; ++tx) {
            const int x0 = tx * frame.width / kThumbnailWidth;
            const int x1 = std::max(x0 + 1, (tx + 1) * frame.width / kThumbnailWidth);
            double sum[3] = {0, 0, 0};
            int count = 0;
            for (int y = y0; y < y1 && y < frame.height; ++y) {
                for (int x = x0; x < x1 && x < frame.width; ++x) {
                    const uint8_t* p = &frame.rgba[(size_t(y) * frame.width + x) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    ++count;
                }
            }
            uint8_t* out = &thumb.rgba[(size_t(ty) * kThumbnailWidth + tx) * 4];
            for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::lround(sum[c] / std::max(count, 1)));
        }
    }
    return thumb;
}

ThumbnailDifference compareThumbnails(const engine::ImageData& a, const engine::ImageData& b) {
    ThumbnailDifference d;
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size() ||
        a.rgba.empty()) {
        // The largest possible values, so a mismatch in size exceeds both limits.
        d.meanDelta = 255.0;
        d.farShare = 1.0;
        return d;
    }
    const size_t pixels = a.rgba.size() / 4;
    double total = 0.0;
    size_t far = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
            total += delta;
            worst = std::max(worst, delta);
        }
        // A pixel counts once, by its worst channel.
        if (worst > kFarDelta) ++far;
    }
    d.meanDelta = total / double(pixels * 3);
    d.farShare = double(far) / double(pixels);
    return d;
}

std::string matchReferenceThumbnail(const std::string& name, const engine::ImageData& frame) {
    const engine::ImageData thumb = makeThumbnail(frame);
    const std::string reference = fixturePath("thumbnails/" + name + ".png");
    // Any non-empty value switches to writing, and nothing is compared.
    if (const char* update = std::getenv("CORAL_UPDATE_THUMBNAILS"); update && *update) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        if (!engine::savePNG(reference, thumb.rgba.data(), thumb.width, thumb.height)) {
            return "cannot write " + reference;
        }
        return {};
    }
    std::string error;
    const std::optional<engine::ImageData> expected = engine::loadImage(reference, &error);
    if (!expected) {
        return "no reference thumbnail " + reference + " (" + error +
               "); make it with CORAL_UPDATE_THUMBNAILS=1";
    }
    const ThumbnailDifference d = compareThumbnails(thumb, *expected);
    if (d.meanDelta <= kMaxMeanDelta && d.farShare <= kMaxFarShare) return {};
    return name + " differs from " + reference + ": mean difference " +
           std::to_string(d.meanDelta) + " (at most " + std::to_string(kMaxMeanDelta) + "), " +
           std::to_string(d.farShare * 100.0) + "% of pixels far off (at most " +
           std::to_string(kMaxFarShare * 100.0) + "%)";
}

}  // namespace coral::test
