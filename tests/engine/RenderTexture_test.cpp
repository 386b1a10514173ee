// Off-screen render textures: what is drawn reads back at the right place,
// nodes are drawn without touching their parents, and the picture can be
// shown and saved.

#include "engine/RenderTexture.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "support/TestPaths.h"

using namespace engine;
using namespace coral::test;

namespace {

class RenderTextureTest : public DrawingTest {};

Color4B pixelOf(const std::vector<uint8_t>& rgba, int width, int x, int row) {
    // The caller passes the width of the rectangle it read, not that of the render texture. Rows
    // are counted from the top, so row 1, x 2 of a 4 wide read starts at byte (1 * 4 + 2) * 4 =
    // 24. Nothing checks the index, so the buffer size has to be checked first.
    const uint8_t* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + x) * 4];
    return Color4B{p[0], p[1], p[2], p[3]};
}

Sprite* solidSprite(int w, int h, Color4B color) {
    return Sprite::createWithTexture(makeTexture(w, h, [color](int, int) { return color; }));
}

TEST_F(RenderTextureTest, ReadsBackWhatWasDrawnInItsOwnYUpSpace) {
    RenderTexture* target = RenderTexture::create(32, 16);
    ASSERT_NE(target, nullptr);
    Sprite* sprite = solidSprite(4, 4, kGreen);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(2, 10);  // covers x 2..6, y 10..14 (y up)

    target->beginWithClear(0, 0, 0, 0);
    target->visitNode(sprite);
    target->end();

    // A rectangle straddling the sprite's lower-left corner: rows top down.
    const std::vector<uint8_t> rgba = target->readPixels(Rect(0, 8, 4, 4));
    ASSERT_EQ(rgba.size(), 4u * 4u * 4u);
    // The rectangle spans y 8..12, so row r holds y 11 - r: row 1 is the sprite's bottom row and
    // row 2 lies just under it.
    EXPECT_COLOR(pixelOf(rgba, 4, 3, 0), kGreen);  // (3, 11)
    EXPECT_COLOR(pixelOf(rgba, 4, 2, 1), kGreen);  // (2, 10)
    EXPECT_COLOR(pixelOf(rgba, 4, 1, 1), kClear);  // (1, 10)
    EXPECT_COLOR(pixelOf(rgba, 4, 3, 2), kClear);  // (3, 9)

    // Off the picture reads as zero.
    const std::vector<uint8_t> outside = target->readPixels(Rect(30, 14, 4, 4));
    // The result keeps the full requested size although only x 30..32 and y 14..16 lie on the
    // 32x16 picture. The pixel checked below is x 33, y 17, off the picture both ways.
    ASSERT_EQ(outside.size(), 64u);
    EXPECT_COLOR(pixelOf(outside, 4, 3, 0), kClear);
}

TEST_F(RenderTextureTest, DrawsANodeAtItsWorldPlaceOrAGivenOneWithoutTouchingItsParent) {
    Node* layer = Node::create();
    layer->setPosition(10, 0);
    Node* other = Node::create();
    Sprite* sprite = solidSprite(2, 2, kRed);
    sprite->setPosition(5, 5);
    sprite->setTag(7);
    layer->addChild(other);
    layer->addChild(sprite, 3);

    RenderTexture* target = RenderTexture::create(32, 32);
    target->beginWithClear(0, 0, 0, 0);
    target->visitNode(sprite);                                       // world (15, 5)
    // The transform given here takes the place of the parent's, while the sprite's own position
    // still applies: (0, 20) + (5, 5) is (5, 25).
    target->visitNode(sprite, AffineTransform::translation(0, 20));  // (5, 25)
    target->end();

    // The sprite is placed by its centre, so at (15, 5) its 2x2 pixels start at (14, 4), and at
    // (5, 25) they start at (4, 24).
    const std::vector<uint8_t> atWorld = target->readPixels(Rect(14, 4, 2, 2));
    const std::vector<uint8_t> atGiven = target->readPixels(Rect(4, 24, 2, 2));
    for (int i = 0; i < 4; ++i) {
        EXPECT_COLOR(pixelOf(atWorld, 2, i % 2, i / 2), kRed);
        EXPECT_COLOR(pixelOf(atGiven, 2, i % 2, i / 2), kRed);
    }
    // A sprite drawn with the layer's offset but without its own position would be centred on (10,
    // 0) and colour this pixel.
    EXPECT_COLOR(pixelOf(target->readPixels(Rect(10, 0, 1, 1)), 1, 0, 0), kClear);

    // Hanging the node under another parent to draw it, then putting it back, could change its z
    // order or its place among the children, so these are all checked.
    EXPECT_EQ(sprite->getParent(), layer);
    EXPECT_EQ(sprite->getZOrder(), 3);
    EXPECT_EQ(sprite->getTag(), 7);
    EXPECT_EQ(layer->getChildren().back(), sprite);
    EXPECT_EQ(sprite->getPosition(), Vec2(5, 5));
}

TEST_F(RenderTextureTest, TwoSpritesTouchOnlyWhereBothPutPixels) {
    // The collision test's way: each sprite alone, then compare coverage.
    Texture2D* upperLeft =
        makeTexture(8, 8, [](int x, int y) { return x + y < 8 ? kWhite : kClear; });
    Texture2D* lowerRight =
        makeTexture(8, 8, [](int x, int y) { return x + y >= 8 ? kWhite : kClear; });
    Sprite* a = Sprite::createWithTexture(upperLeft);
    Sprite* b = Sprite::createWithTexture(lowerRight);
    a->setPosition(10, 14);
    b->setPosition(14, 10);  // boxes overlap in a's lower-right and b's upper-left quarter

    RenderTexture* target = RenderTexture::create(32, 32);
    const Rect all(0, 0, 32, 32);
    // One target serves every sprite. The clear wipes the sprite drawn before, and the pixels are
    // returned by value, so an earlier result stays valid after the next drawing.
    auto coverage = [&](Sprite* sprite) {
        target->beginWithClear(0, 0, 0, 0);
        target->visitNode(sprite);
        target->end();
        return target->readPixels(all);
    };
    auto touch = [](const std::vector<uint8_t>& p, const std::vector<uint8_t>& q) {
        // Starts at byte 3 and steps by 4 to look at alpha only. Both buffers must come from the
        // same rectangle, since q is indexed by p's size.
        for (size_t i = 3; i < p.size(); i += 4) {
            if (p[i] && q[i]) return true;
        }
        return false;
    };
    const std::vector<uint8_t> first = coverage(a);
    EXPECT_FALSE(touch(first, coverage(b))) << "only transparent corners overlap";

    // Both boxes now span the same rows, with b two pixels further left. Eight pixels from the
    // left and four rows down, a's texel is (2, 4), sum 6, and b's is (4, 4), sum 8, so both are
    // opaque there.
    b->setPosition(8, 14);  // b's opaque half now crosses a's diagonal
    EXPECT_TRUE(touch(first, coverage(b)));
}

TEST_F(RenderTextureTest, ShowsItsPictureAsASpriteAndSavesIt) {
    RenderTexture* target = RenderTexture::create(8, 8);
    Sprite* sprite = solidSprite(8, 4, kBlue);
    sprite->setAnchorPoint(Vec2(0, 0));  // lower half
    // The clear colour is given as floats from 0 to 1, so this is opaque red. It stays visible in
    // the upper half, which the 8x4 sprite leaves free.
    target->beginWithClear(1, 0, 0, 1);
    target->visitNode(sprite);
    target->end();

    // Drawn into a scene, the render texture shows the same picture.
    target->setPosition(4, 4);
    target->setAnchorPoint(Vec2(0, 0));
    Canvas canvas(16, 16);
    const Pixels px = canvas.draw(target);
    // The picture covers 4..12 of the canvas both ways, so (6, 6) falls in its lower, blue half,
    // (6, 10) in its upper, red half, and (2, 2) beside it.
    EXPECT_COLOR(px.at(6, 6), kBlue);
    EXPECT_COLOR(px.at(6, 10), kRed);
    EXPECT_COLOR(px.at(2, 2), kBlack);

    const std::string path = makeScratchDir("render-texture") + "/rt.png";
    ASSERT_TRUE(target->saveToFile(path));
    std::optional<ImageData> image = loadImage(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 8);
    Pixels saved{8, 8, image->rgba};
    // The same halves in the file show that the picture is saved upright, not upside down.
    EXPECT_COLOR(saved.at(1, 1), kBlue);
    EXPECT_COLOR(saved.at(1, 6), kRed);
}

TEST_F(RenderTextureTest, RefusesUnusableSizes) {
    ScopedLogCapture log;
    EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
    EXPECT_EQ(RenderTexture::create(8, 100000), nullptr);
    // Each refused size gives a null result and exactly one log line.
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
