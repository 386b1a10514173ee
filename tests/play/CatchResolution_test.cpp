/*
 * Checks how OZCatchResolver turns bullets, nets, the laser beam and magic items into caught fish,
 * gold, experience and reports. A typical test places fish and nets at chosen points, seeds the
 * random draws it depends on, runs one of the resolver's passes and then reads the fish flags, the
 * recorded events and the shared player data. The bullet pass has to come before the net pass,
 * because it only marks a bullet as hit and the net pass turns that bullet into a net. Two smaller
 * tests call static functions of the resolver and need no sea.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "app/OZEvents.h"
#include "engine/SpriteBatchNode.h"
#include "fish/FishTestSupport.h"
#include "play/CombatTestSupport.h"
#include "play/OZCatchResolver.h"
#include "play/OZDaojuController.h"
#include "play/OZGunController.h"
#include "play/OZMoneyController.h"
#include "play/OZNetController.h"

using coral::test::CombatTest;
using coral::test::EventRecorder;
using coral::test::seedWhere;

namespace {

// r mod 1000 ≤ rate × 1000, as a fish decides.
bool catches(long draw, float rate) {
    // Asks the fish class itself instead of repeating the formula, so the seeds chosen with this
    // predicate stay right if the catch rule changes.
    return OZFishNode::isCaughtByDraw(draw, rate);
}

// Only the kind is passed in; the rest comes from the shared data. Call it after SetUp has set the
// gun type.
float rateOf(AllFishType kind) {
    return DataEnvironment::sharedData()->getRateByGunAndFishType(kind);
}

// Wires a resolver to real fish, net, gun, money and item controllers on one layer. Only the two
// callbacks are replaced by counters, so a test can tell how often the resolver asked for a
// level-up or an experience redraw.
class CatchTest : public CombatTest {
  protected:
    void SetUp() override {
        CombatTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the code below would go on with a layer that may not be there.
        if (HasFatalFailure()) return;
        fishes = engine::makeRef<OZFishController>(layer);
        fishes->setNoticeHandler(nullptr);
        nets = engine::makeRef<OZNetController>();
        layer->addChild(nets->getNetBatchNode(), 202);
        gun = engine::makeRef<OZGunController>();
        gun->getView()->setPosition(480, 50);
        layer->addChild(gun->getView(), 204);
        money = engine::makeRef<OZMoneyController>();
        money->getView()->setPosition(240, 26);
        layer->addChild(money->getView(), 205);
        items = engine::makeRef<OZDaojuController>();
        items->getView()->setPosition(690, 30);
        layer->addChild(items->getView(), 206);

        OZCatchResolver::Context context;
        // The context gets plain pointers from references the fixture holds, and its callbacks
        // capture the fixture, so the resolver must not be used after the fixture is gone.
        context.layer = layer;
        context.fishController = fishes.get();
        context.netController = nets.get();
        context.gunController = gun.get();
        context.moneyController = money.get();
        context.daojuController = items.get();
        // The returned gold is what the resolver pays out for the new level. The level-40 test
        // finds it in the player's gold as the 140 on top of the fish.
        context.levelUp = [this] {
            ++levelUps;
            return DataEnvironment::sharedData()->getAwardGoldByLevel();
        };
        context.experienceChanged = [this] { ++experienceRedraws; };
        resolver = std::make_unique<OZCatchResolver>(std::move(context));
        events = std::make_unique<EventRecorder>(
            std::vector<std::string>{OZEVENT_CATCH_FISH, OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER});
        DataEnvironment::sharedData()->setCurGunType(1);
    }

    void TearDown() override {
        // Members are destroyed only after TearDown has finished. The recorder and the resolver
        // are dropped by hand so that they go before the base class takes its part down.
        events.reset();
        resolver.reset();
        CombatTest::TearDown();
    }

    OZFishNode* fish(AllFishType kind, engine::Vec2 at) {
        return coral::test::placeFish(fishes.get(), kind, at);
    }
    // Counts over the whole test so far, not since the last pass.
    int coinSounds() const {
        int n = 0;
        for (const std::string& file : effectsPlayed()) n += file == "bgm_coin_01.mp3";
        return n;
    }
    // Gives one entry per recorded event, so comparing with a one-element list also checks that
    // the event was sent exactly once.
    std::vector<std::string> reports(const char* event, const char* key) const {
        return events->values(event, key);
    }

    engine::RefPtr<OZFishController> fishes;
    engine::RefPtr<OZNetController> nets;
    engine::RefPtr<OZGunController> gun;
    engine::RefPtr<OZMoneyController> money;
    engine::RefPtr<OZDaojuController> items;
    std::unique_ptr<OZCatchResolver> resolver;
    std::unique_ptr<EventRecorder> events;
    int levelUps = 0;
    int experienceRedraws = 0;
};

}  // namespace

TEST_F(CatchTest, ABulletOverTwoFishOpensOneNetThatTestsEachOfThem) {
    OZFishNode* first = fish(9, {480, 300});
    OZFishNode* second = fish(10, {500, 310});
    nets->addBullet(1, {480, 600}, 0);
    // The bullet is moved by hand between the two fish, so the test does not depend on its flight.
    nets->getAllBullet().front()->setPosition(490, 305);
    // The first fish is caught, the second not.
    const float r9 = rateOf(9), r10 = rateOf(10);
    // The draws are made in the order the fish were placed, which is the order the net pass has to
    // test them in. A pass that drew in another order, or drew more often, would no longer match
    // the seed.
    seedWhere([&] { return catches(lrand48(), r9) && !catches(lrand48(), r10); });

    resolver->collisionDetectionByBullet();
    EXPECT_EQ(nets->getAllBullet().front()->getCatchStatus(), kNetBulletHit);
    resolver->collisionDetectionByNet();

    // The net pass has used up the bullet, opened a net in its place and resolved that net, all in
    // one call.
    EXPECT_TRUE(nets->getAllBullet().empty());
    ASSERT_EQ(nets->getAllNet().size(), 1u);
    EXPECT_EQ(nets->getAllNet().front()->getCatchStatus(), kNetResolved);
    EXPECT_TRUE(first->isCatch());
    EXPECT_FALSE(second->isCatch());
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kFishId), std::vector<std::string>{"9"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kPaoLevel), std::vector<std::string>{"1"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kCoin), std::vector<std::string>{"30"});
    EXPECT_EQ(coinSounds(), 1);

    // Resolved once: later updates leave the net and the second fish alone.
    srand48(1);
    for (int i = 0; i < 5; ++i) {
        resolver->collisionDetectionByBullet();
        resolver->collisionDetectionByNet();
    }
    EXPECT_EQ(events->events().size(), 1u);
    EXPECT_FALSE(second->isCatch());
}

TEST_F(CatchTest, EachBulletPassTestsTheFishWhereTheyAreNowAgainstEveryBullet) {
    OZFishNode* target = fish(9, {300, 300});
    nets->addBullet(1, {480, 600}, 0);
    nets->addBullet(1, {480, 600}, 0);
    nets->addBullet(1, {480, 600}, 0);
    // Bullets are listed in the order they were added, so the index tells which is which.
    OZNetNode* left = nets->getAllBullet().at(0);
    OZNetNode* right = nets->getAllBullet().at(1);
    OZNetNode* far = nets->getAllBullet().at(2);
    left->setPosition(690, 500);
    right->setPosition(710, 500);
    far->setPosition(100, 600);

    // With the fish still at (300, 300) this pass hits nothing. It also gives the resolver a
    // chance to remember the old position, which the second pass must not use.
    resolver->collisionDetectionByBullet();
    for (OZNetNode* bullet : {left, right, far}) {
        EXPECT_EQ(bullet->getCatchStatus(), kNetBulletFlying);
    }

    // The fish swims under two of the bullets: the next pass must see it
    // there, and for each of them.
    target->setPosition(700, 500);
    resolver->collisionDetectionByBullet();
    EXPECT_EQ(left->getCatchStatus(), kNetBulletHit);
    EXPECT_EQ(right->getCatchStatus(), kNetBulletHit);
    EXPECT_EQ(far->getCatchStatus(), kNetBulletFlying);
}

TEST_F(CatchTest, ANetOverOpenSeaReportsNothingCaughtAndPlaysNoCoinSound) {
    fish(9, {800, 500});
    nets->showNetWithType(4, {200, 300});
    resolver->collisionDetectionByNet();
    // A net that catches nothing still sends its report, with -1 for the kinds and 0 for the gold.
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kFishId), std::vector<std::string>{"-1"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kPaoLevel), std::vector<std::string>{"4"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kCoin), std::vector<std::string>{"0"});
    EXPECT_EQ(coinSounds(), 0);
}

TEST_F(CatchTest, TwoNetsOfOneUpdateReportApartWhileTheCoinSoundPlaysOnce) {
    OZFishNode* a = fish(9, {200, 300});
    OZFishNode* b = fish(11, {700, 300});
    nets->showNetWithType(1, {200, 300});
    nets->showNetWithType(1, {700, 300});
    const float r9 = rateOf(9), r11 = rateOf(11);
    // The nets are 500 points apart, so each covers one fish and there is one draw per net, in the
    // order the nets were opened.
    seedWhere([&] { return catches(lrand48(), r9) && catches(lrand48(), r11); });
    resolver->collisionDetectionByNet();
    EXPECT_TRUE(a->isCatch());
    EXPECT_TRUE(b->isCatch());
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kFishId), (std::vector<std::string>{"9", "11"}));
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kCoin), (std::vector<std::string>{"30", "40"}));
    EXPECT_EQ(coinSounds(), 1);
}

// A miss costs a small fish a second draw, made in the same net pass, that decides whether it
// flees. The report still reads -1, because an escape is not a catch.
TEST_F(CatchTest, AMissedSmallFishTriesToEscape) {
    OZFishNode* small = fish(3, {300, 300});
    nets->showNetWithType(1, {300, 300});
    const float rate = rateOf(3);
    // A miss, then an escape that is not skipped (draw mod 4 ≠ 1).
    seedWhere([&] { return !catches(lrand48(), rate) && lrand48() % 4 != 1; });
    resolver->collisionDetectionByNet();
    EXPECT_FALSE(small->isCatch());
    EXPECT_TRUE(small->isEscaped());
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kFishId), std::vector<std::string>{"-1"});
}

TEST_F(CatchTest, FishOffTheScreenAreNotTested) {
    // The net is centred on the fish, but the fish stands at x = 1000, past the right edge at 960,
    // so the screen check leaves it out before any draw.
    OZFishNode* away = fish(9, {1000, 300});
    nets->showNetWithType(12, {1000, 300});
    srand48(1);
    resolver->collisionDetectionByNet();
    EXPECT_FALSE(away->isCatch());
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kFishId), std::vector<std::string>{"-1"});
}

struct ScreenCase {
    const char* what;
    engine::Vec2 point;
    bool inside;
};

class FishScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FishScreenTest, TheBoxFromTheFishPositionMustReachTheWindow) {
    // The box is 100 wide and 60 high, and is measured right and up from the given point.
    const ScreenCase& c = GetParam();
    EXPECT_EQ(OZCatchResolver::fishIsInScreen(c.point, {100, 60}), c.inside) << c.what;
}

// Edges count as inside. At x = -100 the box ends at -100 + 100 = 0 and still touches the window,
// while at -100.5 it ends at -0.5 and does not. Below, -60 + 60 = 0 touches and -61 + 60 = -1 does
// not. On the right and at the top the point itself decides: 960 is in, 960.5 and 641 are out.
INSTANTIATE_TEST_SUITE_P(Edges, FishScreenTest,
                         ::testing::Values(ScreenCase{"half off the left edge", {-50, 300}, true},
                                           ScreenCase{"a width off the left", {-100, 300}, true},
                                           ScreenCase{"beyond the left", {-100.5f, 300}, false},
                                           ScreenCase{"centre on the right edge", {960, 300}, true},
                                           ScreenCase{
                                               "just beyond the right", {960.5f, 300}, false},
                                           ScreenCase{"below by its height", {400, -60}, true},
                                           ScreenCase{"further below", {400, -61}, false},
                                           ScreenCase{"above the top", {400, 641}, false}));

TEST_F(CatchTest, ACatchPaysExperienceAtOnceAndGoldAfterThePrize) {
    DataEnvironment* data = DataEnvironment::sharedData();
    data->setCurFishery(4);
    OZFishNode* rare = fish(19, {400, 400});
    resolver->catchFish(rare, true);
    EXPECT_TRUE(rare->isCatch());
    // Experience is 100 while the prize below is 1000, so the factor of fishery 4 applies to the
    // gold and not to the experience.
    EXPECT_EQ(data->getCurExp(), 100);
    EXPECT_EQ(experienceRedraws, 1);
    EXPECT_EQ(levelUps, 0);

    OZPrizeView* prize = nullptr;
    int coins = 0;
    for (engine::Node* child : layer->getChildren()) {
        if (auto* p = dynamic_cast<OZPrizeView*>(child)) prize = p;
        // A coin is recognised by its place alone: a child exactly where the fish was caught that
        // is neither the fish nor the prize. This works only before time advances and the coin
        // flies off.
        if (child->getPosition() == engine::Vec2(400, 400) && child != rare &&
            !dynamic_cast<OZPrizeView*>(child)) {
            ++coins;
        }
    }
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->getGoldNum(), 1000) << "100 gold × 10 in fishery 4";
    EXPECT_EQ(prize->getZOrder(), 120);
    EXPECT_EQ(coins, 1) << "one coin flies from the fish";
    // The catch has not touched the starting 300 gold yet; the 1000 arrives while the next 0.8 s
    // pass.
    EXPECT_EQ(data->getCurGold(), 300);
    advance(0.8);
    EXPECT_EQ(data->getCurGold(), 1300);
}

TEST_F(CatchTest, TheCatchThatReachesLevelFortyPaysTheAwardAndThenExperienceStops) {
    DataEnvironment* data = DataEnvironment::sharedData();
    data->setCurLevel(39);
    // Kind 9 is worth 30 experience, so starting 10 short of the threshold puts the catch 20 past
    // it. Those 20 points are not carried over: experience reads 0 at the end.
    data->setCurExp(BalanceTables::getExpByLevel(39) - 10);
    resolver->catchFish(fish(9, {300, 300}), true);
    EXPECT_EQ(data->getCurLevel(), 40);
    EXPECT_EQ(levelUps, 1);
    advance(0.8);
    EXPECT_EQ(data->getCurGold(), 300 + 30 + 140) << "the fish and the level-40 award";

    resolver->catchFish(fish(10, {600, 300}), true);
    EXPECT_EQ(data->getCurExp(), 0);
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(experienceRedraws, 1) << "no experience at level 40";
}

TEST_F(CatchTest, ReachingALevelsThresholdExactlyIsNoLevelUp) {
    DataEnvironment* data = DataEnvironment::sharedData();
    // 870 + 30 lands exactly on the 900 needed at level 1. The level rises only when experience
    // goes above the threshold, and the 900 points stay.
    data->setCurExp(900 - 30);
    resolver->catchFish(fish(9, {300, 300}), true);
    EXPECT_EQ(data->getCurLevel(), 1);
    EXPECT_EQ(data->getCurExp(), 900);
    EXPECT_EQ(levelUps, 0);
}

TEST_F(CatchTest, TheBeamCatchesEveryFishItCrossesWithoutExperience) {
    DataEnvironment* data = DataEnvironment::sharedData();
    data->setCurExp(899);  // one point from a level-up
    OZFishNode* near = fish(9, {480, 200});
    OZFishNode* far = fish(12, {480, 500});
    OZFishNode* tortoise = fish(18, {490, 350});
    OZFishNode* aside = fish(10, {800, 300});

    resolver->collisionDetectionByLaser();
    EXPECT_TRUE(events->events().empty()) << "no beam, no check";

    // The beam rises from the gun at x = 480, so the fish at 480 and 490 stand in it and the one
    // at 800 does not. The wait lets the beam come out, since the resolver checks against what
    // getLaser returns.
    layer->addChild(gun->releaseLaser(), 50);
    advance(0.45);
    ASSERT_NE(gun->getLaser(), nullptr);
    resolver->collisionDetectionByLaser();
    EXPECT_TRUE(near->isCatch());
    EXPECT_TRUE(far->isCatch());
    EXPECT_TRUE(tortoise->isCatch()) << "the beam takes the tortoise too";
    EXPECT_FALSE(aside->isCatch());
    // A fish that swims into the beam later belongs to the same shot.
    aside->setPosition(480, 420);
    resolver->collisionDetectionByLaser();
    // This third check finds nothing new to catch. It must neither list a fish twice nor play
    // another coin sound.
    resolver->collisionDetectionByLaser();
    EXPECT_TRUE(aside->isCatch());
    EXPECT_TRUE(events->events().empty()) << "the shot reports when its beam ends";

    advance(1.5);
    ASSERT_EQ(gun->getLaser(), nullptr);
    // One report covers the whole shot, with the kinds in the order they were caught: three in the
    // first check, then kind 10 in the second.
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kFishId),
              std::vector<std::string>{"9,12,18,10"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kPaoLevel),
              std::vector<std::string>{"13"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kCoin),
              std::vector<std::string>{"200"});
    EXPECT_EQ(coinSounds(), 2) << "once per check that caught";
    EXPECT_EQ(data->getCurExp(), 899);
    EXPECT_EQ(data->getCurLevel(), 1);
    EXPECT_EQ(levelUps, 0);
    // The box picks its item at random and this test sets no seed for it, so only the sum is
    // checked: 3 × 3 + 1 = 10.
    EXPECT_EQ(data->getCurMagicCount(1) + data->getCurMagicCount(2) + data->getCurMagicCount(3), 10)
        << "the tortoise's box adds one item to the three of each";
}

TEST_F(CatchTest, TheMagicNetTakesEveryFishUnderEveryNetButNeverTheTortoise) {
    DataEnvironment* data = DataEnvironment::sharedData();
    // Set by hand so that the test can see the resolver clear it once the magic net has done its
    // work.
    data->setNotTouchMainLayer(true);
    OZFishNode* underOld = fish(9, {200, 300});
    OZFishNode* underMagic = fish(10, {600, 300});
    OZFishNode* tortoise = fish(18, {610, 310});
    // A net already resolved and still pulsing takes part too.
    nets->showNetWithType(1, {200, 300});
    // An ordinary net pass would skip a resolved net. The magic pass must not, or the fish under
    // it would be missed.
    nets->getAllNet().front()->setCatchStatus(kNetResolved);

    resolver->catchFishByNet({600, 300});
    EXPECT_TRUE(underOld->isCatch());
    EXPECT_TRUE(underMagic->isCatch());
    EXPECT_FALSE(tortoise->isCatch());
    // One report for the call, with the catches of every net.
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kFishId),
              std::vector<std::string>{"9,10"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kMagicType),
              std::vector<std::string>{"2"});
    // 30 for kind 9 and 35 for kind 10. Each kind pays the same number of experience points here,
    // hence the 65 below.
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kCoin),
              std::vector<std::string>{"65"});
    EXPECT_FALSE(data->isNotTouchMainLayer());
    EXPECT_EQ(data->getCurExp(), 65);

    // The magic net is still open: the next net check resolves it by chance.
    ASSERT_EQ(nets->getAllNet().back()->getCatchStatus(), kNetOpen);
    const float rate = rateOf(18);
    // The tortoise is the only fish still free under the magic net, so a single missed draw is
    // enough to make the coming report read -1. The old net is already resolved and sends no
    // report of its own.
    seedWhere([&] { return !catches(lrand48(), rate); });
    resolver->collisionDetectionByNet();
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kPaoLevel), std::vector<std::string>{"0"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kFishId), std::vector<std::string>{"-1"});
    EXPECT_EQ(nets->getAllNet().back()->getCatchStatus(), kNetResolved);
}

TEST_F(CatchTest, LightningTakesEveryFishCentredInItsAreaExceptTheTortoise) {
    DataEnvironment* data = DataEnvironment::sharedData();
    data->setNotTouchMainLayer(true);
    OZFishNode* inside = fish(9, {150, 150});
    OZFishNode* edge = fish(11, {300, 100});
    OZFishNode* tortoise = fish(18, {200, 200});
    OZFishNode* outside = fish(10, {301, 150});
    // The area runs from 100 to 300 both ways and only a fish's position is compared with it:
    // (300, 100) is a corner and counts, x = 301 is out. No seed is set, because lightning catches
    // without a draw.
    resolver->catchFishByMagic(engine::Rect(100, 100, 200, 200), kMagicLightning);
    EXPECT_TRUE(inside->isCatch());
    EXPECT_TRUE(edge->isCatch()) << "the area's edges belong to it";
    EXPECT_FALSE(tortoise->isCatch());
    EXPECT_FALSE(outside->isCatch());
    EXPECT_FALSE(outside->isIce());
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kFishId),
              std::vector<std::string>{"9,11"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kMagicType),
              std::vector<std::string>{"1"});
    // 30 for kind 9 and 40 for kind 11.
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kCoin),
              std::vector<std::string>{"70"});
    EXPECT_FALSE(data->isNotTouchMainLayer());
    EXPECT_EQ(coinSounds(), 1);
}

TEST_F(CatchTest, IceFreezesTheSeaAndCatchesOneInTenOfTheFishItCovers) {
    OZFishNode* lucky = fish(9, {150, 150});
    OZFishNode* frozen = fish(10, {160, 160});
    OZFishNode* far = fish(11, {800, 500});
    OZFishNode* tortoise = fish(18, {170, 170});
    // The first fish under the ice draws a catch, the second does not.
    seedWhere([] { return lrand48() % 10 == 0 && lrand48() % 10 != 0; });
    // The two draws belong to the fish inside the area, in the order they were placed. The fish at
    // (800, 500) freezes but cannot be caught, and the tortoise is spared both the ice and the
    // catch although it lies inside.
    resolver->catchFishByMagic(engine::Rect(100, 100, 200, 200), kMagicIce);
    EXPECT_TRUE(lucky->isCatch());
    EXPECT_FALSE(frozen->isCatch());
    EXPECT_TRUE(frozen->isIce());
    EXPECT_TRUE(far->isIce()) << "the whole sea freezes";
    EXPECT_FALSE(tortoise->isIce());
    EXPECT_FALSE(tortoise->isCatch());
    // Freezing works by stopping the fish's path speed, so a frozen fish stays on its path and
    // does not move along it.
    EXPECT_FLOAT_EQ(frozen->getPathSpeed()->getSpeed(), 0);
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kFishId),
              std::vector<std::string>{"9"});
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kMagicType),
              std::vector<std::string>{"3"});
}

TEST_F(CatchTest, AnOrdinaryNetCanTakeTheTortoiseAndItsBoxGivesOneItem) {
    DataEnvironment* data = DataEnvironment::sharedData();
    OZFishNode* tortoise = fish(18, {400, 300});
    nets->showNetWithType(1, {400, 300});
    const float rate = rateOf(18);
    // The catch, then the box's pick of an item (lightning: mod 3 = 0).
    seedWhere([&] { return catches(lrand48(), rate) && lrand48() % 3 == 0; });
    resolver->collisionDetectionByNet();
    EXPECT_TRUE(tortoise->isCatch());
    EXPECT_EQ(reports(OZEVENT_CATCH_FISH, ozkey::kFishId), std::vector<std::string>{"18"});
    // The player starts with three of each item. The seeded pick adds one lightning, 3 + 1 = 4,
    // and the other two counts must stay as they were.
    EXPECT_EQ(data->getCurMagicCount(kMagicLightning), 4);
    EXPECT_EQ(data->getCurMagicCount(kMagicNet), 3);
    EXPECT_EQ(data->getCurMagicCount(kMagicIce), 3);
}

// The text passes through unchanged, so two fish of one kind stay two entries, as in 3,3,7. Only
// an empty text is replaced, which gives the -1 that net reports carry after a miss.
TEST(CatchReportTest, KindsJoinWithCommasOrReadMinusOne) {
    EXPECT_EQ(OZCatchResolver::reportText(""), "-1");
    EXPECT_EQ(OZCatchResolver::reportText("3,3,7"), "3,3,7");
}
