/*
 * Checks the affine transform and rectangle arithmetic against results worked out by hand.
 * Transforms are built from scale, translation and a quarter turn, chained with concat and applied
 * to points or rectangles. Results that went through a turn or an inverse are compared with a
 * tolerance, and simple rectangle cases exactly.
 */
#include "engine/Types.h"

#include <gtest/gtest.h>

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

namespace {

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// A 90 degree turn counter-clockwise: (1,0) -> (0,1).
const AffineTransform kQuarterTurn{0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f};

TEST(TypesTest, ConcatAppliesSelfFirstThenParent) {
    const AffineTransform child = AffineTransform::scale(2.0f, 3.0f);
    const AffineTransform parent = AffineTransform::translation(10.0f, 20.0f);
    const AffineTransform chain = child.concat(parent);
    // (1, 1) is scaled to (2, 3) and then shifted by (10, 20), giving (12, 23).
    expectNear(chain.apply(Vec2(1.0f, 1.0f)), Vec2(12.0f, 23.0f));
    // The other order scales the translation too.
    expectNear(parent.concat(child).apply(Vec2(1.0f, 1.0f)), Vec2(22.0f, 63.0f));

    const AffineTransform turned = AffineTransform::translation(5.0f, 0.0f).concat(kQuarterTurn);
    // (1, 0) moves to (6, 0) first and then turns to (0, 6).
    expectNear(turned.apply(Vec2(1.0f, 0.0f)), Vec2(0.0f, 6.0f));
    expectNear(AffineTransform::IDENTITY.concat(turned).apply(Vec2(3.0f, 4.0f)),
               turned.apply(Vec2(3.0f, 4.0f)));
}

TEST(TypesTest, InvertUndoesTheTransform) {
    // The scale is uneven and followed by a turn, so an inverse that undid the steps in the wrong
    // order would miss the points.
    const AffineTransform t = AffineTransform::scale(2.0f, 0.5f)
                                  .concat(kQuarterTurn)
                                  .concat(AffineTransform::translation(-3.0f, 7.0f));
    const AffineTransform inverse = t.invert();
    for (const Vec2& p : {Vec2(0, 0), Vec2(1, 2), Vec2(-5, 3.5f)}) {
        expectNear(inverse.apply(t.apply(p)), p);
        expectNear(t.apply(inverse.apply(p)), p);
    }
}

TEST(TypesTest, InvertOfCollapsedTransformHitsNothing) {
    // A zero x scale flattens the plane and has no true inverse. The exact result is left open; it
    // only has to land outside a large area around the origin, so a hit test fails.
    const AffineTransform inverse = AffineTransform::scale(0.0f, 1.0f).invert();
    const Vec2 p = inverse.apply(Vec2(0.0f, 0.0f));
    EXPECT_FALSE(Rect(-1000, -1000, 2000, 2000).containsPoint(p));
}

TEST(TypesTest, ApplyToRectGivesAxisAlignedBounds) {
    const Rect r(0, 0, 4, 2);
    EXPECT_EQ(AffineTransform::translation(1, 1).apply(r), Rect(1, 1, 4, 2));
    // The corner (4, 2) turns to (-2, 4), so the bounds run from -2 to 0 in x and from 0 to 4 in
    // y.
    const Rect turned = kQuarterTurn.apply(r);
    EXPECT_NEAR(turned.getMinX(), -2.0f, 1e-5f);
    EXPECT_NEAR(turned.getMaxX(), 0.0f, 1e-5f);
    EXPECT_NEAR(turned.getMinY(), 0.0f, 1e-5f);
    EXPECT_NEAR(turned.getMaxY(), 4.0f, 1e-5f);
    // Mirroring swaps left and right, yet the width must stay positive.
    EXPECT_EQ(AffineTransform::scale(-1, 1).apply(r), Rect(-4, 0, 4, 2));
}

TEST(TypesTest, UnionCoversBothRects) {
    // Spans x from 0 to 6 and y from -1 to 2, hence a height of 3.
    EXPECT_EQ(Rect(0, 0, 2, 2).unionWithRect(Rect(5, -1, 1, 1)), Rect(0, -1, 6, 3));
    EXPECT_EQ(Rect(1, 1, 10, 10).unionWithRect(Rect(2, 2, 1, 1)), Rect(1, 1, 10, 10));
}

TEST(TypesTest, IntersectionIsTheOverlapAndEmptyApart) {
    EXPECT_EQ(Rect(0, 0, 10, 10).intersectionWithRect(Rect(5, -5, 10, 10)), Rect(5, 0, 5, 5));
    EXPECT_EQ(Rect(1, 1, 10, 10).intersectionWithRect(Rect(2, 2, 1, 1)), Rect(2, 2, 1, 1));
    // Only the size is checked, so the origin of an empty intersection is not promised.
    const Rect apart = Rect(0, 0, 2, 2).intersectionWithRect(Rect(5, 5, 1, 1));
    EXPECT_EQ(apart.size.width, 0.0f);
    EXPECT_EQ(apart.size.height, 0.0f);
}

}  // namespace
