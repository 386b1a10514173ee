// groupPath1..4.plist: formations read row by row ("Path0", "Path1", ...)
// and item by item ("Item0", ...), numbered without gaps because the game
// reads as many as the entry counts say.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "AssetIndex.h"

namespace coral::test {
namespace {

std::string file(int n) {
    return "groupPath" + std::to_string(n) + ".plist";
}

class Formation : public testing::TestWithParam<int> {};

TEST_P(Formation, RowsAndItemsAreNumberedWithoutGaps) {
    std::vector<std::string> warnings;
    const engine::Value root = readData(file(GetParam()), &warnings);
    ASSERT_TRUE(root.isMap()) << file(GetParam());
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const engine::ValueMap& rows = root.asMap();
    for (size_t r = 0; r < rows.size(); ++r) {
        const engine::Value* row = rows.find("Path" + std::to_string(r));
        ASSERT_NE(row, nullptr) << "Path" << r << " missing: rows are taken up to the entry count";
        const engine::ValueMap& items = row->asMap();
        ASSERT_NE(items.find("stage"), nullptr) << "Path" << r;
        for (size_t i = 0; i + 1 < items.size(); ++i) {
            EXPECT_NE(items.find("Item" + std::to_string(i)), nullptr)
                << "Path" << r << " Item" << i;
        }
    }
}

TEST_P(Formation, LaysOutAtLeastTwentyFishOverSeveralRowsAndStages) {
    const engine::Value root = readData(file(GetParam()));
    const engine::ValueMap& rows = root.asMap();
    int fish = 0;
    std::set<int> stages;
    int previousStage = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const engine::ValueMap& row = rows.at("Path" + std::to_string(r)).asMap();
        const int stage = engine::Value::parseInt(row.at("stage").asString());
        stages.insert(stage);
        // Stages only move on: a later stage starts behind all earlier fish.
        EXPECT_GE(stage, previousStage) << "Path" << r;
        previousStage = stage;
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            const engine::ValueMap& item = row.at("Item" + std::to_string(i)).asMap();
            const int type = engine::Value::parseInt(item.at("type").asString());
            const double dx = engine::Value::parseDouble(item.at("offsetX").asString());
            const double dy = engine::Value::parseDouble(item.at("offsetY").asString());
            SCOPED_TRACE("Path" + std::to_string(r) + " Item" + std::to_string(i));
            EXPECT_TRUE(type >= 1 && type <= 19) << "fish kind " << type;
            // A backward gap could pull a fish onto the screen before the
            // formation enters, or make it swim the wrong way.
            EXPECT_GE(dx, 0.0);
            // Within the 640-high design area, with room for the fish itself.
            EXPECT_LE(std::fabs(dy), 280.0);
            ++fish;
        }
    }
    EXPECT_GE(fish, 20);
    EXPECT_GE(rows.size(), 2u);
    EXPECT_GE(stages.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Files, Formation, testing::Values(1, 2, 3, 4));

TEST(Formations, AreFourDifferentShapes) {
    for (int a = 1; a <= 4; ++a) {
        for (int b = a + 1; b <= 4; ++b) {
            EXPECT_NE(readData(file(a)), readData(file(b))) << file(a) << " and " << file(b);
        }
    }
}

}  // namespace
}  // namespace coral::test
