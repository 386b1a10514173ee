// The sweeping curve motions (sine, parabola, counter-tangent, n-power)
// against hand-computed points on a 960 x 640 window.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/Node.h"
#include "engine/SceneTestSupport.h"
#include "fish/OZCounterTanBy.h"
#include "fish/OZNPowerBy.h"
#include "fish/OZParabolaBy.h"
#include "fish/OZSineBy.h"

namespace {

using engine::Vec2;

constexpr double kPi = 3.14159265358979323846;
// About 101.86. Multiplied by pi it gives 320, half the window height, which bounds the climb of a
// counter-tangent path.
constexpr float kSpread = static_cast<float>(0.5 * 640 / kPi);  // what the paths use

// One point on one curve: the action from make, started at start and moved to progress t between 0
// and 1, must give this position and rotation. The action is built by a function, so none exists
// before its test runs.
struct CurveCase {
    std::string name;
    std::function<engine::ActionInterval*()> make;
    Vec2 start;
    float t;
    Vec2 position;
    float rotation;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

class CurvePoint : public coral::test::SceneGraphTest,
                   public testing::WithParamInterface<CurveCase> {};

TEST_P(CurvePoint, LiesOnTheCurveAndFacesAlongIt) {
    const CurveCase& c = GetParam();
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(c.start);
    // A tilt that no curve here produces, so the case without rotation can show that it was left
    // alone.
    node->setRotation(7.0f);
    engine::RefPtr<engine::ActionInterval> action = c.make();
    // Has to come before update(): the path depends on where the node stands when the action
    // starts.
    action->startWithTarget(node);
    action->update(c.t);
    EXPECT_NEAR(node->getPositionX(), c.position.x, 0.01);
    EXPECT_NEAR(node->getPositionY(), c.position.y, 0.01);
    EXPECT_NEAR(node->getRotation(), c.rotation, 0.01);
}

engine::ActionInterval* sine(float phase, bool rotate = true) {
    return OZSineBy::create(23.0f, 160.0f, 0.004f, 340.0f, phase, rotate);
}

// In the horizontal cases x runs evenly from start.x to 960 - start.x, so from -100 it is 190 at t
// 0.25 and 480 at 0.5; y then follows from x. ParabolaUp gives 0.0005 * 480 * 480 + 0.01 * 480 +
// 100 = 220. Its slope there is 0.49, or 26.1 degrees, and 180 - 26.1 gives the expected 153.9.
// From the right the 180 is not added, as the counter-tangent's -45 shows.
const CurveCase kCurveCases[] = {
    // Starting at x <= 0 the fish swims right: 180 more on every rotation.
    {"SineFromLeft",
     [] { return sine(static_cast<float>(kPi / 2)); },
     {-100, 0},
     0.5f,
     {480, 285.2561f},
     223.2177f},
    {"SineFromRight",
     [] { return sine(static_cast<float>(kPi / 3)); },
     {1060, 0},
     0.25f,
     {770, 206.6230f},
     28.9145f},
    // Without rotate the tilt is left alone.
    {"SineNoRotate",
     [] { return sine(static_cast<float>(kPi / 2), false); },
     {-100, 0},
     0.5f,
     {480, 285.2561f},
     7.0f},
    {"ParabolaUp",
     [] { return OZParabolaBy::create(23, 0.0005f, 0.01f, 100); },
     {-100, 900},
     0.5f,
     {480, 220.0f},
     153.8951f},
    // a < 0 is lifted by one window height.
    {"ParabolaDownLifted",
     [] { return OZParabolaBy::create(23, -0.0005f, 0.01f, 100); },
     {-100, 900},
     0.5f,
     {480, 629.6f},
     205.1735f},
    {"ParabolaFromRight",
     [] { return OZParabolaBy::create(23, -0.0005f, -0.01f, -100); },
     {1060, 900},
     0.25f,
     {770, 235.85f},
     37.9542f},
    // Steepest at the centre: 45 degrees.
    {"CounterTanRisingAtCentre",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(480, 320), true); },
     {-100, 0},
     0.5f,
     {480, 320},
     135.0f},
    {"CounterTanFallingAtCentre",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(480, 200), false); },
     {-100, 0},
     0.5f,
     {480, 440},
     225.0f},
    {"CounterTanFromRightAtCentre",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(480, 320), true); },
     {1060, 0},
     0.5f,
     {480, 320},
     -45.0f},
    {"CounterTanRisingOffCentre",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(480, 320), true); },
     {-100, 0},
     0.25f,
     {190, 194.4058f},
     173.7329f},
    {"CounterTanFallingFromRight",
     [] { return OZCounterTanBy::create(23, kSpread, Vec2(300, 250), false); },
     {1060, 0},
     0.75f,
     {190, 473.9121f},
     24.7795f},
    // On y = x^n: horizontal.
    {"NPowerSquareHorizontal",
     [] { return OZNPowerBy::create(23, 2, Vec2(480, 320), false); },
     {-100, 10000},
     0.25f,
     {190, 526.4125f},
     234.9128f},
    {"NPowerSquareHorizontalFlipped",
     [] { return OZNPowerBy::create(23, 2, Vec2(480, 320), true); },
     {-100, 10000},
     0.25f,
     {190, 113.5875f},
     125.0872f},
    {"NPowerCubeHorizontal",
     [] { return OZNPowerBy::create(23, 3, Vec2(480, 320), false); },
     {-10, -1000},
     0.75f,
     {725, 408.5886f},
     132.6718f},
    // 1100^3 is not a float: the comparison is made at float precision.
    {"NPowerCubeHorizontalRounded",
     [] { return OZNPowerBy::create(23, 3, Vec2(400, 300), true); },
     {1100, 1331000000.0f},
     0.5f,
     {480, 296.9157f},
     366.5975f},
    // On x = y^n instead: vertical, y sweeps from start.y to H - start.y.
    {"NPowerSquareVertical",
     [] { return OZNPowerBy::create(23, 2, Vec2(480, 200), false); },
     {10000, -100},
     0.5f,
     {515.3429f, 320},
     120.5002f},
    {"NPowerSquareVerticalFromAbove",
     [] { return OZNPowerBy::create(23, 2, Vec2(480, 200), true); },
     {1000000, 1000},
     0.25f,
     {-39.3445f, 660},
     -156.1131f},
};

// The case name becomes part of the test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Curves, CurvePoint, testing::ValuesIn(kCurveCases),
                         [](const auto& testInfo) { return testInfo.param.name; });

class Curves : public coral::test::SceneGraphTest {};

TEST_F(Curves, MirrorSweepEndsAtTheMirrorImage) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(-100, 0);
    engine::RefPtr<engine::ActionInterval> action = sine(0.0f);
    action->startWithTarget(node);
    action->update(0.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), -100.0f);
    action->update(1.0f);
    // The mirror image of -100 in a window 960 wide is 960 + 100 = 1060.
    EXPECT_FLOAT_EQ(node->getPositionX(), 1060.0f);
}

TEST_F(Curves, CounterTangentClimbsHalfOnEachSideOfTheCentre) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(-100, 0);
    // The path is centre.y + k * atan((x - centre.x) / k). With the centre at x 480, the ends at
    // -100 and 1060 both lie 580 away, so the climb is the same on each side.
    engine::RefPtr<OZCounterTanBy> action = OZCounterTanBy::create(23, kSpread, {480, 320}, true);
    action->startWithTarget(node);
    action->update(0.0f);
    const float low = node->getPositionY();
    action->update(1.0f);
    const float high = node->getPositionY();
    EXPECT_NEAR(320 - low, high - 320, 0.01);
    // Almost k·π in all, never more.
    EXPECT_LT(high - low, kSpread * kPi);
    // Each side climbs about 142.3, or 284.6 in all, which lies between 272 (0.85 of 320) and 320.
    EXPECT_GT(high - low, 0.85 * kSpread * kPi);
}

TEST_F(Curves, NPowerDecidesItsDirectionFromTheStart) {
    // A start with y equal to x to the power n runs horizontally, as 90000 is the square of -300.
    // With the coordinates swapped it runs vertically, and 90001 misses the curve by one, so it is
    // not horizontal either.
    EXPECT_TRUE(OZNPowerBy::startsHorizontal({-300, 90000}, 2));
    EXPECT_TRUE(OZNPowerBy::startsHorizontal({-300, -27000000}, 3));
    EXPECT_FALSE(OZNPowerBy::startsHorizontal({90000, -300}, 2));
    EXPECT_FALSE(OZNPowerBy::startsHorizontal({-300, 90001}, 2));
}

TEST_F(Curves, ReverseAndCopyReplayTheSameCurveInTheSameDirection) {
    const std::function<engine::ActionInterval*()> makers[] = {
        [] { return sine(1.0f); },
        [] { return OZParabolaBy::create(23, -0.0005f, -0.01f, -100); },
        [] {
            return OZCounterTanBy::create(23, kSpread, {480, 320}, false);
        },
        [] {
            return OZNPowerBy::create(23, 3, {480, 320}, true);
        },
    };
    for (const auto& make : makers) {
        engine::RefPtr<engine::ActionInterval> original = make();
        // Each result goes straight into a RefPtr, which holds it through the loop below.
        engine::RefPtr<engine::ActionInterval> others[] = {original->reverse(), original->copy()};
        for (const auto& other : others) {
            ASSERT_TRUE(other);
            EXPECT_FLOAT_EQ(other->getDuration(), original->getDuration());
            engine::RefPtr<engine::Node> a = engine::Node::create();
            engine::RefPtr<engine::Node> b = engine::Node::create();
            // -1000 is the cube of -10, so the n-power action runs horizontally from here; the
            // other curves simply start from the left.
            a->setPosition(-10, -1000);
            b->setPosition(-10, -1000);
            // The original is started again for each partner on a new node, so the two always
            // begin from the same state.
            original->startWithTarget(a);
            other->startWithTarget(b);
            for (float t : {0.1f, 0.5f, 0.9f}) {
                original->update(t);
                other->update(t);
                // Compared exactly, since both actions should do the same arithmetic from the same
                // start. A reversed action that ran backwards would differ at 0.1 and 0.9, though
                // x would still agree at 0.5.
                EXPECT_EQ(a->getPosition(), b->getPosition()) << t;
                EXPECT_FLOAT_EQ(a->getRotation(), b->getRotation()) << t;
            }
        }
    }
}

}  // namespace
