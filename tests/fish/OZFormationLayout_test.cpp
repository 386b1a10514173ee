// Formation layout from a small file, both passes, and files that cannot
// be used.

#include "fish/OZFormationLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "support/TestPaths.h"

namespace {

using engine::Vec2;

// Rows are laid out around mid-height, 320, and first-pass fish start at or beyond the right edge,
// 960.
const engine::Size kWindow{960, 640};

// Widths 50, 60, 70, 80 for kinds 1 to 4.
float widthOf(AllFishType kind) {
    // Stands in for sprite sizes, so the layout can be checked without loading any sheets.
    return 40.0f + 10.0f * kind;
}

struct PassCase {
    const char* name;
    bool reversePass;
    std::vector<OZFormationSlot> slots;
};

class FormationPass : public testing::TestWithParam<PassCase> {};

// Loads one file in both directions at scale 2. The reverse pass keeps the heights and mirrors x
// about the window, so 1120 becomes 960 - 1120 = -160.
TEST_P(FormationPass, LaysOutRowsAndStagesAtScale) {
    const PassCase& c = GetParam();
    const std::vector<OZFormationSlot> slots =
        OZFormationLayout::load(coral::test::fixturePath("formations/twoStages.plist"),
                                c.reversePass, 2.0f, kWindow, widthOf);
    // Stops on a wrong count, since the loop indexes both lists. Slots are compared in order, so
    // the layout's order is part of what is checked.
    ASSERT_EQ(slots.size(), c.slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slots[i].kind, c.slots[i].kind);
        EXPECT_FLOAT_EQ(slots[i].position.x, c.slots[i].position.x);
        EXPECT_FLOAT_EQ(slots[i].position.y, c.slots[i].position.y);
    }
}

// Worked by hand with s = 2: gaps and widths double, heights are 320 + 2·offsetY.
const PassCase kPasses[] = {
    // From the right: everything beyond x = 960; row 1 shares row 0's stage
    // start, row 2 (a new stage) starts behind the farthest fish so far.
    {"FirstPass", false, {{1, {960, 520}}, {2, {1120, 220}}, {3, {980, 320}}, {4, {1280, 360}}}},
    // From the left: mirrored to the left of x = 0.
    {"ReversePass", true, {{1, {0, 520}}, {2, {-160, 220}}, {3, {-20, 320}}, {4, {-320, 360}}}},
};

INSTANTIATE_TEST_SUITE_P(Formations, FormationPass, testing::ValuesIn(kPasses),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(FormationLayout, SkipsUnusableEntriesAndSaysWhich) {
    using engine::Value;
    using engine::ValueMap;
    const auto item = [](Value type, Value dx, Value dy) {
        return Value(ValueMap{{"type", type}, {"offsetX", dx}, {"offsetY", dy}});
    };
    // Four entries drop out: kind 25, the text in place of an item, the whole of Path9, and the
    // item without offsets in Path2. Just the item of kind 2 remains.
    const Value root(ValueMap{
        {"Path0", Value(ValueMap{{"stage", 0},
                                 {"Item0", item(25, 0, 0)},
                                 {"Item1", item(2, 10, 0)},
                                 {"Item2", Value("not an item")}})},
        {"Path9", Value(ValueMap{{"stage", 0}, {"Item0", item(3, 0, 0)}})},
        {"Path2", Value(ValueMap{{"stage", 1}, {"Item0", Value(ValueMap{{"type", 5}})}})},
    });
    std::string problem;
    const std::vector<OZFormationSlot> slots =
        OZFormationLayout::layout(root, false, 1.0f, kWindow, widthOf, &problem);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].kind, 2);
    // At scale 1 this is 960 + 10 across and 320 + 0 up. The skipped item before it takes no room,
    // or this fish would stand farther out.
    EXPECT_EQ(slots[0].position, Vec2(970, 320));
    EXPECT_NE(problem.find("Path0 Item0 has fish kind 25"), std::string::npos) << problem;
    // The total counts Path9 as one entry, because the row is passed over as a whole.
    EXPECT_NE(problem.find("4 entries skipped"), std::string::npos) << problem;
}

TEST(FormationLayout, NumbersBeyondAnyScreenAreSkipped) {
    using engine::Value;
    using engine::ValueMap;
    const auto item = [](Value type, Value dx, Value dy) {
        return Value(ValueMap{{"type", type}, {"offsetX", dx}, {"offsetY", dy}});
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Each bad item fails in its own way: a NaN height, text that parses beyond the float range, a
    // kind too large for an integer, and an infinite offset. The stage of 9.3e18 lies just above
    // the largest 64-bit integer, about 9.22e18, so converting it unchecked would be undefined.
    const Value root(ValueMap{
        {"Path0", Value(ValueMap{{"stage", 0},
                                 {"Item0", item(1, 0, std::nan(""))},
                                 {"Item1", item(2, Value("1e39"), 0)},
                                 {"Item2", item(1e30, 0, 0)},
                                 {"Item3", item(3, -inf, 0)},
                                 {"Item4", item(4, 10, 5)}})},
        {"Path1", Value(ValueMap{{"stage", 9.3e18}, {"Item0", item(5, 0, 0)}})},
    });
    std::string problem;
    // Both directions run, because mirroring does further arithmetic on x and has to stay finite
    // too.
    for (bool reverse : {false, true}) {
        const std::vector<OZFormationSlot> slots =
            OZFormationLayout::layout(root, reverse, 1.0f, kWindow, widthOf, &problem);
        // A stage beyond range reads as a missing stage: its row still
        // lays out.
        ASSERT_EQ(slots.size(), 2u) << problem;
        EXPECT_EQ(slots[0].kind, 4);
        EXPECT_EQ(slots[1].kind, 5);
        // One NaN or infinity let through could also spoil the fish placed after it, so the
        // surviving slots are checked as well.
        for (const OZFormationSlot& slot : slots) {
            EXPECT_TRUE(std::isfinite(slot.position.x) && std::isfinite(slot.position.y));
        }
    }
}

// A missing stage is reported but costs no fish. Both items must come through, not just the first.
TEST(FormationLayout, RowWithoutStageStillLaysOutAllItsItems) {
    using engine::Value;
    using engine::ValueMap;
    const Value item(ValueMap{{"type", 1}, {"offsetX", 0}, {"offsetY", 0}});
    const Value root(ValueMap{{"Path0", Value(ValueMap{{"Item0", item}, {"Item1", item}})}});
    std::string problem;
    EXPECT_EQ(OZFormationLayout::layout(root, true, 1.0f, kWindow, widthOf, &problem).size(), 2u);
    EXPECT_NE(problem.find("Path0 has no stage"), std::string::npos) << problem;
}

TEST(FormationLayout, FilesThatCannotBeUsedAreNamedInTheLog) {
    const struct {
        const char* file;
        size_t slots;
    } cases[] = {{"formations/empty.plist", 0},
                 {"formations/broken.plist", 0},
                 {"formations/missing.plist", 0}};
    for (const auto& c : cases) {
        const std::string path = coral::test::fixturePath(c.file);
        // A fresh capture for each file, so a message about an earlier one can't satisfy the check
        // for this one.
        engine::ScopedLogCapture log;
        EXPECT_EQ(OZFormationLayout::load(path, false, 1.0f, kWindow, widthOf).size(), c.slots);
        // The empty file must give no slots, but whether it logs anything is left open.
        if (std::string(c.file) != "formations/empty.plist") {
            // Searches for the bare file name, so the check doesn't depend on where the fixtures
            // are kept.
            EXPECT_TRUE(log.contains(path.substr(path.rfind('/') + 1))) << c.file;
        }
    }
    engine::ScopedLogCapture log;
    // Calls layout directly with an array at the top level. The reason comes back in the problem
    // text, and no file is needed.
    const engine::Value notADictionary(engine::ValueVector{engine::Value(1)});
    std::string problem;
    EXPECT_TRUE(
        OZFormationLayout::layout(notADictionary, false, 1.0f, kWindow, widthOf, &problem).empty());
    EXPECT_EQ(problem, "the top level is not a dictionary");
}

}  // namespace
