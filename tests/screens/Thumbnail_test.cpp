/*
 * Builds synthetic RGBA frames and checks how they shrink to thumbnails and how two thumbnails
 * compare. The frames are flat colours with painted rectangles, so the expected differences follow
 * from known areas and values. Light noise has to stay under the limits, while a displaced panel
 * has to exceed them.
 */
#include "support/Thumbnail.h"

#include <gtest/gtest.h>

namespace {

using coral::test::compareThumbnails;
using coral::test::makeThumbnail;

engine::ImageData frame(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    engine::ImageData image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    return image;
}

void paint(engine::ImageData& image, int x0, int y0, int x1, int y1, uint8_t value) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            p[0] = p[1] = p[2] = value;
        }
    }
}

TEST(ThumbnailTest, BoxAveragesShrinkTheFrame) {
    engine::ImageData image = frame(960, 640, 0, 0, 0);
    paint(image, 0, 0, 480, 640, 200);  // left half light
    const engine::ImageData thumb = makeThumbnail(image);
    ASSERT_EQ(thumb.width, coral::test::kThumbnailWidth);
    ASSERT_EQ(thumb.height, coral::test::kThumbnailHeight);
    EXPECT_EQ(thumb.rgba[0], 200);
    EXPECT_EQ(thumb.rgba[(size_t(thumb.width) - 1) * 4], 0);
}

TEST(ThumbnailTest, SmallNoisePassesAMovedPanelFails) {
    engine::ImageData reference = frame(960, 640, 30, 90, 160);
    paint(reference, 300, 200, 660, 440, 240);  // a panel in the middle

    engine::ImageData noisy = reference;
    // A stride of 8 bytes touches the red channel of every second pixel. The largest red value is
    // 240, so adding 3 cannot wrap, and averaging over a box leaves a shift of about 1.5.
    for (size_t i = 0; i < noisy.rgba.size(); i += 8) noisy.rgba[i] += 3;
    const auto calm = compareThumbnails(makeThumbnail(noisy), makeThumbnail(reference));
    EXPECT_LT(calm.meanDelta, 6.0);
    EXPECT_EQ(calm.farShare, 0.0);

    // The same panel 200 px lower: what a layout fault looks like.
    engine::ImageData moved = frame(960, 640, 30, 90, 160);
    // Rows 400 to 439 overlap the old panel, so two strips of 360 by 200 pixels differ: 144000 of
    // 614400, about 23%, well over the 2% bound.
    paint(moved, 300, 400, 660, 640, 240);
    const auto off = compareThumbnails(makeThumbnail(moved), makeThumbnail(reference));
    EXPECT_GT(off.farShare, 0.02);
}

TEST(ThumbnailTest, DifferentSizesNeverMatch) {
    const auto d = compareThumbnails(frame(96, 64, 0, 0, 0), frame(64, 64, 0, 0, 0));
    EXPECT_EQ(d.farShare, 1.0);
}

}  // namespace
