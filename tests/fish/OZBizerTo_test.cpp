// The Bezier motion: its end points, the Bernstein sum, its turn along the
// movement and its wobble.

#include "fish/OZBizerTo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/Node.h"
#include "engine/SceneTestSupport.h"

namespace {

using engine::Vec2;

// Checks a curve motion by handing it progress values from 0 to 1 directly, with no director or
// frame loop in between. A test creates the action from an array of points, calls startWithTarget
// on a node and then update, and reads position and rotation back from the node. The vertical
// wobble is random, so tests read its current offset from the action and add it to the curve's y.
// Where the draws themselves matter, the generator is seeded first.
class Bezier : public coral::test::SceneGraphTest {
  protected:
    // A straight diagonal, far enough apart that the wobble barely tilts it.
    const Vec2 _points[6] = {{-100, -100}, {100, 100}, {300, 300},
                             {500, 500},   {700, 700}, {900, 900}};
};

TEST_F(Bezier, StartsAndEndsOnTheEndPointsPlusTheWobble) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    engine::RefPtr<OZBizerTo> action = OZBizerTo::create(_points, 15.0f, 6);
    action->startWithTarget(node);
    // Read before the first update, so this rotation comes from startWithTarget alone.
    EXPECT_FLOAT_EQ(node->getRotation(), 180.0f) << "P0 at x <= 0 starts turned right";
    action->update(0.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), -100.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), -100.0f + action->getWobbleOffset());
    // The first update moves the offset one step of 0.1 away from zero. The direction is drawn at
    // random, hence the absolute value.
    EXPECT_NEAR(std::fabs(action->getWobbleOffset()), 0.1f, 1e-6);
    action->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 900.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 900.0f + action->getWobbleOffset());
}

TEST_F(Bezier, MatchesTheBernsteinSumInBetween) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    // The x values are evenly spaced, so x is simply 500 * 0.3 = 150. The y values swing: 144.06 -
    // 92.61 + 66.15 + 0 + 0.243 = 117.843 before the wobble.
    const Vec2 curved[6] = {{0, 0}, {100, 400}, {200, -300}, {300, 500}, {400, 0}, {500, 100}};
    engine::RefPtr<OZBizerTo> action = OZBizerTo::create(curved, 15.0f, 6);
    action->startWithTarget(node);
    action->update(0.3f);
    // sum C(5,i) P_i 0.3^i 0.7^(5-i), by hand.
    const double w[6] = {0.16807, 0.36015, 0.3087, 0.1323, 0.02835, 0.00243};
    double x = 0, y = 0;
    for (int i = 0; i < 6; ++i) {
        x += w[i] * curved[i].x;
        y += w[i] * curved[i].y;
    }
    EXPECT_NEAR(node->getPositionX(), x, 1e-3);
    EXPECT_NEAR(node->getPositionY(), y + action->getWobbleOffset(), 1e-3);
}

// The curve's floats are those of the plain Bernstein sum with std::pow for
// every power, bit for bit: the motion feeds the game's state, which must
// not move by a rounding step. Point counts 1 to 8; t over floats spread
// through [0, 1] by their bits, plus the ends.
TEST_F(Bezier, GivesTheVeryFloatsOfThePlainPowSum) {
    const Vec2 curved[8] = {{0, 0},      {100, 400}, {200, -300}, {300, 500},
                            {400, 0.1f}, {500, 100}, {-7.5f, 3},  {640, 960}};
    // With one point n is 0 and both powers are 1, even at t = 0 and t = 1, so the node stays on
    // the first point.
    for (int count = 1; count <= 8; ++count) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        engine::RefPtr<OZBizerTo> action = OZBizerTo::create(curved, 15.0f, count);
        action->startWithTarget(node);
        // Counted instead of asserted one by one, so a broken curve gives one failure per point
        // count and not thousands.
        int mismatches = 0;
        const auto check = [&](float t) {
            action->update(t);
            const int n = count - 1;
            double sumX = 0.0;
            double sumY = 0.0;
            for (int i = 0; i <= n; ++i) {
                long long choose = 1;
                // Each division is exact, because after step k the product is itself a binomial
                // coefficient. For n = 5 and i = 2 it goes 1, 4, 10.
                for (int k = 1; k <= i; ++k) choose = choose * (n - i + k) / k;
                const double weight =
                    static_cast<double>(choose) * std::pow(t, i) * std::pow(1.0 - t, n - i);
                sumX += weight * curved[i].x;
                sumY += weight * curved[i].y;
            }
            // Narrowed to float before the wobble is added. Adding in double and narrowing
            // afterwards could round to a different float.
            const float x = static_cast<float>(sumX);
            const float y = static_cast<float>(sumY) + action->getWobbleOffset();
            if (node->getPositionX() != x || node->getPositionY() != y) ++mismatches;
        };
        // The loop below starts just above zero and stops short of 1, so both ends need their own
        // check.
        check(0.0f);
        check(1.0f);
        // 0x3f800000 is 1.0f: about 20,000 floats below it, evenly by their bits.
        for (uint32_t bits = 1; bits < 0x3f800000u; bits += 0x3f800000u / 20011u) {
            float t;
            // Copies the bit pattern without breaking the aliasing rules. Positive floats sort
            // like their bits, so t rises through the loop, with as many samples in 0.25 to 0.5 as
            // in 0.5 to 1.
            std::memcpy(&t, &bits, sizeof t);
            check(t);
        }
        EXPECT_EQ(mismatches, 0) << count << " points";
    }
}

TEST_F(Bezier, TurnsAlongItsMovementAndFacesRightWhenMovingRight) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    engine::RefPtr<OZBizerTo> action = OZBizerTo::create(_points, 15.0f, 6);
    action->startWithTarget(node);
    action->update(0.2f);
    action->update(0.4f);
    // Up and to the right at 45 degrees: -45, plus 180 for facing right.
    EXPECT_TRUE(action->isFacingRight());
    // Between the two updates the node moves by (200, 200). A wobble step of 0.1 tilts that by
    // about 0.014 degrees, well inside the tolerance.
    EXPECT_NEAR(node->getRotation(), 135.0f, 0.05f);

    const Vec2 backwards[6] = {{1000, 100}, {800, 100}, {600, 100},
                               {400, 100},  {200, 100}, {0, 100}};
    engine::RefPtr<OZBizerTo> left = OZBizerTo::create(backwards, 15.0f, 6);
    // Runs on the same node, which still carries the 135 degrees from the first motion, so the new
    // motion has to overwrite them.
    left->startWithTarget(node);
    left->update(0.2f);
    left->update(0.4f);
    EXPECT_FALSE(left->isFacingRight());
    EXPECT_NEAR(node->getRotation(), 0.0f, 0.05f);
}

TEST_F(Bezier, WobbleStaysWithinItsAmplitude) {
    srand48(11);
    for (int run = 0; run < 5; ++run) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        engine::RefPtr<OZBizerTo> action = OZBizerTo::create(_points, 15.0f, 6);
        action->startWithTarget(node);
        // The offset may pass the amplitude by one step of 0.1 before it turns back. The last term
        // absorbs the rounding of repeated additions.
        const float bound = action->getWobbleAmplitude() + 0.1f + 1e-3f;
        bool turned = false;
        const bool startedFalling = action->isWobbleFalling();
        for (int i = 0; i < 2500; ++i) {
            action->update(i / 2500.0f);
            ASSERT_LE(std::fabs(action->getWobbleOffset()), bound);
            turned = turned || action->isWobbleFalling() != startedFalling;
        }
        // 2500 steps of 0.1 cover more than 2 x 99: the wobble must turn.
        EXPECT_TRUE(turned);
    }
}

TEST_F(Bezier, EachMotionDrawsItsOwnWobble) {
    srand48(2024);
    // Reads the four draws ahead, then reseeds so that the two motions receive the same ones. Each
    // creation takes two: the amplitude first, then the direction from the lowest bit. An extra
    // draw in create would shift the second motion's values.
    const long drawn[] = {lrand48(), lrand48(), lrand48(), lrand48()};
    srand48(2024);
    engine::RefPtr<OZBizerTo> first = OZBizerTo::create(_points, 15.0f, 6);
    engine::RefPtr<OZBizerTo> second = OZBizerTo::create(_points, 15.0f, 6);
    EXPECT_FLOAT_EQ(first->getWobbleAmplitude(), static_cast<float>(drawn[0] % 100));
    EXPECT_EQ(first->isWobbleFalling(), (drawn[1] & 1) != 0);
    EXPECT_FLOAT_EQ(second->getWobbleAmplitude(), static_cast<float>(drawn[2] % 100));
    EXPECT_EQ(second->isWobbleFalling(), (drawn[3] & 1) != 0);
}

TEST_F(Bezier, WithoutPointsItStaysAtTheOriginPlusTheWobble) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    // Placed away from the origin, so the result shows that update moved the node there.
    node->setPosition(300, 300);
    engine::RefPtr<OZBizerTo> action = OZBizerTo::create(nullptr, 15.0f, 0);
    action->startWithTarget(node);
    action->update(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(0, action->getWobbleOffset()));
}

}  // namespace
