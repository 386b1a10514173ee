// Sheets in the common frame-list layout: frames by name, rotated and
// trimmed frames drawn right, bad sheets reported in one line, and the
// fallback to plain picture files.

#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "support/TestPaths.h"

using namespace engine;
using namespace coral::test;
namespace fs = std::filesystem;

namespace {

// sheet.png, 32x16: "plain.png" quadrants at (0,0) 8x8; "rot.png", the 8x4
// quadrant picture turned 90° clockwise, at (8,0) as 4x8; "trim.png", a
// 4x4 yellow block at (16,0) trimmed from a 16x16 picture.
Color4B sheetPixel(int x, int y) {
    if (x < 8 && y < 8) return quadrants(x, y, 8, 8);
    // Undoes the clockwise turn: sheet pixel (x, y) holds picture pixel (y, 3 - (x - 8)). Sheet
    // (11, 0), the stored block's upper-right corner, gives picture (0, 0), the red upper-left
    // corner.
    if (x >= 8 && x < 12 && y < 8) return quadrants(y, 4 - 1 - (x - 8), 8, 4);
    if (x >= 16 && x < 20 && y < 4) return kYellow;
    return kClear;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Pastes frames in as raw XML, so a caller passes several frames by joining frameEntry() results.
// The default picture is the sheet.png that SetUp() writes; any other name must be written by the
// test, unless its absence is the point.
std::string sheetPlist(const std::string& frames, const std::string& picture = "sheet.png") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" +
           picture + "</string></dict></dict></plist>\n";
}

// Puts rect in unparsed, so a case can pass text that is not a rectangle. The source size stays
// {2,2} whatever rect says, which makes a 2x2 rect an untrimmed, unrotated frame.
std::string frameEntry(const std::string& name, const std::string& rect) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{2,2}</string></dict>";
}

// Runs each test against the process-wide caches: SetUp() puts the picture and both sheets in a
// scratch directory, and TearDown() empties the caches and restores the search paths, so nothing
// registered here answers a later test's lookup.
class SpriteFrameCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogLevel(LogLevel::Info);
        _searchPaths = FileUtils::getInstance().getSearchPaths();
        _dir = makeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        writePng(_dir + "/sheet.png", 32, 16, sheetPixel);
        for (const char* name : {"sheet_v2.plist", "sheet_v3.plist"}) {
            fs::copy_file(fixturePath(std::string("sheets/") + name), _dir + "/" + name,
                          fs::copy_options::overwrite_existing);
        }
    }
    // The frames go before the textures they draw from, and the pool is drained last to release
    // the autoreleased sprites and frames a test leaves behind.
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setSearchPaths(_searchPaths);
        AutoreleasePool::getInstance().drain();
    }
    SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }

    std::string _dir;
    std::vector<std::string> _searchPaths;
};

class SheetFormatTest : public SpriteFrameCacheTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(SheetFormatTest, LoadsFramesThatDrawLikeTheOriginalPictures) {
    ScopedLogCapture log;
    // By full path: the picture is found beside the sheet, not on the
    // search paths.
    ASSERT_TRUE(cache().addSpriteFramesWithFile(_dir + "/" + GetParam()));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    SpriteFrame* plain = cache().getSpriteFrameByName("plain.png");
    SpriteFrame* rot = cache().getSpriteFrameByName("rot.png");
    SpriteFrame* trim = cache().getSpriteFrameByName("trim.png");
    ASSERT_TRUE(plain && rot && trim);
    EXPECT_EQ(plain->getTexture(), rot->getTexture());
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 32);
    EXPECT_TRUE(rot->isRotated());
    EXPECT_EQ(rot->getOriginalSize(), Size(8, 4));
    // Offset from the picture's centre to the block's, y up, in a 16x16 picture: the block's
    // centre is (12, 12) and the picture's (8, 8).
    EXPECT_EQ(trim->getOffset(), Vec2(4, 4));
    EXPECT_EQ(trim->getOriginalSize(), Size(16, 16));
    EXPECT_EQ(cache().getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_TRUE(log.lines().empty()) << "a missing name is not worth a warning";

    Canvas canvas(64, 64);
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(4.0f);
    sprite->setPosition(32, 32);  // 32x32 on the canvas
    Pixels px = canvas.draw(sprite);
    // The scaled sprite covers 16..48 both ways, so 24 and 40 are the centres of its quadrants.
    // Canvas y runs up: y 40 is the upper half.
    EXPECT_COLOR(px.at(24, 40), kRed);
    EXPECT_COLOR(px.at(40, 40), kGreen);
    EXPECT_COLOR(px.at(24, 24), kBlue);
    EXPECT_COLOR(px.at(40, 24), kWhite);

    // Only the frame changes; scale and position stay, so the 32x16 area covers x 16..48 and y
    // 24..40, with y 36 and 28 the middles of its halves.
    sprite->setSpriteFrame("rot.png");
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));  // 32x16 on the canvas
    px = canvas.draw(sprite);
    EXPECT_COLOR(px.at(24, 36), kRed);
    EXPECT_COLOR(px.at(40, 36), kGreen);
    EXPECT_COLOR(px.at(24, 28), kBlue);
    EXPECT_COLOR(px.at(40, 28), kWhite);
    // Above the upright area. Drawn in its stored 4x8 shape, the frame would cover x 24..40, y
    // 16..48 and colour this pixel.
    EXPECT_COLOR(px.at(32, 44), kBlack);

    sprite->setSpriteFrame("trim.png");
    sprite->setScale(1.0f);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(8, 8);
    px = canvas.draw(sprite);
    // The 16x16 picture starts at (8, 8), and the block covers 10..14 in it, so (11, 11) is
    // inside. (3, 3) is in the part trimmed away, where the background shows.
    EXPECT_COLOR(px.at(8 + 11, 8 + 11), kYellow);
    EXPECT_COLOR(px.at(8 + 3, 8 + 3), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetFormatTest,
                         ::testing::Values("sheet_v2.plist", "sheet_v3.plist"),
                         [](const auto& testInfo) {
                             // Takes v2 or v3 out of the file name, since GoogleTest accepts no
                             // dot in a test name.
                             return std::string(testInfo.param).substr(6, 2);
                         });

TEST_F(SpriteFrameCacheTest, AliasesSharedPictureAndRemovalBySheet) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile(_dir + "/sheet_v3.plist"));
    // Pointer equality: the alias is a second name for the same frame object, not a copy with
    // equal values.
    EXPECT_EQ(cache().getSpriteFrameByName("plain_alias.png"),
              cache().getSpriteFrameByName("plain.png"));
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded(_dir + "/sheet_v3.plist"));

    // A second sheet on the same picture shares the cached texture.
    ASSERT_TRUE(cache().addSpriteFramesWithFile(_dir + "/sheet_v2.plist"));
    EXPECT_EQ(cache().getSpriteFrameByName("plain_alias.png")->getTexture(),
              cache().getSpriteFrameByName("rot.png")->getTexture());

    // Both sheets name plain.png. Removing the one loaded last takes the name away, although the
    // first sheet also had it.
    cache().removeSpriteFramesFromFile(_dir + "/sheet_v2.plist");
    EXPECT_FALSE(cache().hasSpriteFrame("plain.png"));
    EXPECT_TRUE(cache().hasSpriteFrame("plain_alias.png"));  // only the v3 sheet named it
}

TEST_F(SpriteFrameCacheTest, GivenPictureOverridesTheMetadata) {
    // Same size as sheet.png, so the sheet's rectangles fit this picture too. sheet.png is also in
    // the directory, so falling back to the metadata would load without error; only the source
    // path tells the two apart.
    writePng(_dir + "/other.png", 32, 16, [](int, int) { return kGreen; });
    ASSERT_TRUE(cache().addSpriteFramesWithFile(_dir + "/sheet_v2.plist", _dir + "/other.png"));
    EXPECT_EQ(cache().getSpriteFrameByName("plain.png")->getTexture()->getSourcePath(),
              _dir + "/other.png");
}

// What keeps a sheet when unused frames are swept: anything holding one of
// its frames (under any of its names) or its picture keeps the whole sheet,
// since its other frames may be asked for by name at any time.
enum class Holder { Nothing, SpriteOfOneFrame, AliasedFrame, Picture };

std::string holderName(Holder holder) {
    switch (holder) {
        case Holder::Nothing:
            return "Nothing";
        case Holder::SpriteOfOneFrame:
            return "SpriteOfOneFrame";
        case Holder::AliasedFrame:
            return "AliasedFrame";
        case Holder::Picture:
            return "Picture";
    }
    return "?";
}

class SheetSweepTest : public SpriteFrameCacheTest, public ::testing::WithParamInterface<Holder> {};

TEST_P(SheetSweepTest, ASheetGoesWholeOnceNothingHoldsItsFramesOrItsPicture) {
    const std::string sheet = _dir + "/sheet_v3.plist";
    ASSERT_TRUE(cache().addSpriteFramesWithFile(sheet));
    FileUtils::getInstance().addSearchPath(_dir);
    writePng(_dir + "/loose.png", 3, 5, [](int, int) { return kBlue; });
    ASSERT_NE(cache().getSpriteFrameByName("loose.png"), nullptr);

    // Ref is the common base, so one variable can hold a sprite, a frame or a texture; the RefPtr
    // keeps its object alive through the drain below.
    RefPtr<Ref> holder;
    switch (GetParam()) {
        case Holder::Nothing:
            break;
        case Holder::SpriteOfOneFrame:
            holder = Sprite::createWithSpriteFrameName("trim.png");
            break;
        case Holder::AliasedFrame:
            holder = cache().getSpriteFrameByName("plain_alias.png");
            break;
        case Holder::Picture:
            holder = TextureCache::getInstance().getTextureForKey(_dir + "/sheet.png");
            break;
    }
    // Drained first so that leftover autoreleased references do not count as holders. Frames are
    // then swept before textures, so that a picture whose frames have just gone can go in the same
    // round.
    AutoreleasePool::getInstance().drain();
    cache().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();

    const bool kept = GetParam() != Holder::Nothing;
    for (const char* name : {"plain.png", "plain_alias.png", "rot.png", "trim.png"}) {
        EXPECT_EQ(cache().hasSpriteFrame(name), kept) << name;
    }
    EXPECT_EQ(cache().isSpriteFramesWithFileLoaded(sheet), kept);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey(_dir + "/sheet.png") != nullptr, kept);
    // The loose picture's whole frame was held by nothing in every case.
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("loose.png"), nullptr);

    // Gone is not lost: the sheet registers again and draws.
    if (!kept) {
        ASSERT_TRUE(cache().addSpriteFramesWithFile(sheet));
        Canvas canvas(16, 16);
        Sprite* sprite = Sprite::createWithSpriteFrameName("plain_alias.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(8, 8);
        const Pixels px = canvas.draw(sprite);
        // The 8x8 frame centred at (8, 8) covers 4..12, so (6, 10) is in its upper-left quadrant
        // and (10, 6) in its lower-right.
        EXPECT_COLOR(px.at(6, 10), kRed);
        EXPECT_COLOR(px.at(10, 6), kWhite);
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, SheetSweepTest,
                         ::testing::Values(Holder::Nothing, Holder::SpriteOfOneFrame,
                                           Holder::AliasedFrame, Holder::Picture),
                         [](const auto& testInfo) { return holderName(testInfo.param); });

struct BadSheetCase {
    const char* name;
    std::string contents;  // empty: the file does not exist
    bool loads;            // usable frames remain
    const char* logged;    // text the one line must hold
};

class BadSheetTest : public SpriteFrameCacheTest,
                     public ::testing::WithParamInterface<BadSheetCase> {};

TEST_P(BadSheetTest, OneLineNamesTheProblemAndGoodFramesStay) {
    const BadSheetCase& c = GetParam();
    const std::string path = _dir + "/bad.plist";
    // Empty contents leave the path unwritten. The capture starts after this, so it holds just
    // what the load logs.
    if (!c.contents.empty()) writeText(path, c.contents);

    ScopedLogCapture log;
    EXPECT_EQ(cache().addSpriteFramesWithFile(path), c.loads);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(c.logged)) << log.lines().front();
    // Frames register only if the sheet loads: MissingPicture has a sound good.png entry, yet it
    // must not appear without its picture.
    EXPECT_EQ(cache().hasSpriteFrame("good.png"), c.loads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSheetTest,
    ::testing::Values(BadSheetCase{"Missing", "", false, "bad.plist"},
                      BadSheetCase{"NotXml", "this is { not a plist", false, "bad.plist"},
                      BadSheetCase{
                          "NoFrames",
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>x</key>"
                          "<integer>1</integer></dict></plist>",
                          false, "'frames'"},
                      BadSheetCase{"MissingPicture",
                                   sheetPlist(frameEntry("good.png", "{{0,0},{2,2}}"), "gone.png"),
                                   false, "gone.png"},
                      BadSheetCase{"BadFrames",
                                   sheetPlist(frameEntry("good.png", "{{0,0},{2,2}}") +
                                              frameEntry("outside.png", "{{30,14},{4,4}}") +
                                              frameEntry("garbled.png", "{{0,zero},{2,2}}")),
                                   true, "2 frame(s) skipped"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SpriteFrameCacheTest, PlainPictureFileAnswersAsAWholeFrameUntilASheetNamesIt) {
    FileUtils::getInstance().addSearchPath(_dir);
    writePng(_dir + "/loose.png", 3, 5, [](int, int) { return kBlue; });

    SpriteFrame* loose = cache().getSpriteFrameByName("loose.png");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getRect(), Rect(0, 0, 3, 5));
    EXPECT_EQ(loose->getOriginalSize(), Size(3, 5));
    // A whole-picture frame is served but not registered as a sheet's frame, so hasSpriteFrame()
    // stays false; asking again still gives the same object.
    EXPECT_FALSE(cache().hasSpriteFrame("loose.png"));
    EXPECT_EQ(cache().getSpriteFrameByName("loose.png"), loose);

    Sprite* sprite = Sprite::createWithSpriteFrameName("loose.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(3, 5));

    // "sheet.png" is the sheet's picture file and, once the sheet below is
    // registered, also a frame of it: the registered frame wins.
    SpriteFrame* picture = cache().getSpriteFrameByName("sheet.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getRect(), Rect(0, 0, 32, 16));
    writeText(_dir + "/named.plist", sheetPlist(frameEntry("sheet.png", "{{0,0},{2,2}}")));
    // Found through the search path, and its picture, sheet.png by default, beside it. The name
    // then gives the 2x2 frame instead of the 32x16 picture.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("named.plist"));
    EXPECT_EQ(cache().getSpriteFrameByName("sheet.png")->getRect(), Rect(0, 0, 2, 2));
}

}  // namespace
