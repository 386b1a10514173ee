// Picture menu items from files and from frame names.

#include "engine/MenuItemImage.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/TestPaths.h"

using namespace engine;
using namespace coral::test;

namespace {

// Runs each test with a scratch directory on the search path that holds two plain 10 by 6
// pictures. The search paths, the frame cache and the texture cache are shared by the whole
// process, so TearDown empties the caches and puts the saved paths back; otherwise a frame such as
// "btn.png" from one test could satisfy a lookup in the next.
class MenuItemImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogLevel(LogLevel::Info);
        // Copied before the scratch directory is added, so the list restored later does not
        // contain it.
        _searchPaths = FileUtils::getInstance().getSearchPaths();
        const std::string dir = makeScratchDir("menu-item-image");
        FileUtils::getInstance().addSearchPath(dir);
        writePng(dir + "/normal.png", 10, 6, [](int, int) { return kRed; });
        writePng(dir + "/pressed.png", 10, 6, [](int, int) { return kGreen; });
    }
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setSearchPaths(_searchPaths);
        AutoreleasePool::getInstance().drain();
    }
    std::vector<std::string> _searchPaths;
};

TEST_F(MenuItemImageTest, FromFilesShowsTheSelectedPictureWhilePressed) {
    int fired = 0;
    MenuItemImage* item =
        MenuItemImage::create("normal.png", "pressed.png", [&fired](Ref*) { ++fired; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(10, 6));
    auto* normal = dynamic_cast<Sprite*>(item->getNormalImage());
    auto* selected = dynamic_cast<Sprite*>(item->getSelectedImage());
    // The casts give null both for a missing picture and for one that is not a Sprite, so this
    // must stop the test before either pointer is used.
    ASSERT_TRUE(normal && selected);
    EXPECT_EQ(normal->getTexture(), TextureCache::getInstance().getTextureForKey("normal.png"));

    item->selected();
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    item->unselected();
    // Called with no touch involved; the count of 1 also shows that selecting and unselecting did
    // not fire.
    item->activate();
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuItemImageTest, FromFrameNamesAndMissingNormalPicture) {
    Texture2D* atlas = makeQuadrantTexture(8, 8);
    // Each frame cuts a 4 by 4 part out of the 8 by 8 texture, so the item's size has to come from
    // the frame, not from the texture.
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 4, 4)),
                                                   "btn.png");
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::create(atlas, Rect(4, 0, 4, 4)),
                                                   "btn_down.png");
    MenuItemImage* item = MenuItemImage::createWithFrameNames("btn.png", "btn_down.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(4, 4));
    EXPECT_EQ(item->getDisabledImage(), nullptr);
}

TEST_F(MenuItemImageTest, AMissingPictureGivesALabelledPlateThatStillWorks) {
    Texture2D* atlas = makeQuadrantTexture(8, 8);
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 4, 4)),
                                                   "btn.png");
    int pressed = 0;
    ScopedLogCapture log;
    MenuItemImage* fromFile =
        MenuItemImage::create("ui/btn_start.png", "pressed.png", [&](engine::Ref*) { ++pressed; });
    MenuItemImage* fromFrame = MenuItemImage::createWithFrameNames(
        "missing_frame.png", "btn.png", "", [&](engine::Ref*) { ++pressed; });
    for (MenuItemImage* item : {fromFile, fromFrame}) {
        ASSERT_NE(item, nullptr);
        EXPECT_GT(item->getContentSize().width, 0.0f);
        EXPECT_GT(item->getContentSize().height, 0.0f);
        ASSERT_NE(item->getNormalImage(), nullptr);
        // The caption is read with front() further down, which is undefined on an empty list, so a
        // plate without children ends the test here.
        ASSERT_FALSE(item->getNormalImage()->getChildren().empty()) << "the plate has a label";
        item->activate();
    }
    EXPECT_EQ(pressed, 2);
    const auto* caption =
        dynamic_cast<const engine::Label*>(fromFile->getNormalImage()->getChildren().front());
    ASSERT_NE(caption, nullptr);
    // The caption is made from the picture's name: for "ui/btn_start.png" the directory and the
    // extension go and the underscore becomes a space.
    EXPECT_EQ(caption->getString(), "btn start");
    EXPECT_EQ(log.count("MenuItemImage: picture 'ui/btn_start.png' unavailable"), 1u);
    EXPECT_EQ(log.count("MenuItemImage: picture 'missing_frame.png' unavailable"), 1u);
}

}  // namespace
