/*
 * Tests the rectangle packer through its two entry points: packCompact, which gets only a size
 * limit and reports the width and height it chose, and packAll, which is handed both. The
 * parameterized test takes a set of picture sizes and checks the returned layout pair by pair. The
 * plain tests cover refusal, repeatability and compactness. A padding of 2 is used throughout,
 * both between pictures and along the sheet's edges.
 */
#include "Packer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using art::PackRect;
using art::PackSize;

// One separated axis is enough, and a space of exactly `gap` counts. With gap 2, a rectangle at x
// 2 and 96 wide is apart from one at x 100, but at x 99 only their y positions could separate
// them.
bool apart(const PackRect& a, const PackRect& b, int gap) {
    return a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y ||
           b.y + b.h + gap <= a.y;
}

struct PackCase {
    // Becomes the end of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::vector<PackSize> sizes;
    int maxSize;
};

class PackAll : public testing::TestWithParam<PackCase> {};

TEST_P(PackAll, KeepsEveryPictureInsideAndApart) {
    const PackCase& c = GetParam();
    const int pad = 2;
    auto result = art::packCompact(c.sizes, c.maxSize, pad);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->rects.size(), c.sizes.size());
    EXPECT_LE(result->width, c.maxSize);
    EXPECT_LE(result->height, c.maxSize);
    for (size_t i = 0; i < c.sizes.size(); ++i) {
        const PackRect& r = result->rects[i];
        // Rectangles are matched to pictures by index and must not be turned: a 200 x 10 picture
        // may not come back as 10 x 200.
        EXPECT_EQ(r.w, c.sizes[i].w) << "rect " << i;
        EXPECT_EQ(r.h, c.sizes[i].h) << "rect " << i;
        EXPECT_GE(r.x, pad) << "rect " << i;
        EXPECT_GE(r.y, pad) << "rect " << i;
        EXPECT_LE(r.x + r.w + pad, result->width) << "rect " << i;
        EXPECT_LE(r.y + r.h + pad, result->height) << "rect " << i;
        for (size_t j = i + 1; j < c.sizes.size(); ++j) {
            EXPECT_TRUE(apart(r, result->rects[j], pad)) << "rects " << i << " and " << j;
        }
    }
}

std::vector<PackSize> mixed() {
    std::vector<PackSize> sizes;
    // A fixed formula instead of random numbers, so every run packs the same set: 10 x 8, 47 x 61,
    // 84 x 44 and so on, with widths of 10 to 99 and heights of 8 to 77.
    for (int i = 0; i < 60; ++i) sizes.push_back({10 + (i * 37) % 90, 8 + (i * 53) % 70});
    return sizes;
}

// The limit of "exactly_full" is 198: an edge of 2, then two columns of 96 + 2. Only a perfect two
// by two grid passes.
INSTANTIATE_TEST_SUITE_P(
    Sets, PackAll,
    testing::Values(
        PackCase{"single", {{100, 50}}, 256},
        PackCase{"equal_squares", std::vector<PackSize>(16, {30, 30}), 256},
        PackCase{"tall_and_wide", {{200, 10}, {10, 200}, {50, 50}, {200, 10}, {10, 200}}, 256},
        PackCase{"exactly_full", {{96, 96}, {96, 96}, {96, 96}, {96, 96}}, 2 + 2 * 98},
        PackCase{"mixed", mixed(), 1024}),
    [](const testing::TestParamInfo<PackCase>& testInfo) { return testInfo.param.name; });

TEST(PackAll, RefusesWhatCannotFit) {
    EXPECT_FALSE(art::packAll({{300, 10}}, 256, 256, 2).has_value());
    // Two 128-wide pictures need 2 + 128 + 2 + 128 + 2 pixels.
    EXPECT_FALSE(art::packAll({{128, 128}, {128, 128}}, 260, 130, 2).has_value());
    // The height needs 2 + 128 + 2 = 132, so this sheet fits with nothing to spare, while the one
    // above is two short each way.
    EXPECT_TRUE(art::packAll({{128, 128}, {128, 128}}, 262, 132, 2).has_value());
    EXPECT_FALSE(art::packCompact({{0, 10}}, 256, 2).has_value());
    EXPECT_FALSE(art::packCompact({{10, -1}}, 256, 2).has_value());
}

TEST(PackAll, SameInputGivesTheSameLayout) {
    const std::vector<PackSize> sizes = mixed();
    auto a = art::packCompact(sizes, 1024, 2);
    auto b = art::packCompact(sizes, 1024, 2);
    // Both results are dereferenced below, so a refusal has to end the test here.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width, b->width);
    EXPECT_EQ(a->height, b->height);
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(a->rects[i].x, b->rects[i].x);
        EXPECT_EQ(a->rects[i].y, b->rects[i].y);
    }
}

TEST(PackCompact, ChoosesASmallSquareRatherThanTheLimit) {
    // 64 pictures of 30 x 30 fill a 256 square; the packer must not spread
    // them over the whole 2048 limit.
    auto result = art::packCompact(std::vector<PackSize>(64, {30, 30}), 2048, 2);
    ASSERT_TRUE(result.has_value());
    // Eight columns take 2 + 8 * 32 = 258, so 300 leaves the packer a little slack.
    EXPECT_LE(result->width, 300);
    EXPECT_LE(result->height, 300);
}

}  // namespace
