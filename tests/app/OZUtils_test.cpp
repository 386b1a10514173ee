/*
 * Covers text lookup, replacement, formatting and the day stamp, and above all collision between
 * sprites. Two sprites whose boxes lie apart do not touch; one whose position lies in the other's
 * box touches it outright; otherwise some pixel has to be covered by both. Two methods carry out
 * the pixel step and must agree, so the cases worked out by hand go through expectTouch with both
 * methods and both argument orders, and two sweeps compare the methods directly.
 */
#include "app/OZUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "engine/ActionInterval.h"
#include "engine/Clock.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "support/ScopedState.h"
#include "support/TestPaths.h"

using engine::RefPtr;
using engine::Sprite;
using engine::Texture2D;
using engine::Vec2;

namespace {

class OZUtilsTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OZUtils::setStringsFile(coral::test::fixturePath("texts/strings.plist"));
    }
    // The strings file is a setting of the whole class and not of one object, so the default is
    // put back for later tests.
    void TearDown() override { OZUtils::setStringsFile(OZUtils::kStringsFile); }
};

TEST_F(OZUtilsTextTest, BackslashNBecomesALineBreak) {
    const std::pair<const char*, const char*> cases[] = {
        {"TWO_LINES", "first\nsecond"},
        {"THREE_LINES", "a\nb\nc"},
        {"PLAIN", "no breaks here"},
        {"BACKSLASH_ONLY", "path\\to\\file"},
        {"LEVEL!_3", "title 1-3"},
        {"NOT_IN_THE_TABLE", ""},
        {"", ""},
    };
    // Only a backslash followed by n is converted: the \t and \f inside the path text stay as they
    // are. A key that is not in the table reads as empty text.
    for (const auto& [key, text] : cases) {
        EXPECT_EQ(OZUtils::getLocaleString(key), text) << key;
    }
}

TEST_F(OZUtilsTextTest, MissingTableLogsItsNameOnceAndReadsEmpty) {
    const std::string missing = coral::test::makeScratchDir("texts") + "/absent.plist";
    OZUtils::setStringsFile(missing);
    // Two different keys are looked up but the file's name is logged once, so the failure is
    // reported per table and not per lookup.
    engine::ScopedLogCapture log;
    EXPECT_EQ(OZUtils::getLocaleString("PLAIN"), "");
    EXPECT_EQ(OZUtils::getLocaleString("TWO_LINES"), "");
    EXPECT_EQ(log.count("absent.plist"), 1u);
}

struct ReplaceCase {
    std::string subject, search, replacement, expected;
};

TEST(OZUtilsReplace, ReplacesLeftToRightWithoutRescanningInsertedText) {
    // In the first case the search goes on after the inserted text: "aa" at 0 becomes "aaa", the
    // next match is found at 3, and the result has six letters. Looking again at inserted text
    // would match for ever, as each replacement contains the search text. An empty search text
    // changes nothing.
    const ReplaceCase cases[] = {
        {"aaaa", "aa", "aaa", "aaaaaa"}, {"one\\ntwo\\n", "\\n", "\n", "one\ntwo\n"},
        {"abcabc", "b", "", "acac"},     {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},         {"", "a", "b", ""},
        {"%d%d", "%d", "7", "77"},
    };
    // Each case is copied, because the replacement edits c.subject itself.
    for (ReplaceCase c : cases) {
        OZUtils::ReplaceStringInPlace(c.subject, c.search, c.replacement);
        EXPECT_EQ(c.subject, c.expected) << c.search << " -> " << c.replacement;
    }
}

TEST(OZUtilsFormat, FillsKnownConversionsAndCopiesTheRest) {
    using V = engine::Value;
    const struct {
        std::string format;
        std::vector<V> args;
        std::string expected;
    } cases[] = {
        {"Cannon %d unlocked!", {V(6)}, "Cannon 6 unlocked!"},
        {"%s caught %d fish", {V("Ann"), V(12)}, "Ann caught 12 fish"},
        {"100%% sure", {}, "100% sure"},
        {"%03d|%-4s|", {V(7), V("ab")}, "007|ab  |"},
        {"%d and %s", {}, "0 and "},   // missing arguments
        {"%n%p%z", {V(1)}, "%n%p%z"},  // unsafe or unknown: copied
        {"%d", {V("42")}, "42"},       // decimal text reads as a number
        {"tail %", {V(1)}, "tail %"},
        {"%.1f", {V(2.25)}, "2.2"},
    };
    // In the last case 2.25 is exact in binary, so it lies midway between 2.2 and 2.3, and the tie
    // goes to the even digit.
    for (const auto& c : cases) {
        EXPECT_EQ(OZUtils::formatText(c.format, c.args), c.expected) << c.format;
    }
    // A huge width in a hostile text is cut down, not honoured.
    EXPECT_LT(OZUtils::formatText("%999999999d", {V(1)}).size(), 200u);
}

TEST(OZUtilsDay, StampIsYearsSince1900MonthFromZeroAndDay) {
    // For 4 February 2013 the stamp is 2013 - 1900 = 113, then month 1 and day 4, without leading
    // zeros.
    const struct {
        int year, month, day;
        const char* stamp;
    } cases[] = {{2013, 2, 4, "113 1-4"}, {2012, 12, 31, "112 11-31"}, {2024, 1, 1, "124 0-1"}};
    const coral::test::ScopedClock clock;
    for (const auto& c : cases) {
        engine::Clock::setFixedLocal(c.year, c.month, c.day);
        EXPECT_EQ(OZUtils::getNowDay(), c.stamp);
    }
}

// Collision ------------------------------------------------------------------

// A w × h picture whose pixel (x, y) (x right, y down) is opaque when `opaque`
// says so.
RefPtr<Texture2D> makeTexture(int w, int h, const std::function<bool(int, int)>& opaque) {
    // The buffer starts at zero, so a pixel skipped below keeps alpha 0 and is fully transparent.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!opaque(x, y)) continue;
            // Rows follow each other from the top with four bytes per pixel: in a picture 10 wide,
            // pixel (2, 1) starts at byte (10 + 2) * 4 = 48.
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = 200;
            p[1] = 120;
            p[2] = 40;
            p[3] = 255;
        }
    }
    return Texture2D::createWithRGBA(rgba.data(), w, h);
}

bool everywhere(int, int) {
    return true;
}

// Holds the layer that keeps its sprites alive. The plain pointers from add() stay valid until the
// sprite is removed or the Scene goes out of scope.
struct Scene {
    RefPtr<engine::Layer> layer = engine::Layer::create();
    Sprite* add(Texture2D* texture, Vec2 position) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(position);
        layer->addChild(sprite);
        return sprite;
    }
};

// Both ways of doing the pixel step, in both argument orders, must give
// `expected`.
void expectTouch(Sprite* first, Sprite* second, bool expected, const std::string& what) {
    using M = OZUtils::CollisionMethod;
    for (M method : {M::Direct, M::RenderTexture}) {
        const char* name = method == M::Direct ? "direct" : "render texture";
        EXPECT_EQ(OZUtils::isCollisionBetweenSprite(first, second, method), expected)
            << what << " (" << name << ")";
        // NOLINTNEXTLINE(readability-suspicious-call-argument): swapped on purpose
        EXPECT_EQ(OZUtils::isCollisionBetweenSprite(second, first, method), expected)
            << what << " (" << name << ", swapped)";
    }
}

TEST(OZUtilsCollision, TransparentCornersDoNotTouchOpaqueCentresDo) {
    // 40 × 40 with an opaque disc of radius 12 in the middle.
    const RefPtr<Texture2D> disc = makeTexture(40, 40, [](int x, int y) {
        // Adding 0.5 measures from the pixel's centre, which keeps the disc symmetrical about (20,
        // 20); 144 is the radius 12 squared.
        const float dx = x + 0.5f - 20.0f, dy = y + 0.5f - 20.0f;
        return dx * dx + dy * dy <= 144.0f;
    });
    Scene scene;
    Sprite* a = scene.add(disc, Vec2(100, 100));
    Sprite* b = scene.add(disc, Vec2(130, 130));  // boxes share a 10 × 10 corner
    // The centres are about 42 apart and the radii add up to 24, so the shared corner holds only
    // transparent pixels.
    expectTouch(a, b, false, "corners only");

    // The boxes are now 80..120 and 101..141, so each position lies just outside the other's box
    // and the touch has to come from pixels, not from the anchor rule.
    b->setPosition(Vec2(121, 100));  // boxes share 19 columns; discs overlap by 3
    expectTouch(a, b, true, "discs overlap");

    b->setPosition(Vec2(125, 100));  // discs 1 apart
    expectTouch(a, b, false, "discs apart");

    b->setPosition(Vec2(300, 300));
    expectTouch(a, b, false, "boxes apart");
}

TEST(OZUtilsCollision, AnchorInsideTheOtherBoxTouchesWithoutPixels) {
    // With no opaque pixel in the big picture, the pixel step could never report a touch. The
    // answer can only come from the small sprite's position, and it must be the same with the
    // arguments swapped.
    const RefPtr<Texture2D> clear = makeTexture(40, 40, [](int, int) { return false; });
    const RefPtr<Texture2D> small = makeTexture(4, 4, everywhere);
    Scene scene;
    Sprite* big = scene.add(clear, Vec2(100, 100));
    Sprite* dot = scene.add(small, Vec2(115, 85));  // inside big's box (80..120)
    expectTouch(big, dot, true, "anchor inside");

    // An anchor of (0, 0) puts the position at the box's corner: still inside.
    dot->setPosition(Vec2(150, 150));
    // With this anchor the big sprite grows up and right from its position and covers 148..188,
    // while the small one covers 148..152 around 150.
    big->setAnchorPoint(Vec2(0, 0));
    big->setPosition(Vec2(148, 148));
    expectTouch(big, dot, true, "anchor on the corner");
}

TEST(OZUtilsCollision, EdgesTouchingGiveAnEmptyPixelBox) {
    const RefPtr<Texture2D> solid = makeTexture(10, 10, everywhere);
    Scene scene;
    Sprite* a = scene.add(solid, Vec2(100, 100));  // 95..105
    Sprite* b = scene.add(solid, Vec2(115, 100));  // 110..120
    a->setScale(2.0f);                             // 90..110: meets b's left edge
    // The boxes share only the line x = 110, a strip of no width that holds no pixel. At scale 2.4
    // they share 110..112, and b's position at 115 is still outside a's box.
    expectTouch(a, b, false, "edges meet");
    a->setScale(2.4f);  // 88..112
    expectTouch(a, b, true, "scaled into the other");
}

TEST(OZUtilsCollision, RotationDecidesWhichCornerABarReaches) {
    const RefPtr<Texture2D> bar = makeTexture(60, 6, everywhere);
    const RefPtr<Texture2D> block = makeTexture(30, 30, everywhere);
    Scene scene;
    Sprite* a = scene.add(bar, Vec2(100, 100));
    // Turned by 45 degrees either way, the bar's box runs from about 76.7 to 123.3 on both axes
    // and so overlaps the block's box. The boxes cannot tell the two turns apart; only the pixels
    // can.
    Sprite* b = scene.add(block, Vec2(132, 132));  // box 117..147, off a's anchor

    a->setRotation(45.0f);  // clockwise: the bar runs from upper left to lower right
    expectTouch(a, b, false, "bar points away");
    a->setRotation(-45.0f);  // the bar's end reaches into the upper right corner
    expectTouch(a, b, true, "bar points at the block");
}

TEST(OZUtilsCollision, ScaledTransparentMarginStaysTransparent) {
    // 20 × 20 with only the middle 8 × 8 opaque.
    const RefPtr<Texture2D> core =
        makeTexture(20, 20, [](int x, int y) { return x >= 6 && x < 14 && y >= 6 && y < 14; });
    const RefPtr<Texture2D> block = makeTexture(80, 80, everywhere);
    Scene scene;
    Sprite* a = scene.add(core, Vec2(100, 100));
    // The opaque pixels 6..14 of 20 land at 70 + 6 * 3 = 88 to 70 + 14 * 3 = 112, leaving a
    // transparent margin of 18 on each side.
    a->setScale(3.0f);                             // box 70..130, opaque 88..112
    Sprite* b = scene.add(block, Vec2(160, 100));  // box 120..200
    expectTouch(a, b, false, "only the margin overlaps");
    // Now the core's edge at 112 passes the block's edge at 110, so two columns of opaque pixels
    // are shared.
    b->setPosition(Vec2(150, 100));  // box 110..190
    expectTouch(a, b, true, "the scaled core reaches");
    a->setScale(1.0f);  // box 90..110: meets b's edge
    expectTouch(a, b, false, "unscaled");
}

TEST(OZUtilsCollision, FlipsAndRotatedFramesShowTheRightHalf) {
    // A 40 × 10 picture opaque on its left half, once plainly and once stored
    // turned 90° clockwise in a 10 × 40 sheet (its left half is the top).
    const RefPtr<Texture2D> plain = makeTexture(40, 10, [](int x, int) { return x < 20; });
    const RefPtr<Texture2D> sheet = makeTexture(10, 40, [](int, int y) { return y < 20; });
    // The rect gives the upright size, 40 × 10, although the turned picture takes up 10 × 40 of
    // the sheet.
    RefPtr<engine::SpriteFrame> rotated =
        engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 40, 10), true, Vec2(), {40, 10});
    const RefPtr<Texture2D> probe = makeTexture(10, 10, everywhere);

    for (bool useRotatedFrame : {false, true}) {
        const std::string what = useRotatedFrame ? "rotated frame" : "plain";
        Scene scene;
        Sprite* half = useRotatedFrame ? Sprite::createWithSpriteFrame(rotated)
                                       : Sprite::createWithTexture(plain);
        half->setPosition(Vec2(100, 100));  // box 80..120 × 95..105
        scene.layer->addChild(half);
        // The probes cover 72..82 and 118..128, so each shares two columns with one end of the
        // picture, and no position lies in another box.
        Sprite* left = scene.add(probe, Vec2(77, 100));
        Sprite* right = scene.add(probe, Vec2(123, 100));
        expectTouch(half, left, true, what + ", left");
        expectTouch(half, right, false, what + ", right");
        // A flip mirrors the picture as shown. For the turned frame that direction runs down the
        // sheet, so mirroring the sheet's own x would leave the opaque half where it was.
        half->setFlipX(true);
        expectTouch(half, left, false, what + ", flipped, left");
        expectTouch(half, right, true, what + ", flipped, right");
    }
}

TEST(OZUtilsCollision, BothPathsAgreeOnRandomOverlaps) {
    // Sheet frames (one plain, one stored turned and trimmed) with ragged
    // alpha, at random turns, scales and flips, overlapping off each other's
    // anchors, so most cases reach the pixel step.
    std::mt19937 random(2024);
    // The alpha pattern and all the cases draw from one generator with a fixed seed, so a failing
    // case comes back on the next run. One draw more or less shifts every case after it.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const RefPtr<Texture2D> sheet = makeTexture(64, 48, [&](int x, int y) {
        // The sheet is four cells of 32 × 24, each with an ellipse of half-axes about 14.1 and 10
        // in which roughly one pixel in ten is left out.
        const float dx = float(x % 32) + 0.5f - 16.0f, dy = float(y % 24) + 0.5f - 12.0f;
        return dx * dx / 200.0f + dy * dy / 100.0f <= 1.0f && unit(random) < 0.9f;
    });
    RefPtr<engine::SpriteFrame> plain =
        engine::SpriteFrame::create(sheet, engine::Rect(32, 0, 32, 24));
    RefPtr<engine::SpriteFrame> turned = engine::SpriteFrame::create(
        sheet, engine::Rect(0, 24, 24, 32), true, Vec2(1, -2), engine::Size(28, 36));
    Scene scene;
    Sprite* a = Sprite::createWithSpriteFrame(plain);
    Sprite* b = Sprite::createWithSpriteFrame(turned);
    scene.layer->addChild(a);
    scene.layer->addChild(b);

    bool sawTouch = false, sawMiss = false;
    for (int i = 0; i < 400; ++i) {
        // About one turn in five is exactly 0, 90, 180 or 270 degrees, where sprite edges run
        // along the pixel rows; the rest fall anywhere in the circle.
        const auto turn = [&] {
            return unit(random) < 0.2f ? 90.0f * float(int(unit(random) * 4))
                                       : unit(random) * 360.0f;
        };
        a->setPosition(Vec2(100 + unit(random) * 2, 100 + unit(random) * 2));
        a->setRotation(turn());
        a->setScaleX(0.5f + unit(random) * 2.5f);
        a->setScaleY(0.5f + unit(random) * 2.5f);
        a->setFlipY(unit(random) < 0.5f);
        const float angle = unit(random) * 2.0f * engine::kPi;
        // Places b between 30 and 70 points from (100, 100), so the sweep runs from deep overlaps
        // to boxes that lie apart.
        const float reach = 30.0f + unit(random) * 40.0f;
        b->setPosition(Vec2(100 + reach * std::cos(angle), 100 + reach * std::sin(angle)));
        b->setRotation(turn());
        b->setScale(0.5f + unit(random) * 2.5f);
        b->setFlipX(unit(random) < 0.5f);

        const bool direct =
            OZUtils::isCollisionBetweenSprite(a, b, OZUtils::CollisionMethod::Direct);
        const bool rendered =
            OZUtils::isCollisionBetweenSprite(a, b, OZUtils::CollisionMethod::RenderTexture);
        // Stops at the first disagreement and names the case, which can be found again because the
        // seed is fixed.
        ASSERT_EQ(direct, rendered) << "case " << i;
        (direct ? sawTouch : sawMiss) = true;
    }
    EXPECT_TRUE(sawTouch && sawMiss) << "the cases should include both answers";
}

TEST(OZUtilsCollision, BothPathsAgreeOnSliversSinglePixelsAndHugeScales) {
    // Shapes at the edges of the row walk: one-pixel pictures, quads flat
    // enough that a triangle has no area, a sprite scaled far past its box
    // (its corners pulled in), right-angle and near-half turns.
    const RefPtr<Texture2D> dot = makeTexture(1, 1, everywhere);
    const RefPtr<Texture2D> thin =
        makeTexture(3, 17, [](int x, int y) { return (x + y) % 2 == 0; });
    const RefPtr<Texture2D> wide = makeTexture(64, 2, [](int x, int) { return x % 5 != 0; });
    const RefPtr<Texture2D> block = makeTexture(12, 12, everywhere);
    Scene scene;
    bool sawTouch = false, sawMiss = false;
    int reachedPixels = 0;
    for (Texture2D* texture : {dot.get(), thin.get(), wide.get()}) {
        for (float scale : {0.0f, 0.02f, 0.5f, 3.0f, 40.0f, 400.0f}) {
            for (float rotation : {0.0f, 90.0f, 45.0f, 179.9f}) {
                for (Vec2 corner : {Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1)}) {
                    Sprite* a = scene.add(texture, Vec2(100.3f, 99.6f));
                    a->setScaleX(scale);
                    // At scale 0 only the width collapses and the height stays, which gives a quad
                    // with no area. Otherwise y is scaled by 0.7 of x, so that the two axes
                    // differ.
                    a->setScaleY(scale == 0.0f ? 1.0f : scale * 0.7f);
                    a->setRotation(rotation);
                    // Just past a corner of a's box, reaching into it.
                    const engine::Rect box = a->getBoundingBox();
                    // The block's centre lies 4 points beyond the corner on both axes while its
                    // half side is 6, so an unturned block reaches 2 points into the box.
                    const Vec2 reach(box.size.width / 2 + 4, box.size.height / 2 + 4);
                    Sprite* b = scene.add(block, Vec2(box.getMidX() + corner.x * reach.x,
                                                      box.getMidY() + corner.y * reach.y));
                    b->setRotation(rotation * 0.5f);
                    // Counts the cases that neither the boxes nor the anchors can decide. b's
                    // centre is outside a's box by construction, so only a's position needs
                    // checking here. The total checked below is out of 3 * 6 * 4 * 3 = 216 cases.
                    reachedPixels += a->getBoundingBox().intersectsRect(b->getBoundingBox()) &&
                                     !b->getBoundingBox().containsPoint(a->getPosition());
                    const bool direct =
                        OZUtils::isCollisionBetweenSprite(a, b, OZUtils::CollisionMethod::Direct);
                    const bool rendered = OZUtils::isCollisionBetweenSprite(
                        a, b, OZUtils::CollisionMethod::RenderTexture);
                    EXPECT_EQ(direct, rendered)
                        << texture->getPixelsWide() << "x" << texture->getPixelsHigh() << " scale "
                        << scale << " turn " << rotation << " corner " << corner.x << ","
                        << corner.y;
                    (direct ? sawTouch : sawMiss) = true;
                    // Takes both sprites out, so that each case has the layer to itself. The layer
                    // held them, so the pointers are not used after this.
                    a->removeFromParent();
                    b->removeFromParent();
                }
            }
        }
    }
    EXPECT_TRUE(sawTouch && sawMiss) << "the cases should include both answers";
    EXPECT_GT(reachedPixels, 100) << "most cases should come to the pixel step";
}

TEST(OZUtilsCollision, HiddenOrFullyFadedSpritesPutNoColour) {
    const RefPtr<Texture2D> solid = makeTexture(20, 20, everywhere);
    Scene scene;
    Sprite* a = scene.add(solid, Vec2(100, 100));
    Sprite* b = scene.add(solid, Vec2(115, 115));
    expectTouch(a, b, true, "both shown");
    a->setOpacity(0);
    expectTouch(a, b, false, "one faded out");
    // Opacity is restored before b is hidden, so the second result rests on visibility alone. The
    // positions lie outside each other's boxes, so the anchor rule plays no part.
    a->setOpacity(255);
    b->setVisible(false);
    expectTouch(a, b, false, "one hidden");
}

TEST(OZUtilsCollision, TheTestLeavesTheSpritesAsTheyWere) {
    const RefPtr<Texture2D> solid = makeTexture(20, 20, everywhere);
    Scene scene;
    Sprite* a = scene.add(solid, Vec2(100, 100));
    Sprite* b = scene.add(solid, Vec2(115, 115));
    // A bystander far from both sprites: the collision test must not give it actions or change its
    // place among the children.
    Sprite* c = scene.add(solid, Vec2(400, 400));
    scene.layer->reorderChild(a, 5);
    a->setTag(717);
    b->setTag(2223);
    a->setColor(engine::Color3B{10, 20, 30});
    // Running actions, tags, colour and draw order are state that could be lost if a sprite were
    // moved elsewhere for the pixel step and then put back.
    a->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));
    b->runAction(engine::MoveBy::create(2.0f, Vec2(10, 0)));
    // Taken after reorderChild, so it holds the order that both methods have to leave in place.
    const std::vector<engine::Node*> order = scene.layer->getChildren();

    for (auto method :
         {OZUtils::CollisionMethod::Direct, OZUtils::CollisionMethod::RenderTexture}) {
        EXPECT_TRUE(OZUtils::isCollisionBetweenSprite(a, b, method));
    }

    EXPECT_EQ(a->getParent(), scene.layer.get());
    EXPECT_EQ(b->getParent(), scene.layer.get());
    EXPECT_EQ(scene.layer->getChildren(), order);
    EXPECT_EQ(a->getZOrder(), 5);
    EXPECT_EQ(a->getTag(), 717);
    EXPECT_EQ(b->getTag(), 2223);
    EXPECT_EQ(a->getColor(), (engine::Color3B{10, 20, 30}));
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(a->getPosition(), Vec2(100, 100));
    EXPECT_EQ(a->getRotation(), 0.0f);
}

TEST(OZUtilsCollision, DefaultMethodIsDirectAndNullsNeverTouch) {
    EXPECT_EQ(OZUtils::getCollisionMethod(), OZUtils::CollisionMethod::Direct);
    const RefPtr<Texture2D> solid = makeTexture(20, 20, everywhere);
    RefPtr<Sprite> a = Sprite::createWithTexture(solid);
    // Leaving out the method uses the default checked above. A null on either side means no touch,
    // even though the other sprite is valid.
    EXPECT_FALSE(OZUtils::isCollisionBetweenSprite(a, nullptr));
    EXPECT_FALSE(OZUtils::isCollisionBetweenSprite(nullptr, a));
}

}  // namespace
