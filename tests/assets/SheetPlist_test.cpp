/*
 * Checks the sprite sheet description from both ends: first the text is parsed back and its fields
 * compared, then it is written to disk and loaded through the engine's frame cache. The two tests
 * share no data, but the second uses the process-wide cache, so it takes its frames out again when
 * it is done.
 */
#include "SheetPlist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "support/TestPaths.h"

namespace {

TEST(SheetPlist, WritesTheFrameListLayout) {
    const std::string xml = art::sheetPlist(
        "net01.png", 300, 200, {{"net01.png", {2, 4, 90, 80}}, {"a&b<c>.png", {100, 2, 10, 20}}});
    // Going through the engine's own parser tests the content the game would read, so a change in
    // whitespace or key order does not matter here.
    engine::Value root = engine::plist::readString(xml, "sheet");
    ASSERT_TRUE(root.isMap());
    const engine::ValueMap& frames = root.asMap().at("frames").asMap();
    ASSERT_EQ(frames.size(), 2u);
    const engine::ValueMap& net = frames.at("net01.png").asMap();
    EXPECT_EQ(net.at("frame").asString(), "{{2,4},{90,80}}");
    EXPECT_EQ(net.at("offset").asString(), "{0,0}");
    EXPECT_FALSE(net.at("rotated").asBool());
    EXPECT_EQ(net.at("sourceColorRect").asString(), "{{0,0},{90,80}}");
    EXPECT_EQ(net.at("sourceSize").asString(), "{90,80}");
    EXPECT_TRUE(frames.contains("a&b<c>.png")) << "names are escaped and read back unchanged";
    const engine::ValueMap& meta = root.asMap().at("metadata").asMap();
    EXPECT_EQ(meta.at("format").asInt(), 2);
    EXPECT_EQ(meta.at("textureFileName").asString(), "net01.png");
    EXPECT_EQ(meta.at("realTextureFileName").asString(), "net01.png");
    EXPECT_EQ(meta.at("size").asString(), "{300,200}");
}

TEST(SheetPlist, FramesLoadIntoTheFrameCacheWhereTheyWereWritten) {
    const std::string dir = coral::test::makeScratchDir("sheet_plist");
    const std::string path = dir + "/testsheet.plist";
    {
        // The inner scope closes the stream, which flushes the text to disk before the cache opens
        // the same path.
        std::ofstream out(path);
        out << art::sheetPlist(
            "testsheet.png", 64, 32,
            {{"left_frame.png", {2, 2, 20, 28}}, {"right_frame.png", {26, 2, 36, 10}}});
    }
    // Four bytes per pixel, all 255, give an opaque white texture of the same 64 by 32 size that
    // the sheet declares.
    std::vector<uint8_t> pixels(64 * 32 * 4, 255);
    engine::Texture2D* texture = engine::Texture2D::createWithRGBA(pixels.data(), 64, 32);
    ASSERT_NE(texture, nullptr);
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(path, texture));
    engine::SpriteFrame* right = cache.getSpriteFrameByName("right_frame.png");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->getRect(), engine::Rect(26, 2, 36, 10));
    EXPECT_FALSE(right->isRotated());
    // The original size equals the frame's own size because the sheet writes a zero offset and no
    // trimmed border.
    EXPECT_FLOAT_EQ(right->getOriginalSize().width, 36);
    EXPECT_FLOAT_EQ(right->getOriginalSize().height, 10);
    ASSERT_NE(cache.getSpriteFrameByName("left_frame.png"), nullptr);
    cache.removeSpriteFramesFromFile(path);
}

}  // namespace
