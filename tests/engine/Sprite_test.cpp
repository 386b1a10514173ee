// Sprites drawn off-screen: where the transform puts them, flips, tint,
// opacity, nesting, and trimmed or rotated frames.

#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"

using namespace engine;
using namespace coral::test;

namespace {

class SpriteDrawTest : public DrawingTest {};
class SpriteFrameDrawTest : public DrawingTest {};
class SpriteStateTest : public DrawingTest {};

// A 20x20 quadrant sprite centred at (32, 32); probes at the centres of the
// four 10x10 quadrants of that area on the canvas.
struct TransformCase {
    const char* name;
    float rotation;
    bool flipX;
    bool flipY;
    // The colours expected on the canvas after flip and rotation, not those of the texture's own
    // corners.
    Color4B upperLeft, upperRight, lowerLeft, lowerRight;
};

class SpriteTransformTest : public DrawingTest,
                            public ::testing::WithParamInterface<TransformCase> {};

TEST_P(SpriteTransformTest, QuadrantsLandWhereTheTransformSays) {
    const TransformCase& c = GetParam();
    Canvas canvas(64, 64);
    Sprite* sprite = Sprite::createWithTexture(makeQuadrantTexture(20, 20));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(32, 32);
    sprite->setRotation(c.rotation);
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);

    const Pixels px = canvas.draw(sprite);
    // The sprite covers 22..42 both ways and splits at 32, so 27 and 37 are the quadrant centres.
    // Canvas y runs up, so 37 is the upper pair.
    EXPECT_COLOR(px.at(27, 37), c.upperLeft);
    EXPECT_COLOR(px.at(37, 37), c.upperRight);
    EXPECT_COLOR(px.at(27, 27), c.lowerLeft);
    EXPECT_COLOR(px.at(37, 27), c.lowerRight);
    // Nothing outside the sprite's 20x20 area.
    EXPECT_COLOR(px.at(20, 32), kBlack);
    // The edges are at x 22 and 42; a sprite drawn too large would reach 20 or 44.
    EXPECT_COLOR(px.at(44, 32), kBlack);
}

// rot90flipX pins the order, flip first and then rotation. Flipping gives green, red over white,
// blue; turning that clockwise brings the lower-left white to the upper left and the upper-left
// green to the upper right. Rotating first would put red at the upper left.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteTransformTest,
    ::testing::Values(TransformCase{"plain", 0, false, false, kRed, kGreen, kBlue, kWhite},
                      TransformCase{"flipX", 0, true, false, kGreen, kRed, kWhite, kBlue},
                      TransformCase{"flipY", 0, false, true, kBlue, kWhite, kRed, kGreen},
                      // Clockwise: the upper-left corner goes to the upper right.
                      TransformCase{"rot90", 90, false, false, kBlue, kRed, kWhite, kGreen},
                      TransformCase{"rot90flipX", 90, true, false, kWhite, kGreen, kBlue, kRed},
                      TransformCase{"rot180", 180, false, false, kWhite, kBlue, kGreen, kRed}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SpriteDrawTest, TintAndOpacityModulateTheTexture) {
    Canvas canvas(32, 32);
    Sprite* sprite =
        Sprite::createWithTexture(makeTexture(16, 16, [](int, int) { return kWhite; }));
    sprite->setPosition(16, 16);
    sprite->setColor(Color3B{255, 128, 0});
    EXPECT_COLOR(canvas.draw(sprite).at(16, 16), (Color4B{255, 128, 0, 255}));

    sprite->setOpacity(128);
    // Straight alpha over black: half the tinted colour.
    EXPECT_COLOR(canvas.draw(sprite).at(16, 16), (Color4B{128, 64, 0, 255}));

    // Black again shows that draw() starts from a fresh background: painting nothing over the
    // previous result would have left (128, 64, 0).
    sprite->setOpacity(0);
    EXPECT_COLOR(canvas.draw(sprite).at(16, 16), kBlack);
}

TEST_F(SpriteDrawTest, NestedTransformsAndCascadedOpacity) {
    Canvas canvas(64, 64);
    Node* parent = Node::create();
    parent->setPosition(10, 10);
    parent->setScale(2.0f);
    parent->setOpacity(128);
    // The parent draws nothing itself; with cascading on, its opacity reaches the child, whose own
    // opacity stays full. White at 128/255 over black gives 128.
    parent->setCascadeOpacityEnabled(true);
    Sprite* sprite = Sprite::createWithTexture(makeTexture(4, 4, [](int, int) { return kWhite; }));
    sprite->setPosition(5, 5);  // parent space: lands at 10 + 2 * 5 = 20
    parent->addChild(sprite);

    const Pixels px = canvas.draw(parent);
    EXPECT_COLOR(px.at(20, 20), (Color4B{128, 128, 128, 255}));
    EXPECT_COLOR(px.at(17, 17), (Color4B{128, 128, 128, 255}));  // 8x8 after scaling
    // The scaled sprite covers 16..24, so 25 is just outside. (11, 11) lies by the parent's
    // origin, where the sprite would be if its own position were ignored.
    EXPECT_COLOR(px.at(25, 20), kBlack);
    EXPECT_COLOR(px.at(11, 11), kBlack);
}

TEST_F(SpriteDrawTest, InvisibleSpriteAndZOrderAmongSiblings) {
    Canvas canvas(32, 32);
    Node* root = Node::create();
    Sprite* below = Sprite::createWithTexture(makeTexture(8, 8, [](int, int) { return kRed; }));
    Sprite* above = Sprite::createWithTexture(makeTexture(8, 8, [](int, int) { return kGreen; }));
    below->setPosition(16, 16);
    above->setPosition(16, 16);
    // Added in the reverse of their z order, so insertion order alone would leave red on top.
    root->addChild(above, 1);
    root->addChild(below, 0);
    EXPECT_COLOR(canvas.draw(root).at(16, 16), kGreen);

    above->setVisible(false);
    EXPECT_COLOR(canvas.draw(root).at(16, 16), kRed);
}

TEST_F(SpriteDrawTest, BatchChildrenDrawInOrderOnTheirSharedTexture) {
    Canvas canvas(32, 32);
    Texture2D* sheet = makeTexture(4, 2, [](int x, int) { return x < 2 ? kRed : kBlue; });
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
    // Each rectangle is one half of the 4x2 sheet, a 2x2 block of a single colour; scaled by 6 it
    // covers 12 pixels, red x 6..18 and blue x 12..24.
    Sprite* red = Sprite::createWithTexture(sheet, Rect(0, 0, 2, 2));
    Sprite* blue = Sprite::createWithTexture(sheet, Rect(2, 0, 2, 2));
    red->setScale(6.0f);
    blue->setScale(6.0f);
    red->setPosition(12, 16);
    blue->setPosition(18, 16);  // overlaps red on x 12..18
    {
        ScopedLogCapture log;
        batch->addChild(red);
        batch->addChild(blue);
        EXPECT_FALSE(log.contains("SpriteBatchNode")) << "same-texture children are welcome";
    }
    const Pixels px = canvas.draw(batch);
    EXPECT_COLOR(px.at(10, 16), kRed);
    EXPECT_COLOR(px.at(16, 16), kBlue);  // later child on top
    EXPECT_COLOR(px.at(20, 16), kBlue);

    ScopedLogCapture log;
    batch->addChild(Sprite::createWithTexture(makeTexture(1, 1, [](int, int) { return kRed; })));
    EXPECT_TRUE(log.contains("SpriteBatchNode"));
}

TEST_F(SpriteFrameDrawTest, TrimmedFrameDrawsAtItsOffsetInsideTheOriginalSize) {
    // A 16x16 picture whose only opaque part, a 4x4 yellow block at image
    // x 10..13, y 2..5, was trimmed out to texture (0, 0).
    Texture2D* atlas = makeTexture(4, 4, [](int, int) { return kYellow; });
    // Block centre (12, 4) image = (12, 12) y up; picture centre (8, 8).
    SpriteFrame* frame =
        SpriteFrame::create(atlas, Rect(0, 0, 4, 4), false, Vec2(4, 4), Size(16, 16));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    // Puts the picture's lower-left corner at (8, 8), so a probe at 8 + n reads picture coordinate
    // n, y up. The block is centred at (12, 12) and covers 10..14.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(8, 8);

    Canvas canvas(32, 32);
    Pixels px = canvas.draw(sprite);
    EXPECT_COLOR(px.at(8 + 11, 8 + 11), kYellow);
    EXPECT_COLOR(px.at(8 + 2, 8 + 2), kBlack);
    EXPECT_COLOR(px.at(8 + 8, 8 + 8), kBlack);

    // Flipped, the block mirrors about the content centre: x 2..5.
    sprite->setFlipX(true);
    // The offset's x changes sign, 4 to -4, so the block's centre moves from 12 to 4; y stays.
    px = canvas.draw(sprite);
    EXPECT_COLOR(px.at(8 + 3, 8 + 11), kYellow);
    EXPECT_COLOR(px.at(8 + 11, 8 + 11), kBlack);
}

TEST_F(SpriteFrameDrawTest, RotatedFrameDrawsUpright) {
    // The 8x4 quadrant picture stored turned 90° clockwise as 4x8 pixels.
    const int w = 8, h = 4;
    // Stored width is h and stored height w. Stored (3, 0), the upper-right corner, takes picture
    // (0, 0), so red sits there in the texture and must be drawn at the upper left.
    Texture2D* atlas = makeTexture(h, w, [&](int sx, int sy) {
        // stored (sx, sy) holds picture (ox, oy) with sx = h-1-oy, sy = ox.
        return quadrants(sy, h - 1 - sx, w, h);
    });
    // The rectangle gives the upright 8x4 size even though the pixels take 4x8 in the atlas; the
    // rotated flag says to swap the sides when reading.
    SpriteFrame* frame = SpriteFrame::create(atlas, Rect(0, 0, w, h), true, Vec2(), Size(w, h));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    sprite->setScale(4.0f);  // 32x16 on the canvas
    sprite->setPosition(32, 32);

    Canvas canvas(64, 64);
    const Pixels px = canvas.draw(sprite);
    EXPECT_COLOR(px.at(24, 36), kRed);
    EXPECT_COLOR(px.at(40, 36), kGreen);
    EXPECT_COLOR(px.at(24, 28), kBlue);
    EXPECT_COLOR(px.at(40, 28), kWhite);
}

TEST_F(SpriteStateTest, FrameDisplayedAndTextureRect) {
    Texture2D* atlas = makeQuadrantTexture(8, 8);
    // Both frames use one texture, so telling them apart takes the rectangle.
    SpriteFrame* left = SpriteFrame::create(atlas, Rect(0, 0, 4, 8));
    SpriteFrame* right = SpriteFrame::create(atlas, Rect(4, 0, 4, 8));
    Sprite* sprite = Sprite::createWithSpriteFrame(left);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(sprite->isFrameDisplayed(left));
    EXPECT_FALSE(sprite->isFrameDisplayed(right));
    EXPECT_EQ(sprite->getSpriteFrame(), left);

    sprite->setDisplayFrame(right);
    EXPECT_TRUE(sprite->isFrameDisplayed(right));
    sprite->setDisplayFrame(nullptr);  // ignored
    EXPECT_TRUE(sprite->isFrameDisplayed(right));

    sprite->setTextureRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    EXPECT_FALSE(sprite->isFrameDisplayed(right));
    // No frame object was set for this rectangle, so getSpriteFrame() has to answer with a frame
    // describing what is shown: the new rectangle on the same texture.
    SpriteFrame* now = sprite->getSpriteFrame();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getRect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(now->getTexture(), atlas);
}

TEST_F(SpriteStateTest, EmptySpriteDrawsItsRectInItsColour) {
    Canvas canvas(16, 16);
    Sprite* sprite = Sprite::create();
    // No texture and no rectangle yet: nothing is drawn, even at the origin where the sprite
    // stands.
    EXPECT_COLOR(canvas.draw(sprite).at(0, 0), kBlack);
    // With a rectangle but no texture the sprite is a solid 6x6 block, covering 5..11 once centred
    // at (8, 8).
    sprite->setTextureRect(Rect(0, 0, 6, 6));
    sprite->setColor(Color3B{0, 255, 0});
    sprite->setPosition(8, 8);
    EXPECT_COLOR(canvas.draw(sprite).at(8, 8), kGreen);
}

TEST_F(SpriteStateTest, MissingSourcesGiveNullAndOneLine) {
    ScopedLogCapture log;
    // Each name is counted on its own, so a failure logged by both the lookup and the sprite
    // factory would show as 2.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(log.count("no-such-frame.png"), 1u);
    EXPECT_EQ(Sprite::create("no-such-picture.png"), nullptr);
    EXPECT_EQ(log.count("no-such-picture.png"), 1u);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

}  // namespace
