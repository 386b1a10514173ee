/*
 * Checks how shots are aimed, fly and turn into nets. The controller keeps flying bullets and open
 * nets in two lists, with their sprites under one batch node that the fixture puts on the layer. A
 * bullet either reaches the end of its flight and opens itself, or is marked as hit and gives way
 * to a new net. Geometry is measured from the cannon's pivot, with rotation in degrees clockwise
 * from straight up. Tests step the clock to just before and just after each change.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/DataEnvironment.h"
#include "engine/SpriteBatchNode.h"
#include "play/CombatTestSupport.h"
#include "play/OZNetController.h"

using coral::test::CombatTest;

namespace {

class NetTest : public CombatTest {
  protected:
    void SetUp() override {
        CombatTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it is checked
        // here before the layer is used.
        if (HasFatalFailure()) return;
        nets = engine::makeRef<OZNetController>();
        layer->addChild(nets->getNetBatchNode(), 202);
    }

    engine::RefPtr<OZNetController> nets;
};

constexpr float kW = 960, kH = 640;

// The expected flight length from the pivot for a 960 by 640 window: 426.67 + 40 per cannon
// number, so 466.67 for cannon 1 and 906.67 for cannon 12.
float reach(GunType gun) {
    return 2 * kH / 3 + (kW / 24) * static_cast<float>(gun);
}

}  // namespace

TEST_F(NetTest, TheMuzzleIsSixtyUnitsFromThePivotAlongTheCannon) {
    // No pivot has been set yet, so the default (480, 50) applies and the muzzle is at y = 50 +
    // 60.
    const engine::Vec2 up = nets->getBulletStartPostion(0);
    EXPECT_FLOAT_EQ(up.x, 480);
    EXPECT_FLOAT_EQ(up.y, 110);
    const engine::Vec2 right = nets->getBulletStartPostion(90);
    // The sine and cosine of a right angle are not exact in floating point, hence the tolerance.
    EXPECT_NEAR(right.x, 540, 1e-3);
    EXPECT_NEAR(right.y, 50, 1e-3);
}

TEST_F(NetTest, TheMuzzleTurnsAboutThePivotTheSceneSets) {
    nets->setCannonPivot({640, 58.2f});
    const engine::Vec2 up = nets->getBulletStartPostion(0);
    EXPECT_FLOAT_EQ(up.x, 640);
    EXPECT_FLOAT_EQ(up.y, 118.2f);
    const engine::Vec2 left = nets->getBulletStartPostion(-90);
    EXPECT_NEAR(left.x, 580, 1e-3);
    EXPECT_NEAR(left.y, 58.2f, 1e-3);
}

// One aiming case: the touch and the rotation go in as the caller would pass them, and the end is
// where the bullet should stop. The text only labels a failure.
struct EndCase {
    const char* what;
    engine::Vec2 pivot;
    engine::Vec2 touch;
    float rotation;
    GunType gun;
    engine::Vec2 end;
};

class NetEndTest : public NetTest, public ::testing::WithParamInterface<EndCase> {};

// The touch gives no distance: a tap 14 units from the pivot still sends the bullet the whole
// reach.
TEST_P(NetEndTest, TheBulletTravelsTheFullReachWhereTheCannonPoints) {
    const EndCase& c = GetParam();
    nets->setCannonPivot(c.pivot);
    nets->addBullet(c.gun, c.touch, c.rotation);  // sets the cannon of the reach
    const engine::Vec2 end = nets->getBulletEndPostion(c.touch, c.rotation);
    // The tolerance matters for the shot straight down: a ray at -179.994 degrees and 466.67 long
    // ends about 0.049 to the left of the pivot.
    EXPECT_NEAR(end.x, c.end.x, 0.05f) << c.what;
    EXPECT_NEAR(end.y, c.end.y, 0.05f) << c.what;
}

// The sine and cosine of 45 degrees, which split a diagonal reach into equal x and y parts.
const float kDiag = 0.70710678f;
const engine::Vec2 kPivot{480, 50};
// The pivot of a cannon placed at (W/2, 50t) with t = 0.872 (960 wide).
const engine::Vec2 kLowPivot{480, 43.6f};

// Example for cannon 1 at 45 degrees: 466.67 * 0.7071 = 329.98 on each axis, so the end is
// (809.98, 379.98). The cases cover both sides of the pivot, above and below it, plus pivots lower
// and higher than y = 50, so a fixed height in the formula would show.
INSTANTIATE_TEST_SUITE_P(
    Geometry, NetEndTest,
    ::testing::Values(
        EndCase{"straight up, cannon 1", kPivot, {480, 400}, 0, 1, {480, reach(1) + 50}},
        EndCase{"straight up, cannon 12", kPivot, {480, 300}, 0, 12, {480, reach(12) + 50}},
        EndCase{"close to the cannon, up right",
                kPivot,
                {490, 60},
                45,
                1,
                {480 + reach(1) * kDiag, reach(1) * kDiag + 50}},
        EndCase{
            "up left", kPivot, {380, 150}, -45, 3, {480 - reach(3) * kDiag, reach(3) * kDiag + 50}},
        EndCase{"left half below the pivot",
                kPivot,
                {380, -50},
                -135,
                2,
                {480 - reach(2) * kDiag, 50 - reach(2) * kDiag}},
        EndCase{"right half below the pivot",
                kPivot,
                {580, -50},
                135,
                2,
                {480 + reach(2) * kDiag, 50 - reach(2) * kDiag}},
        EndCase{"level with the pivot: the cannon points up, and so does the bullet",
                kPivot,
                {700, 50},
                0,
                1,
                {480, reach(1) + 50}},
        EndCase{"straight below: the cannon points down",
                kPivot,
                {480, 10},
                -179.994f,
                1,
                {480, 50 - reach(1)}},
        EndCase{"a low pivot: up left from just above it, below y 50",
                kLowPivot,
                {380, 143.6f},
                -45,
                1,
                {480 - reach(1) * kDiag, 43.6f + reach(1) * kDiag}},
        EndCase{"a high pivot: down left from just below it, above y 50",
                {640, 58.2f},
                {540, -41.8f},
                -135,
                1,
                {640 - reach(1) * kDiag, 58.2f - reach(1) * kDiag}}),
    [](const ::testing::TestParamInfo<EndCase>& testInfo) {
        // GoogleTest allows only letters, digits and underscores in these names, so the index is
        // used and not the descriptive text.
        return std::to_string(testInfo.index);
    });

TEST_F(NetTest, ABulletFliesItsReachThenBecomesANetThatPulsesAndGoes) {
    nets->addBullet(3, {480, 400}, 0);
    ASSERT_EQ(nets->getAllBullet().size(), 1u);
    OZNetNode* bullet = nets->getAllBullet().front();
    EXPECT_EQ(bullet->getParent(), nets->getNetBatchNode());
    EXPECT_TRUE(coral::test::displaysFrame(bullet, "bullet03.png"));
    EXPECT_EQ(bullet->getCatchStatus(), kNetBulletFlying);
    EXPECT_EQ(bullet->getGunType(), 3);
    // The bullet stands at the muzzle as soon as it is added, before any frame has run.
    EXPECT_EQ(bullet->getPosition(), engine::Vec2(480, 110));

    // 3/12 + 0.5 = 0.75 s of flight.
    advance(0.7);
    EXPECT_EQ(nets->getAllBullet().size(), 1u);
    EXPECT_TRUE(nets->getAllNet().empty());
    advance(0.05);
    EXPECT_TRUE(nets->getAllBullet().empty());
    ASSERT_EQ(nets->getAllNet().size(), 1u);
    OZNetNode* net = nets->getAllNet().front();
    EXPECT_EQ(net, bullet) << "the bullet itself opens";
    EXPECT_EQ(net->getCatchStatus(), kNetOpen);
    EXPECT_TRUE(coral::test::displaysFrame(net, "net03.png"));
    // The reach counts from the pivot and not from the muzzle: 546.67 + 50 = 596.67.
    EXPECT_NEAR(net->getPositionY(), reach(3) + 50, 0.01f);
    EXPECT_EQ(net->getParent(), nets->getNetBatchNode());

    // The pulse: 1.1 then 0.9, twice, 0.3 s each, then it is gone.
    advance(0.3);
    EXPECT_NEAR(net->getScale(), 1.1f, 1e-4);
    advance(0.3);
    EXPECT_NEAR(net->getScale(), 0.9f, 1e-4);
    // This brings the net to 1.15 s of its 1.2 s life, and the next step ends it.
    advance(0.55);
    EXPECT_EQ(nets->getAllNet().size(), 1u);
    advance(0.05);
    EXPECT_TRUE(nets->getAllNet().empty());
    EXPECT_TRUE(nets->getNetBatchNode()->getChildren().empty());
}

TEST_F(NetTest, ANetOpenedAtTheEndOfAFlightShowsTheLatestCannonButKeepsItsOwn) {
    nets->addBullet(2, {480, 400}, 0);
    OZNetNode* first = nets->getAllBullet().front();
    // Another shot with cannon 7 before the first lands.
    nets->addBullet(7, {300, 400}, -30);
    // Cannon 2 lands after 0.67 s, while cannon 7 needs 1.08 s, so the only net open now comes
    // from the first shot.
    advance(0.7);  // cannon 2 flies 2/12 + 0.5 s
    ASSERT_FALSE(nets->getAllNet().empty());
    EXPECT_EQ(nets->getAllNet().front(), first);
    // The picture follows the cannon of the last shot, but the stored gun type stays the bullet's
    // own.
    EXPECT_TRUE(coral::test::displaysFrame(first, "net07.png"));
    EXPECT_EQ(first->getGunType(), 2);
}

TEST_F(NetTest, AHitBulletIsReplacedByOneFreshNetWhereItIs) {
    DataEnvironment::sharedData()->setScaleX(1.5f);
    nets->addBullet(5, {480, 400}, 0);
    advance(0.2);
    // The hit takes the bullet out of the list and off the batch node, so the test holds its own
    // reference.
    engine::RefPtr<OZNetNode> bullet = nets->getAllBullet().front();
    const engine::Vec2 at = bullet->getPosition();
    // Marks the hit by hand. No frame runs between this and the checks below, so the net has to be
    // there at once.
    bullet->setCatchStatus(kNetBulletHit);

    const engine::RefVector<OZNetNode>& opened = nets->getAllNet();
    ASSERT_EQ(opened.size(), 1u);
    OZNetNode* net = opened.front();
    EXPECT_NE(net, bullet);
    EXPECT_EQ(net->getCatchStatus(), kNetOpen);
    EXPECT_EQ(net->getGunType(), 5);
    EXPECT_EQ(net->getPosition(), at);
    EXPECT_FLOAT_EQ(net->getScale(), 1.5f);
    EXPECT_TRUE(coral::test::displaysFrame(net, "net05.png"));
    EXPECT_TRUE(nets->getAllBullet().empty());
    EXPECT_EQ(bullet->getParent(), nullptr);

    // Asking again opens nothing more, and the bullet's flight is over.
    EXPECT_EQ(nets->getAllNet().size(), 1u);
    // The bullet's own flight would have ended about 0.72 s from here. Still finding one net shows
    // that the flight was stopped and opened no second one.
    advance(1.0);
    EXPECT_EQ(nets->getAllNet().size(), 1u);
    advance(0.25);
    EXPECT_TRUE(nets->getAllNet().empty());
}

TEST_F(NetTest, TheMagicNetStaysLongerAndLiftsTheInputBlockWhenItGoes) {
    DataEnvironment* data = DataEnvironment::sharedData();
    // The block is set by hand here, and the net clears it when it goes.
    data->setNotTouchMainLayer(true);
    nets->setMagicNet({300, 300});
    ASSERT_EQ(nets->getAllNet().size(), 1u);
    OZNetNode* net = nets->getAllNet().front();
    EXPECT_EQ(net->getCatchStatus(), kNetOpen);
    EXPECT_EQ(net->getGunType(), kGunNone);
    EXPECT_TRUE(coral::test::displaysFrame(net, "net012.png"));
    EXPECT_FLOAT_EQ(net->getScale(), 1.0f);

    // This net lasts 1.8 s, against 1.2 s for a net from a cannon. The input block must hold until
    // the very end.
    advance(1.75);
    EXPECT_EQ(nets->getAllNet().size(), 1u);
    EXPECT_TRUE(data->isNotTouchMainLayer());
    advance(0.05);
    EXPECT_TRUE(nets->getAllNet().empty());
    EXPECT_FALSE(data->isNotTouchMainLayer());
}

TEST_F(NetTest, FrameNamesWriteTheCannonAfterAZero) {
    // The zero is a fixed prefix and not padding to two digits, so 10 gives "010".
    EXPECT_EQ(OZNetController::bulletFrameName(10), "bullet010.png");
    EXPECT_EQ(OZNetController::netFrameName(1), "net01.png");
    EXPECT_EQ(OZNetController::bulletAnimationFrameName(4, 2), "bullet04_2.png");
}
