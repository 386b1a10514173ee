// The five curve motions against hand-computed points on a 960 x 640 window.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/Node.h"
#include "engine/SceneTestSupport.h"
#include "fish/OZBizerTo.h"
#include "fish/OZCounterTanBy.h"
#include "fish/OZNPowerBy.h"
#include "fish/OZParabolaBy.h"
#include "fish/OZSineBy.h"

namespace {

using engine::Vec2;

constexpr double kPi = 3.14159265358979323846;
constexpr float kSpread = static_cast<float>(0.5 * 640 / kPi);  // what the paths use

struct CurveCase {
    std::string name;
    std::function<engine::ActionInterval*()> make;
    Vec2 start;
    float t;
    Vec2 position;
    float rotation;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class CurvePoint : public coral::test::SceneGraphTest,
                   public testing::WithParamInterface<CurveCase> {};

TEST_P(CurvePoint, LiesOnTheCurveAndFacesAlongIt) {
    const CurveCase& c = GetParam();
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(c.start);
    node->setRotation(7.0f);
    engine::RefPtr<engine::ActionInterval> action = c.make();
    action->startWithTarget(node);
    action->update(c.t);
    EXPECT_NEAR(node->getPositionX(), c.position.x, 0.01);
    EXPECT_NEAR(node->getPositionY(), c.position.y, 0.01);
    EXPECT_NEAR(node->getRotation(), c.rotation, 0.01);
}

engine::ActionInterval* sine(float phase, bool rotate = true) {
    return OZSineBy::create(23.0f, 160.0f, 0.004f, 340.0f, phase, rotate);
}

const CurveCase kCurveCases[] = {
    // Starting at x <= 0 the fish swims right: 180 more on every rotation.
    {"SineFromLeft", [] { return sine(static_cast<float>(kPi / 2)); }, {-100, 0}, 0.5f,
     {480, 285.2561f}, 223.2177f},
    {"SineFromRight", [] { return sine(static_cast<float>(kPi / 3)); }, {1060, 0}, 0.25f,
     {770, 206.6230f}, 28.9145f},
    // Without rotate the tilt is left alone.
    {"SineNoRotate", [] { return sine(static_cast<float>(kPi / 2), false); }, {-100, 0}, 0.5f,
     {480, 285.2561f}, 7.0f},
    {"ParabolaUp", [] { return OZParabolaBy::create(23, 0.0005f, 0.01f, 100); }, {-100, 900}, 0.5f,
     {480, 220.0f}, 153.8951f},
    // a < 0 is lifted by one window height.
    {"ParabolaDownLifted", [] { return OZParabolaBy::create(23, -0.0005f, 0.01f, 100); },
     {-100, 900}, 0.5f, {480, 629.6f}, 205.1735f},
    {"ParabolaFromRight", [] { return OZParabolaBy::create(23, -0.0005f, -0.01f, -100); },
     {1060, 900}, 0.25f, {770, 235.85f}, 37.9542f},
    // Steepest at the centre: 45 degrees.
    {"CounterTanRisingAtCentre",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(480, 320), true); }, {-100, 0}, 0.5f,
     {480, 320}, 135.0f},
    {"CounterTanFallingAtCentre",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(480, 200), false); }, {-100, 0}, 0.5f,
     {480, 440}, 225.0f},
    {"CounterTanFromRightAtCentre",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(480, 320), true); }, {1060, 0}, 0.5f,
     {480, 320}, -45.0f},
    {"CounterTanRisingOffCentre",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(480, 320), true); }, {-100, 0}, 0.25f,
     {190, 194.4058f}, 173.7329f},
    {"CounterTanFallingFromRight",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(300, 250), false); }, {1060, 0}, 0.75f,
     {190, 473.9121f}, 24.7795f},
    // On y = x^n: horizontal.
    {"NPowerSquareHorizontal", [] { return OZNPowerBy::create(23, 2, Vec2(480, 320), false); },
     {-100, 10000}, 0.25f, {190, 526.4125f}, 234.9128f},
    {"NPowerSquareHorizontalFlipped",
     [] { return OZNPowerBy::create(23, 2, Vec2(480, 320), true); }, {-100, 10000}, 0.25f,
     {190, 113.5875f}, 125.0872f},
    {"NPowerCubeHorizontal", [] { return OZNPowerBy::create(23, 3, Vec2(480, 320), false); },
     {-10, -1000}, 0.75f, {725, 408.5886f}, 132.6718f},
    // 1100^3 is not a float: the comparison is made at float precision.
    {"NPowerCubeHorizontalRounded",
     [] { return OZNPowerBy::create(23, 3, Vec2(400, 300), true); }, {1100, 1331000000.0f}, 0.5f,
     {480, 296.9157f}, 366.5975f},
    // On x = y^n instead: vertical, y sweeps from start.y to H - start.y.
    {"NPowerSquareVertical", [] { return OZNPowerBy::create(23, 2, Vec2(480, 200), false); },
     {10000, -100}, 0.5f, {515.3429f, 320}, 120.5002f},
    {"NPowerSquareVerticalFromAbove",
     [] { return OZNPowerBy::create(23, 2, Vec2(480, 200), true); }, {1000000, 1000}, 0.25f,
     {-39.3445f, 660}, -156.1131f},
};

INSTANTIATE_TEST_SUITE_P(Curves, CurvePoint, testing::ValuesIn(kCurveCases),
                         [](const auto& info) { return info.param.name; });

class Curves : public coral::test::SceneGraphTest {};

TEST_F(Curves, MirrorSweepEndsAtTheMirrorImage) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(-100, 0);
    engine::RefPtr<engine::ActionInterval> action = sine(0.0f);
    action->startWithTarget(node);
    action->update(0.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), -100.0f);
    action->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1060.0f);
}

TEST_F(Curves, CounterTangentClimbsHalfOnEachSideOfTheCentre) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(-100, 0);
    engine::RefPtr<OZCounterTanBy> action = OZCounterTanBy::create(23, kSpread, {480, 320}, true);
    action->startWithTarget(node);
    action->update(0.0f);
    const float low = node->getPositionY();
    action->update(1.0f);
    const float high = node->getPositionY();
    EXPECT_NEAR(320 - low, high - 320, 0.01);
    // Almost k·π in all, never more.
    EXPECT_LT(high - low, kSpread * kPi);
    EXPECT_GT(high - low, 0.85 * kSpread * kPi);
}

TEST_F(Curves, NPowerDecidesItsDirectionFromTheStart) {
    EXPECT_TRUE(OZNPowerBy::startsHorizontal({-300, 90000}, 2));
    EXPECT_TRUE(OZNPowerBy::startsHorizontal({-300, -27000000}, 3));
    EXPECT_FALSE(OZNPowerBy::startsHorizontal({90000, -300}, 2));
    EXPECT_FALSE(OZNPowerBy::startsHorizontal({-300, 90001}, 2));
}

TEST_F(Curves, ReverseAndCopyReplayTheSameCurveInTheSameDirection) {
    const std::function<engine::ActionInterval*()> makers[] = {
        [] { return sine(1.0f); },
        [] { return OZParabolaBy::create(23, -0.0005f, -0.01f, -100); },
        [] { return OZCounterTanBy::create(23, kSpread, {480, 320}, false); },
        [] { return OZNPowerBy::create(23, 3, {480, 320}, true); },
    };
    for (const auto& make : makers) {
        engine::RefPtr<engine::ActionInterval> original = make();
        engine::RefPtr<engine::ActionInterval> others[] = {original->reverse(), original->copy()};
        for (const auto& other : others) {
            ASSERT_TRUE(other);
            EXPECT_FLOAT_EQ(other->getDuration(), original->getDuration());
            engine::RefPtr<engine::Node> a = engine::Node::create();
            engine::RefPtr<engine::Node> b = engine::Node::create();
            a->setPosition(-10, -1000);
            b->setPosition(-10, -1000);
            original->startWithTarget(a);
            other->startWithTarget(b);
            for (float t : {0.1f, 0.5f, 0.9f}) {
                original->update(t);
                other->update(t);
                EXPECT_EQ(a->getPosition(), b->getPosition()) << t;
                EXPECT_FLOAT_EQ(a->getRotation(), b->getRotation()) << t;
            }
        }
    }
}

class Bezier : public coral::test::SceneGraphTest {
  protected:
    // A straight diagonal, far enough apart that the wobble barely tilts it.
    const Vec2 _points[6] = {{-100, -100}, {100, 100}, {300, 300},
                             {500, 500}, {700, 700}, {900, 900}};
};

TEST_F(Bezier, StartsAndEndsOnTheEndPointsPlusTheWobble) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    engine::RefPtr<OZBizerTo> action = OZBizerTo::create(_points, 15.0f, 6);
    action->startWithTarget(node);
    EXPECT_FLOAT_EQ(node->getRotation(), 180.0f) << "P0 at x <= 0 starts turned right";
    action->update(0.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), -100.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), -100.0f + action->getWobbleOffset());
    EXPECT_NEAR(std::fabs(action->getWobbleOffset()), 0.1f, 1e-6);
    action->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 900.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 900.0f + action->getWobbleOffset());
}

TEST_F(Bezier, MatchesTheBernsteinSumInBetween) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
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

TEST_F(Bezier, TurnsAlongItsMovementAndFacesRightWhenMovingRight) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    engine::RefPtr<OZBizerTo> action = OZBizerTo::create(_points, 15.0f, 6);
    action->startWithTarget(node);
    action->update(0.2f);
    action->update(0.4f);
    // Up and to the right at 45 degrees: -45, plus 180 for facing right.
    EXPECT_TRUE(action->isFacingRight());
    EXPECT_NEAR(node->getRotation(), 135.0f, 0.05f);

    const Vec2 backwards[6] = {{1000, 100}, {800, 100}, {600, 100},
                               {400, 100}, {200, 100}, {0, 100}};
    engine::RefPtr<OZBizerTo> left = OZBizerTo::create(backwards, 15.0f, 6);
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
    node->setPosition(300, 300);
    engine::RefPtr<OZBizerTo> action = OZBizerTo::create(nullptr, 15.0f, 0);
    action->startWithTarget(node);
    action->update(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(0, action->getWobbleOffset()));
}

}  // namespace
