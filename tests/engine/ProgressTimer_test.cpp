// Bar progress timers: the visible part for mid-point, rate and
// percentage, the pixels of a half-full bar, and the progress actions.

#include "engine/ProgressTimer.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "SceneTestSupport.h"
#include "engine/ActionProgress.h"
#include "engine/Scene.h"

using namespace engine;
using namespace coral::test;

namespace {

class ProgressTimerDrawTest : public DrawingTest {};

// The visible part is given as x, y, width and height in fractions of the bar, with y counted up
// from the bottom.
struct BarCase {
    const char* name;
    Vec2 midpoint;
    Vec2 rate;
    float percentage;
    Rect visible;
};

class BarFractionTest : public DrawingTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarFractionTest, VisiblePartGrowsFromTheMidpointAlongChangingAxes) {
    const BarCase& c = GetParam();
    ProgressTimer* bar = ProgressTimer::create(Sprite::create());
    ASSERT_NE(bar, nullptr);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percentage);
    const Rect got = bar->getVisibleFraction();
    // Edges are compared, with a little room for float rounding, so both the place and the size of
    // the part are checked.
    EXPECT_NEAR(got.getMinX(), c.visible.getMinX(), 1e-5);
    EXPECT_NEAR(got.getMinY(), c.visible.getMinY(), 1e-5);
    EXPECT_NEAR(got.getMaxX(), c.visible.getMaxX(), 1e-5);
    EXPECT_NEAR(got.getMaxY(), c.visible.getMaxY(), 1e-5);
}

// The hidden share is divided by the midpoint: at 25 percent with midpoint x = 1, all of the
// hidden 0.75 lies to the left, so the part runs from 0.75 to 1. From the centre at 50 percent it
// runs from 0.25 to 0.75. An axis with rate 0 stays full.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarFractionTest,
    ::testing::Values(
        BarCase{"LeftToRightHalf", {0, 0.5f}, {1, 0}, 50, {0, 0, 0.5f, 1}},
        BarCase{"RightToLeftQuarter", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        BarCase{"BottomUp", {0.5f, 0}, {0, 1}, 30, {0, 0, 1, 0.3f}},
        BarCase{"FromCentreBothAxes", {0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
        BarCase{"Empty", {0, 0}, {1, 0}, 0, {0, 0, 0, 1}},
        BarCase{"OverFullIsClamped", {0, 0}, {1, 0}, 250, {0, 0, 1, 1}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ProgressTimerDrawTest, HalfFullBarFillsTheLeftHalf) {
    Sprite* sprite =
        Sprite::createWithTexture(makeTexture(20, 10, [](int, int) { return kGreen; }));
    ProgressTimer* bar = ProgressTimer::create(sprite);
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(16, 16);  // covers x 6..26, y 11..21
    EXPECT_EQ(bar->getContentSize(), Size(20, 10));

    Canvas canvas(32, 32);
    Pixels px = canvas.draw(bar);
    // Half of the 20 pixels ends at x = 6 + 10 = 16, so 15 and 17 lie on either side of the edge.
    // The last sample, at y = 22, is just above the bar.
    EXPECT_COLOR(px.at(7, 16), kGreen);
    EXPECT_COLOR(px.at(15, 16), kGreen);
    EXPECT_COLOR(px.at(17, 16), kBlack);
    EXPECT_COLOR(px.at(25, 16), kBlack);
    EXPECT_COLOR(px.at(10, 22), kBlack);

    bar->setPercentage(0);
    // Each draw clears the canvas first, so green left from the earlier draw cannot show here.
    EXPECT_COLOR(canvas.draw(bar).at(7, 16), kBlack);
}

TEST_F(ProgressTimerDrawTest, BarShowsTheMatchingPartOfTheTexture) {
    // Left half red, right half blue; a bar filling from the right shows blue.
    Sprite* sprite = Sprite::createWithTexture(
        makeTexture(20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; }));
    ProgressTimer* bar = ProgressTimer::create(sprite);
    bar->setMidpoint(Vec2(1, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(16, 16);

    Canvas canvas(32, 32);
    Pixels px = canvas.draw(bar);
    // The bar again covers x 6..26 and shows from 16 on. Canvas x = 24 is texture column 24 - 6 =
    // 18, in the blue half; red here would mean the picture was moved instead of cut.
    EXPECT_COLOR(px.at(7, 16), kBlack);
    EXPECT_COLOR(px.at(24, 16), kBlue);
}

class ProgressActionTest : public SceneGraphTest {};

TEST_F(ProgressActionTest, ProgressToAndFromToMoveThePercentage) {
    Scene* scene = runNewScene();
    ProgressTimer* bar = ProgressTimer::create(Sprite::create());
    scene->addChild(bar);
    bar->setPercentage(20);

    // Runs from the current 20 to 60, so half the time gives 20 + 40 / 2 = 40.
    bar->runAction(ProgressTo::create(1.0f, 60));
    director().mainLoop(0.5f);
    EXPECT_NEAR(bar->getPercentage(), 40, 0.5);
    // The total of 1.1 seconds passes the duration; the value must stop at exactly 60.
    director().mainLoop(0.6f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 60);

    // The action sets its own start, so the 60 reached before does not matter: a quarter of the
    // way is 25.
    bar->runAction(ProgressFromTo::create(1.0f, 100, 0)->reverse());  // 0 -> 100
    director().mainLoop(0.25f);
    EXPECT_NEAR(bar->getPercentage(), 25, 0.5);
    director().mainLoop(1.0f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);

    // On a node that is not a progress timer the action only takes time.
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(ProgressTo::create(0.1f, 50));
    // Twice the action's duration, so it must have finished and left the node.
    director().mainLoop(0.2f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

}  // namespace
