/*
 * Checks the player's cannon mount: aiming, layout at different scales, the slides that swap the
 * normal and laser cannons, the laser beam with its hits, and the cost label. The fixture sets the
 * scale, creates the controller and adds its view to the layer; tests then command either of them,
 * move time forward and read back sprites, labels and shared data. The gun type stored in
 * DataEnvironment is the main witness, since it is kGunNone during a slide and names a gun once
 * one is in place. Tests that need a cannon ready call build first, then bringCannonIn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/DataEnvironment.h"
#include "app/OZUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "play/CombatTestSupport.h"
#include "play/OZGunController.h"

using coral::test::CombatTest;
using coral::test::displaysFrame;

namespace {

// Until a test calls build, gun is empty and view is null; this lets each test choose its scale
// first.
class GunTest : public CombatTest {
  protected:
    void build(float s = 1.0f) {
        // The scale goes in before the controller is created, because GunLayoutTest reads sizes
        // and positions straight after build, with no time passing in between.
        DataEnvironment::sharedData()->setScaleX(s);
        gun = engine::makeRef<OZGunController>();
        view = gun->getView();
        // This point is the pivot that the aim, beam and hit cases count from.
        view->setPosition(480, 50);
        layer->addChild(view, 204);
    }
    /// The first swap of a game: the normal cannon comes in.
    void bringCannonIn() {
        gun->setLaserGun(false);
        // The slide lasts 2 s, so on return the cannon stands at (0, 0) in the view and the stored
        // gun is 1.
        advance(2.0);
    }
    // Reads the shared value, not the view's own getGunType: a slide clears it, and a button that
    // picks a normal cannon sets it at once.
    GunType storedGun() const { return DataEnvironment::sharedData()->getCurGunType(); }

    engine::RefPtr<OZGunController> gun;
    OZGunView* view = nullptr;
};

// Rotation is in degrees from straight up, positive to the right. From (480, 50) a touch at (580,
// 150) is 100 across and 100 up, which gives 45; (380, -50) is 100 left and 100 down, which gives
// -135.
struct AimCase {
    const char* what;
    engine::Vec2 touch;
    float rotation;
};

class GunAimTest : public ::testing::TestWithParam<AimCase> {};

TEST_P(GunAimTest, TheCannonTurnsTowardsTheTouchWithoutLimit) {
    const AimCase& c = GetParam();
    EXPECT_NEAR(OZGunView::rotationFor({480, 50}, c.touch), c.rotation, 1e-3) << c.what;
}

// The two vertical cases expect 0.0057296 degrees (0.0001 radian) more than 0 and -180, and the
// tolerance of 1e-3 is tight enough to tell the difference. A touch level with the pivot gives 0
// on either side.
INSTANTIATE_TEST_SUITE_P(Quadrants, GunAimTest,
                         ::testing::Values(AimCase{"level to the right: straight up", {700, 50}, 0},
                                           AimCase{"level to the left", {100, 50}, 0},
                                           AimCase{"straight above", {480, 400}, 0.0057296f},
                                           AimCase{"straight below", {480, -100}, -179.99427f},
                                           AimCase{"up and right", {580, 150}, 45},
                                           AimCase{"up and left", {380, 150}, -45},
                                           AimCase{"down and left", {380, -50}, -135},
                                           AimCase{"down and right", {580, -50}, 135}),
                         [](const ::testing::TestParamInfo<AimCase>& testInfo) {
                             return std::to_string(testInfo.index);
                         });

// The expected cannon sizes stop shrinking below scale 1: the normal one is 1.5 at both 0.8 and 1,
// then 1.5 × 1.5 = 2.25 at 1.5. The menu height is divided instead: -27 / 1.5 = -18.
struct ScaleCase {
    float s;
    float cannonScale;
    float laserScale;
    float menuY;
};

class GunLayoutTest : public GunTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(GunLayoutTest, BothCannonsWaitBelowAndTheButtonsSitUnderThePivot) {
    const ScaleCase& c = GetParam();
    build(c.s);
    EXPECT_EQ(view->getGunType(), 1);
    EXPECT_FALSE(view->isLaserMode());
    EXPECT_EQ(view->getNormalCannon()->getPosition(), engine::Vec2(0, -200));
    EXPECT_EQ(view->getLaserCannon()->getPosition(), engine::Vec2(0, -200));
    EXPECT_TRUE(displaysFrame(view->getNormalCannon(), "gun_11.png"));
    EXPECT_TRUE(displaysFrame(view->getLaserCannon(), "jg_pao1.png"));
    EXPECT_FLOAT_EQ(view->getNormalCannon()->getScale(), c.cannonScale);
    EXPECT_FLOAT_EQ(view->getLaserCannon()->getScale(), c.laserScale);
    EXPECT_NEAR(view->getMenu()->getPositionY(), c.menuY, 1e-4);

    const auto& items = view->getMenu()->getChildren();
    ASSERT_EQ(items.size(), 2u);
    const engine::Rect sub = items[0]->getBoundingBox(), add = items[1]->getBoundingBox();
    EXPECT_LT(sub.getMidX(), 0);
    EXPECT_GT(add.getMidX(), 0);
    // Measured between the facing edges, not the centres. Unlike the cannons, the gap and the
    // buttons follow the scale below 1 too: 160 × 0.8 = 128.
    EXPECT_NEAR(add.getMinX() - sub.getMaxX(), 160 * c.s, 1e-3) << "spacing between the buttons";
    EXPECT_FLOAT_EQ(items[0]->getScaleX(), c.s);
}

INSTANTIATE_TEST_SUITE_P(Scales, GunLayoutTest,
                         ::testing::Values(ScaleCase{1.0f, 1.5f, 1.0f, -27.0f},
                                           ScaleCase{0.8f, 1.5f, 1.0f, -27.0f},
                                           ScaleCase{1.5f, 2.25f, 1.5f, -18.0f}));

TEST_F(GunTest, TheFirstSwapSlidesTheCannonInAndOnlyThenItFires) {
    build();
    gun->setLaserGun(false);
    EXPECT_EQ(storedGun(), kGunNone);
    advance(1.0);
    // Halfway through the 2 s the cannon has climbed from -200 to -100, so the slide runs at an
    // even pace.
    EXPECT_NEAR(view->getNormalCannon()->getPositionY(), -100, 1e-3);
    EXPECT_EQ(storedGun(), kGunNone);
    advance(1.0);
    EXPECT_EQ(view->getNormalCannon()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(view->getLaserCannon()->getPosition(), engine::Vec2(0, -200));
    EXPECT_EQ(storedGun(), 1);
}

TEST_F(GunTest, AimingTurnsBothCannonsAboutThePivot) {
    build();
    gun->setGunRotationWithPoint({580, 150});
    EXPECT_FLOAT_EQ(view->getNormalCannon()->getRotation(), 45);
    // The laser cannon turns while it is still out of place below, so a later swap keeps the aim.
    EXPECT_FLOAT_EQ(view->getLaserCannon()->getRotation(), 45);
    EXPECT_FLOAT_EQ(gun->getGunRotation(), 45);
}

TEST_F(GunTest, AtLevelOneTheButtonsStepBetweenCannonsOneAndFive) {
    build(0.8f);
    bringCannonIn();
    view->addGun();
    EXPECT_EQ(view->getGunType(), 5);
    EXPECT_EQ(storedGun(), 5) << "the new cannon fires at once";
    // The whole list is compared, so an extra sound fails the test just as a missing one does.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"bgm_bu.mp3"});
    // The cannon shrinks and grows back (0.4 s), then shows its picture;
    // from now on it has the scaled size.
    advance(0.4);
    EXPECT_TRUE(displaysFrame(view->getNormalCannon(), "gun_51.png"));
    EXPECT_FLOAT_EQ(view->getNormalCannon()->getScale(), 1.5f * 0.8f);

    // No time passes between these presses: the selection moves at once and does not wait for the
    // shrink and grow to end.
    view->addGun();
    EXPECT_EQ(storedGun(), 1);
    view->subGun();
    EXPECT_EQ(storedGun(), 5) << "back from the first wraps to the last";
    view->subGun();
    EXPECT_EQ(storedGun(), 1);
}

TEST_F(GunTest, ARecoilShowsTheFiringFrameThenTheRestingOne) {
    build();
    bringCannonIn();
    view->shoot();
    // The firing frame is gone again by 0.03 s, so time has to move in very small amounts to see
    // it.
    advance(0.01, 0.01f);
    EXPECT_TRUE(displaysFrame(view->getNormalCannon(), "gun_12.png"));
    advance(0.02, 0.01f);
    EXPECT_TRUE(displaysFrame(view->getNormalCannon(), "gun_11.png"));
}

TEST_F(GunTest, TheLaserSwapsInThenTheButtonsStillSelectANormalCannon) {
    build();
    bringCannonIn();
    view->addGun();  // cannon 5
    gun->setGunRotationWithPoint({580, 150});
    gun->setLaserGun(true);
    // The stored gun is cleared when the swap starts, not when the old cannon has gone.
    EXPECT_EQ(storedGun(), kGunNone);
    advance(2.0);
    EXPECT_EQ(storedGun(), kGunLaser);
    EXPECT_EQ(view->getLaserCannon()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(view->getNormalCannon()->getPosition(), engine::Vec2(0, -200));
    EXPECT_FLOAT_EQ(gun->getGunRotation(), 45);

    view->shoot();
    advance(0.01, 0.01f);
    EXPECT_TRUE(displaysFrame(view->getLaserCannon(), "jg_pao2.png"));

    // From the laser the next cannon wraps to the first unlocked one.
    view->addGun();
    EXPECT_EQ(view->getGunType(), 1);
    EXPECT_EQ(storedGun(), 1);
    // The button changes only the selection here: laser mode stays on and the laser cannon keeps
    // its place at the pivot.
    EXPECT_TRUE(view->isLaserMode());
    EXPECT_EQ(view->getLaserCannon()->getPosition(), engine::Vec2(0, 0));
}

TEST_F(GunTest, ALaserShotChargesCatchesForItsFiringFramesThenSlidesTheCannonBack) {
    build(1.25f);
    bringCannonIn();
    gun->setGunRotationWithPoint({580, 150});
    gun->setLaserGun(true);
    advance(2.0);
    DataEnvironment* data = DataEnvironment::sharedData();
    data->setNotTouchMainLayer(true);  // the play scene blocks input first

    // The caller receives the beam and has to add it to a layer itself.
    engine::Sprite* beam = gun->releaseLaser();
    ASSERT_NE(beam, nullptr);
    engine::RefPtr<engine::Sprite> held = beam;  // to look at it once it is gone
    layer->addChild(beam, 50);
    const float theta = engine::degreesToRadians(45);
    // The beam sits 250 units from the pivot along the aim, and scale 1.25 does not stretch that
    // distance. The angle counts from straight up, so sine goes with x: 250 × 0.7071 = 176.78
    // gives about (656.78, 226.78).
    EXPECT_NEAR(beam->getPositionX(), 480 + 250 * std::sin(theta), 1e-3);
    EXPECT_NEAR(beam->getPositionY(), 250 * std::cos(theta) + 50, 1e-3);
    EXPECT_FLOAT_EQ(beam->getRotation(), 45);
    EXPECT_FLOAT_EQ(beam->getScaleY(), 6.4f);
    EXPECT_FLOAT_EQ(beam->getScaleX(), 1.25f);
    EXPECT_FLOAT_EQ(gun->getLaserWidth(), 0);

    // 14 charge frames of 0.03 s catch nothing.
    advance(0.41, 0.01f);
    EXPECT_EQ(gun->getLaser(), nullptr);
    advance(0.01, 0.01f);
    // The charge ends at 14 × 0.03 = 0.42 s. Before that getLaser returns null and the width is 0,
    // so nothing can be caught although the beam is already on the layer.
    EXPECT_EQ(gun->getLaser(), beam);
    EXPECT_FLOAT_EQ(gun->getLaserWidth(), 120) << "the widest firing frame";

    // 21 firing frames of 0.07 s.
    advance(0.01, 0.01f);
    EXPECT_TRUE(displaysFrame(beam, "laser3_01.png"));
    advance(1.45, 0.01f);
    // Firing ends 0.42 + 21 × 0.07 = 1.89 s after release. The clock stands at 1.88 s here, so the
    // next 0.01 s removes the beam.
    EXPECT_EQ(gun->getLaser(), beam);
    EXPECT_TRUE(data->isNotTouchMainLayer());
    advance(0.01, 0.01f);
    EXPECT_EQ(gun->getLaser(), nullptr);
    EXPECT_EQ(beam->getParent(), nullptr);
    // The end of the beam also lifts the input block, while the stored gun stays kGunNone until
    // the cannon has slid back 2 s later.
    EXPECT_FALSE(data->isNotTouchMainLayer());
    EXPECT_EQ(storedGun(), kGunNone);
    advance(2.0);
    EXPECT_EQ(storedGun(), 1);
    EXPECT_FALSE(view->isLaserMode());
    EXPECT_EQ(view->getNormalCannon()->getPosition(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(view->getNormalCannon()->getRotation(), 45);
}

// Width belongs to the fish. Half the band is 60 and half of a 100-wide fish's middle is 40, so
// the reach is 100 from the beam's line: x = 579 is 99 away and hits, 581 is 101 away and misses.
// A 60-wide fish reaches 60 + 24 = 84.
struct BeamCase {
    const char* what;
    float rotation;
    engine::Vec2 fish;
    float width;
    bool hit;
};

class GunBeamTest : public GunTest, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(GunBeamTest, TheBeamHitsFishWhoseMiddleEightyPercentItCrosses) {
    const BeamCase& c = GetParam();
    build();
    bringCannonIn();
    EXPECT_FALSE(gun->isCatchByLaser(c.fish, c.width)) << "no beam yet";
    layer->addChild(gun->releaseLaser(), 50);
    // 0.45 s is past the 0.42 s charge and well before the beam ends.
    advance(0.45);
    ASSERT_NE(gun->getLaser(), nullptr);
    // Only the sprite is turned; the cannon stays upright. The tilted cases therefore need the hit
    // test to use the beam's own rotation, with the line still running from the pivot.
    gun->getLaser()->setRotation(c.rotation);
    EXPECT_EQ(gun->isCatchByLaser(c.fish, c.width), c.hit) << c.what;
}

// The beam band is 120 wide; a fish 100 wide counts with its middle 80.
INSTANTIATE_TEST_SUITE_P(
    Band, GunBeamTest,
    ::testing::Values(BeamCase{"straight up over the fish", 0, {480, 400}, 100, true},
                      BeamCase{"middle just reaches the band", 0, {579, 400}, 100, true},
                      BeamCase{"only the outer tenth overlaps", 0, {581, 400}, 100, false},
                      BeamCase{"left side, outer tenth only", 0, {379, 300}, 100, false},
                      BeamCase{"tilted right, on the line", 30, {580, 50 + 173.205f}, 60, true},
                      BeamCase{"tilted right, fish on the left", 30, {380, 223}, 60, false},
                      BeamCase{"tilted left, on the line", -45, {380, 150}, 60, true}),
    [](const ::testing::TestParamInfo<BeamCase>& testInfo) {
        return std::to_string(testInfo.index);
    });

}  // namespace

namespace {

TEST_F(GunTest, TheCostOfAShotShowsAboveTheCannonAndFollowsItAndTheFishery) {
    // The strings file is set before build, so that the label can be checked for its text right
    // after creation.
    OZUtils::setStringsFile(OZUtils::kStringsFile);
    build();
    engine::Label* cost = view->getCostLabel();
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->getString(), "1 gold a shot");
    EXPECT_GT(cost->getPositionY(), 0.0f) << "above the pivot, where the player aims from";
    bringCannonIn();
    view->addGun();  // cannon 5
    EXPECT_EQ(cost->getString(), "5 gold a shot");

    // In a fishery that multiplies gold the shot costs as much more.
    DataEnvironment::sharedData()->setCurFishery(4);
    view->updateCostLabel();
    const int rate = static_cast<int>(DataEnvironment::sharedData()->getRateByFishery());
    // With a rate of 1 the label would read as it did before, and the next check would prove
    // nothing.
    EXPECT_GT(rate, 1);
    EXPECT_EQ(cost->getString(), std::to_string(5 * rate) + " gold a shot");
    DataEnvironment::sharedData()->setCurFishery(1);

    gun->setLaserGun(true);
    advance(2.0);
    // The laser has its own text in place of a price worked out from the gun type.
    EXPECT_EQ(cost->getString(), OZUtils::getLocaleString("LASER_SHOT"));
}

}  // namespace
