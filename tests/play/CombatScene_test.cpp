// Shots, catches and items in the real play scene, driven by touches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "app/OZEvents.h"
#include "engine/Image.h"
#include "engine/SDLRenderer.h"
#include "fish/FishTestSupport.h"
#include "fish/OZFishController.h"
#include "play/CombatTestSupport.h"
#include "play/GameScene.h"
#include "play/GameSceneProbe.h"
#include "play/OZDaojuController.h"
#include "play/OZGunController.h"
#include "play/OZMoneyController.h"
#include "play/OZNetController.h"
#include "play/OZPrizeView.h"
#include "play/PlaySceneTestSupport.h"
#include "support/TestPaths.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskManager.h"
#include "tasks/OZTimingTaskManager.h"

namespace {

using coral::test::EventRecorder;
using engine::Vec2;

// Plays shots, catches, items and scene exits through the real play scene on a simulated clock,
// then checks gold, experience, counts, events and fish state. A typical test opens a stilled sea,
// places fish at known points, picks a random seed that forces the wanted outcome, sends touches
// and steps frames until the result is due. The order matters: energy and window size are set
// before the scene opens, and seeds are picked after the fish are placed, so that opening and
// placing cannot use up the chosen draws. Derived fixtures add window sizes, item kinds, task data
// and the way out of the scene.
class CombatSceneTest : public coral::test::PlaySceneTest {
  protected:
    DataEnvironment* data() const { return DataEnvironment::sharedData(); }

    /// Opens the play scene and stills the sea: 61 fish parked far off the
    /// screen stop the spawning (and its random draws), so the only draws
    /// left are the catches of the fish a test places.
    GameScene* startStillSea(int fishery = 1) {
        GameScene* scene = startPlay(fishery);
        if (!scene) return nullptr;
        settle();
        OZFishController* fishes = GameSceneProbe(scene).getFishController();
        // The walk goes over a snapshot because removeFish changes the controller's own list while
        // the loop runs.
        for (OZFishNode* fish : fishes->getAllFish().snapshot()) fishes->removeFish(fish);
        // The test is <= and not <, so the count ends one above kMaxFish. At exactly the limit the
        // sea would not yet be overfull.
        while (fishes->getFishCount() <= OZFishController::kMaxFish) {
            coral::test::placeFish(fishes, 9, {-5000, 300});
        }
        return scene;
    }

    // Goes through the controller's normal spawning, so the fish is counted and can be hit like
    // any other, but it then waits at the given point. Call it before choosing a seed, because
    // spawning may draw random numbers too.
    OZFishNode* placeFish(GameScene* scene, AllFishType kind, Vec2 at) {
        return coral::test::placeFish(GameSceneProbe(scene).getFishController(), kind, at);
    }

    // Looks at direct children and does not descend into them. The result keeps child order and is
    // empty when nothing matches; the pointers stay owned by the parent.
    template <class T>
    static std::vector<T*> childrenOf(engine::Node* parent) {
        std::vector<T*> found;
        for (engine::Node* child : parent->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        }
        return found;
    }
};

}  // namespace

TEST_F(CombatSceneTest, AShotAtAFishCatchesItAndPaysTheFisheryMultiplierAfterThePrize) {
    GameScene* scene = startStillSea(4);
    ASSERT_NE(scene, nullptr);
    // The fish stands exactly where the tap lands, so the net that opens there covers it.
    OZFishNode* target = placeFish(scene, 9, {480, 400});
    EventRecorder events({OZEVENT_CATCH_FISH, OZEVENT_COIN_COST});

    tap(480, 400);
    EXPECT_EQ(data()->getCurGold(), 290) << "cannon 1 × 10 in fishery 4";
    EXPECT_EQ(events.values(OZEVENT_COIN_COST, ozkey::kCoin), std::vector<std::string>{"10"});
    // The bullet is still on its way here, so no catch has been drawn yet and the seed can still
    // be chosen.
    ASSERT_EQ(GameSceneProbe(scene).getNetController()->getAllBullet().size(), 1u);

    const float rate = data()->getRateByGunAndFishType(9);
    // The predicate takes one draw and judges it with the rate the net will use. The net's own
    // draw then repeats that number, and the catch is certain instead of a matter of luck.
    coral::test::seedWhere([&] { return OZFishNode::isCaughtByDraw(lrand48(), rate); });
    // Stepping stops at the first catch report, before the prize can pay. The 60 second limit
    // turns a missed catch into failed checks instead of an endless loop.
    while (events.values(OZEVENT_CATCH_FISH, ozkey::kFishId).empty() && shell->elapsed() < 60) {
        shell->step(0.05f);
    }
    EXPECT_TRUE(target->isCatch());
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kFishId), std::vector<std::string>{"9"});
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kPaoLevel), std::vector<std::string>{"1"});
    // The event carries the fish's base value, 30. The fishery's factor of 10 shows up in the
    // prize below, 30 × 10 = 300, and not in the experience.
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kCoin), std::vector<std::string>{"30"});
    EXPECT_EQ(data()->getCurExp(), 30);
    const std::vector<OZPrizeView*> prizes = childrenOf<OZPrizeView>(scene);
    ASSERT_EQ(prizes.size(), 1u);
    EXPECT_EQ(prizes.front()->getGoldNum(), 300);
    // Catching and paying are separate steps: the event is out and the prize is on screen, yet the
    // gold is still 300 - 10 = 290.
    EXPECT_EQ(data()->getCurGold(), 290);

    shell->advance(0.8f, 0.05f);
    // The prize has now paid its 300 on top of 290.
    EXPECT_EQ(data()->getCurGold(), 590);
    // The net stays resolved for the rest of its pulse: one report only.
    shell->advance(2.0f, 0.05f);
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kFishId).size(), 1u);
}

TEST_F(CombatSceneTest, AnItemDraggedOntoTheSeaCatchesWithoutFiringTheCannon) {
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    OZFishNode* target = placeFish(scene, 10, {480, 400});
    EventRecorder events({OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER});
    OZDaojuView* bar = GameSceneProbe(scene).getDaojuController()->getView();

    shell->touchBegan(3, bar->getMagicIconPostion(kMagicLightning));
    // No frame runs between the three touch calls, so the item's whole drag and drop is handled
    // before any strike can happen.
    shell->touchMoved(3, {480, 400});
    shell->touchEnded(3, {480, 400});
    EXPECT_EQ(data()->getCurGold(), 300) << "the drag is no shot";
    EXPECT_TRUE(GameSceneProbe(scene).getNetController()->getAllBullet().empty());
    // The item is taken from the stock at the drop, before its first strike and whether or not it
    // catches anything.
    EXPECT_EQ(data()->getCurMagicCount(kMagicLightning), 2);

    shell->advance(0.5f, 0.05f);
    EXPECT_TRUE(target->isCatch());
    EXPECT_FALSE(data()->isNotTouchMainLayer()) << "the first catch lifts the block";
    // Experience comes with the catch itself: 35 for the one kind-10 fish.
    EXPECT_EQ(data()->getCurExp(), 35);
    // The item reports once, after its third strike.
    shell->advance(1.0f, 0.05f);
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kFishId),
              std::vector<std::string>{"10"});
    // The magic type is reported as the number of the enum value in text form, "1" for lightning.
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kMagicType),
              std::vector<std::string>{"1"});
}

TEST_F(CombatSceneTest, LettingAnItemGoOverTheBarNeitherUsesItNorFires) {
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    OZDaojuView* bar = GameSceneProbe(scene).getDaojuController()->getView();
    const Vec2 button = bar->getMagicIconPostion(kMagicIce);

    shell->touchBegan(4, button);
    // The finger moves a little, 40 left and 10 up, but stays over the bar, so this is a real drag
    // that ends in a cancel rather than a plain tap.
    shell->touchMoved(4, button + Vec2(-40, 10));
    shell->touchEnded(4, button + Vec2(-40, 10));
    shell->advance(0.1f, 0.05f);
    EXPECT_EQ(data()->getCurGold(), 300);
    EXPECT_TRUE(GameSceneProbe(scene).getNetController()->getAllBullet().empty());
    EXPECT_EQ(data()->getCurMagicCount(kMagicIce), 3);
    // Starting the drag blocks touches on the sea. A cancelled item has no catch that could lift
    // the block later, so it must be gone by now.
    EXPECT_FALSE(data()->isNotTouchMainLayer());

    // Play goes on: the next tap fires.
    tap(480, 400);
    // One shot of cannon 1 in fishery 1 costs 1 gold, so 299 shows both that the tap got through
    // and that the cancelled drag cost nothing.
    EXPECT_EQ(data()->getCurGold(), 299);
}

TEST_F(CombatSceneTest, TheBattleLooksRightOnScreen) {
    auto renderer = engine::SDLRenderer::createOffscreen(960, 640);
    ASSERT_NE(renderer, nullptr);
    // The shell is replaced before startPlay so that the scene is built and drawn with this
    // renderer. It gets a plain pointer; the renderer stays owned by this test.
    shell = std::make_unique<engine::HeadlessShell>(engine::Size(960, 640), renderer.get());
    GameScene* scene = startPlay(2);
    ASSERT_NE(scene, nullptr);
    settle();
    shell->advance(4.0f);  // some fish come in
    data()->setCurGunType(7);
    tap(300, 420);
    tap(700, 500);
    shell->advance(0.3f);
    placeFish(scene, 19, {480, 330});
    // The item is released directly, without a drag, so its stock and the bar play no part in this
    // picture.
    GameSceneProbe(scene).getDaojuController()->releaseMageicIce({200, 300});
    shell->advance(0.3f);
    OZFishNode* fish = placeFish(scene, 16, {760, 260});
    // The catch is forced, with no net and no draw, so that a caught fish and its prize are in the
    // picture on every run.
    scene->catchFish(fish, true);
    shell->advance(0.2f);

    const std::string path = coral::test::makeScratchDir("combat") + "/battle.png";
    ASSERT_TRUE(shell->saveScreenshot(path));
    // The picture is read back from disk, so the checks cover the saved file and not just the
    // frame in memory.
    const std::optional<engine::ImageData> shot = engine::loadImage(path);
    ASSERT_TRUE(shot.has_value()) << path;
    EXPECT_EQ(shot->width, 960);
    EXPECT_EQ(shot->height, 640);
    // The ice block left of the drop point is light against the water
    // (rows run top down).
    const auto pixel = [&](int x, int y) {
        // Scene y grows upwards while image rows run down, hence 640 - 1 - y, with four bytes a
        // pixel. For (50, 300) the row is 339 and the offset (339 × 960 + 50) × 4 = 1301960.
        const size_t at = (static_cast<size_t>(640 - 1 - y) * 960 + static_cast<size_t>(x)) * 4;
        return std::vector<int>{shot->rgba[at], shot->rgba[at + 1], shot->rgba[at + 2]};
    };
    // The ice was dropped at (200, 300) and one of its blocks lies 150 to the left, which gives x
    // = 50.
    EXPECT_EQ(pixel(50, 300), (std::vector<int>{255, 255, 255}));
    const std::vector<int> water = pixel(100, 560);
    // Index 0 is the red channel. It is low in blue water and would be 255 under a white block.
    EXPECT_LT(water[0], 160) << "open water is blue";
    // The shell has to go first: it is a fixture member and would otherwise outlive the local
    // renderer it points to.
    shell.reset();
}

// Every paid shot resolves --------------------------------------------------------------

TEST_F(CombatSceneTest, TheShotThatFillsTheDialAndTheOneBeforeItBothResolveWithTheirCannon) {
    // The energy is set before the scene opens, close enough to full that the second of two
    // cannon-1 shots takes the cannon away.
    data()->setCurEnergry(499);
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    OZFishNode* ahead = placeFish(scene, 1, {480, 400});
    OZFishNode* aside = placeFish(scene, 1, {640, 420});
    EventRecorder events({OZEVENT_CATCH_FISH, OZEVENT_COIN_COST});

    tap(480, 400);
    // This short wait leaves the first bullet unresolved when the second shot starts the swap, so
    // both are still open while there is no cannon.
    shell->advance(0.1f, 0.05f);
    tap(640, 420);
    ASSERT_EQ(data()->getCurGunType(), kGunNone) << "the second shot fills the dial";
    EXPECT_EQ(events.values(OZEVENT_COIN_COST, ozkey::kCoin), (std::vector<std::string>{"1", "1"}));

    // Both nets are resolved during the swap with cannon 1's rate (0.27 ×
    // 0.95 for a kind-1 fish), not with a rate for no cannon at all.
    const float rate = BalanceTables::getBaseRate(1, 1) * BalanceTables::ratePercent(298);
    coral::test::seedWhere([&] {
        // Two nets with one fish each take two draws. Both are taken before either is judged, so
        // the predicate uses the generator exactly as the scene will.
        const long a = lrand48(), b = lrand48();
        return OZFishNode::isCaughtByDraw(a, rate) && OZFishNode::isCaughtByDraw(b, rate) &&
               a % 1000 > 1 && b % 1000 > 1;
    });
    shell->advance(1.5f, 0.05f);
    EXPECT_EQ(data()->getCurGunType(), kGunNone);
    // The level in the report belongs to the cannon that fired, although the current cannon is
    // kGunNone when the nets resolve.
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kPaoLevel),
              (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kFishId),
              (std::vector<std::string>{"1", "1"}));
    EXPECT_TRUE(ahead->isCatch());
    EXPECT_TRUE(aside->isCatch());
    // Two shots at 1 and two kind-1 fish worth 1 cancel out: 300 - 2 + 2.
    EXPECT_EQ(data()->getCurGold(), 300);

    // Nothing is resolved twice while the laser waits.
    shell->advance(3.0f, 0.05f);
    EXPECT_EQ(data()->getCurGunType(), kGunLaser);
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kFishId).size(), 2u);
}

// Bullets and the beam leave from the cannon that stands on screen -------------------

struct MuzzleCase {
    // Printed with each failed check, since the test names themselves are mere indexes.
    const char* what;
    engine::Size window;
    Vec2 touch;
};

class MuzzleTest : public CombatSceneTest, public ::testing::WithParamInterface<MuzzleCase> {};

TEST_P(MuzzleTest, ABulletLeavesTheRealMuzzleAndFliesWhereTheCannonPoints) {
    const MuzzleCase& c = GetParam();
    // The window has to be set before the scene opens, because the bottom bar's scale and the
    // cannon's pivot follow from it.
    useWindow(c.window);
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    OZGunView* gun = GameSceneProbe(scene).getGunController()->getView();
    const Vec2 pivot = gun->getPosition();
    // The pivot is 50 high at scale 1 and moves with the bar: a height of 58.2 means a scale of
    // about 1.164, and 43.6 about 0.872.
    EXPECT_NEAR(pivot.y, 50 * GameSceneProbe(scene).getBottomScale(), 1e-3) << c.what;

    tap(c.touch.x, c.touch.y);
    ASSERT_EQ(GameSceneProbe(scene).getNetController()->getAllBullet().size(), 1u) << c.what;
    OZNetNode* bullet = GameSceneProbe(scene).getNetController()->getAllBullet().front();
    const float r = engine::degreesToRadians(gun->getGunRotation());
    // Rotation is clockwise from straight up, so sine gives x and cosine gives y: 0 degrees points
    // to (0, 1) and 90 degrees to (1, 0).
    const Vec2 along(std::sin(r), std::cos(r));
    const Vec2 start = bullet->getPosition();
    // The muzzle lies 60 from the pivot along the barrel, and this distance does not grow with the
    // bottom scale.
    EXPECT_NEAR(start.x, pivot.x + 60 * along.x, 1e-3) << c.what;
    EXPECT_NEAR(start.y, pivot.y + 60 * along.y, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(bullet->getRotation(), gun->getGunRotation()) << c.what;

    shell->advance(0.3f, 0.05f);
    const Vec2 moved = bullet->getPosition() - start;
    // The bullet must have moved a good way first, or the division by the length below would say
    // little about direction, or divide by zero.
    ASSERT_GT(moved.length(), 50) << c.what;
    // The dot product over the length is the cosine of the angle between flight and barrel: 1 for
    // the same direction, -1 for the opposite one.
    EXPECT_NEAR((moved.x * along.x + moved.y * along.y) / moved.length(), 1.0f, 1e-4)
        << c.what << ": the flight follows the barrel";
    // The checks above measure against the cannon's own rotation. This one ties the flight to the
    // touch, so a cannon turned to the wrong side fails as well.
    EXPECT_EQ(moved.x < 0, c.touch.x < pivot.x) << c.what;
}

// The two low touches lie between the real pivot height and a fixed 50: 47 is above 43.6 and 55 is
// below 58.2. Aiming from a constant 50 would turn the cannon to the wrong side of the horizontal
// there.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MuzzleTest,
    ::testing::Values(MuzzleCase{"960x640, left and just above the pivot (y 43.6), below 50",
                                 {960, 640},
                                 {300, 47}},
                      MuzzleCase{"960x640, up right", {960, 640}, {800, 500}},
                      MuzzleCase{"1280x800, left and just below the pivot (y 58.2), above 50",
                                 {1280, 800},
                                 {300, 55}},
                      MuzzleCase{"1280x720, up left", {1280, 720}, {200, 600}},
                      MuzzleCase{"800x480, right, low", {800, 480}, {780, 60}}),
    [](const ::testing::TestParamInfo<MuzzleCase>& testInfo) {
        // Test names may hold letters, digits and underscores, which the descriptions with their
        // spaces and commas do not satisfy, so the index is used.
        return std::to_string(testInfo.index);
    });

TEST_F(CombatSceneTest, TheBeamIsDrawnAndTestedAboutTheSamePivot) {
    useWindow({1280, 800});
    // Full energy before the scene opens means that play starts with the laser in place of a
    // normal cannon.
    data()->setCurEnergry(500);
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(data()->getCurGunType(), kGunLaser);
    OZGunController* gun = GameSceneProbe(scene).getGunController();
    const Vec2 pivot = gun->getView()->getPosition();
    ASSERT_GT(pivot.y, 55) << "t > 1 puts the cannon above y 50";

    tap(1000, 600);
    shell->advance(0.45f, 0.05f);  // past the charge
    engine::Sprite* beam = gun->getLaser();
    ASSERT_NE(beam, nullptr);
    const float r = engine::degreesToRadians(beam->getRotation());
    const Vec2 along(std::sin(r), std::cos(r));
    // The sprite's position is a point 250 out from the pivot on the beam's own line, so a beam
    // turned about any other point would miss these values.
    EXPECT_NEAR(beam->getPositionX(), pivot.x + 250 * along.x, 1e-3);
    EXPECT_NEAR(beam->getPositionY(), pivot.y + 250 * along.y, 1e-3);
    // A fish on the drawn centre line is in the beam wherever along it.
    for (float distance : {150.0f, 400.0f, 600.0f}) {
        // The hit test is asked at points worked out from the drawn rotation, so drawing and
        // catching cannot drift apart unnoticed.
        EXPECT_TRUE(gun->isCatchByLaser(pivot + along * distance, 10)) << distance;
    }
}

// One report per laser shot and per magic item --------------------------------------

/// The kinds in a report text, in order.
std::vector<std::string> kindsOf(const std::string& report) {
    std::vector<std::string> kinds;
    // A report of "-1" stands for no fish and must not be counted as one kind.
    if (report == "-1") return kinds;
    size_t from = 0;
    while (from <= report.size()) {
        const size_t comma = report.find(',', from);
        // For "9,10,11" the cuts start at 0, 2 and 5 and give 9, 10 and 11. At the last one no
        // comma is found, and substr clips the oversized length to the end of the text.
        kinds.push_back(report.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return kinds;
}

TEST_F(CombatSceneTest, OneLaserShotReportsOnceWithEveryFishItsBeamCaught) {
    data()->setCurEnergry(500);
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(data()->getCurGunType(), kGunLaser);
    EventRecorder events({OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, OZEVENT_CATCH_FISH});
    // Both fish stand at x 480, straight below the tap at (480, 600), so the beam crosses them.
    OZFishNode* first = placeFish(scene, 9, {480, 250});
    OZFishNode* second = placeFish(scene, 10, {480, 350});

    tap(480, 600);
    shell->advance(0.8f, 0.05f);  // charge, then the beam for a while
    EXPECT_TRUE(first->isCatch());
    EXPECT_TRUE(second->isCatch());
    // A fish that swims into the beam later is part of the same shot.
    OZFishNode* late = placeFish(scene, 11, {480, 500});
    shell->advance(0.3f, 0.05f);
    EXPECT_TRUE(late->isCatch());
    EXPECT_TRUE(events.events().empty()) << "nothing is reported while the beam is out";

    shell->advance(1.5f, 0.05f);
    // The beam has to be gone before the report is checked, because the report is made when the
    // shot ends.
    ASSERT_EQ(GameSceneProbe(scene).getGunController()->getLaser(), nullptr);
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kFishId),
              std::vector<std::string>{"9,10,11"});
    // For a laser shot the level field holds 13, the laser in place of a cannon level.
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kPaoLevel),
              std::vector<std::string>{"13"});
    // The sum over the three catches, the late one included: 30 + 35 + 40.
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kCoin),
              std::vector<std::string>{"105"});
    // Laser catches must not also be sent as ordinary net catches, or a listener to both events
    // would count them twice.
    EXPECT_TRUE(events.values(OZEVENT_CATCH_FISH, ozkey::kFishId).empty());
    EXPECT_EQ(data()->getCurGold(), 405) << "the shot is free; its catches are paid";
}

struct ItemCase {
    const char* what;
    MagicType type;
    /// Where its strikes, nets or blocks fall around the drop point.
    std::vector<Vec2> offsets;
};

class ItemReportTest : public CombatSceneTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemReportTest, OneItemReportsOnceAndItsGoldIsTheGoldCredited) {
    const ItemCase& c = GetParam();
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    const Vec2 drop{480, 380};
    // Held so they can still be asked after the sea has let the caught ones go.
    std::vector<engine::RefPtr<OZFishNode>> fish;
    AllFishType kind = 9;
    // One fish goes under each place where the item acts, with kinds counting up from 9, so the
    // five places of the ice take kinds 9 to 13.
    for (const Vec2& offset : c.offsets) fish.emplace_back(placeFish(scene, kind++, drop + offset));
    EventRecorder events({OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER});
    const Vec2 button =
        GameSceneProbe(scene).getDaojuController()->getView()->getMagicIconPostion(c.type);
    // Ice catches one fish in ten it covers: let it take some but not all.
    coral::test::seedWhere([] {
        int caught = 0;
        // One draw for each of the five fish under the ice; a last digit of 0 means caught.
        // Lightning and net run with a seed picked the same way but must take every fish.
        for (int i = 0; i < 5; ++i) caught += lrand48() % 10 == 0;
        return caught >= 1 && caught < 5;
    });

    shell->touchBegan(5, button);
    shell->touchMoved(5, drop);
    shell->touchEnded(5, drop);
    shell->advance(3.0f, 0.05f);

    // This stops the test unless there is exactly one report, so the front() calls below always
    // have an element.
    ASSERT_EQ(events.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kMagicType),
              std::vector<std::string>{std::to_string(c.type)})
        << c.what;
    const std::vector<std::string> kinds =
        kindsOf(events.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kFishId).front());
    const int caught = static_cast<int>(
        std::count_if(fish.begin(), fish.end(),
                      [](const engine::RefPtr<OZFishNode>& f) { return f->isCatch(); }));
    // The kinds named in the report are compared with the fish that were really marked as caught,
    // so a fish left out or named twice shows up.
    EXPECT_EQ(static_cast<int>(kinds.size()), caught) << c.what;
    EXPECT_GT(caught, 0) << c.what;
    if (c.type != kMagicIce) {
        EXPECT_EQ(caught, static_cast<int>(fish.size())) << c.what << " takes every fish";
    }
    const int coin =
        std::stoi(events.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kCoin).front());
    // Fishery 1 pays catches at their base value, so the reported coins and the gold gained over
    // the starting 300 must be equal.
    EXPECT_EQ(data()->getCurGold() - 300, coin) << c.what;
    EXPECT_FALSE(data()->isNotTouchMainLayer()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemReportTest,
    ::testing::Values(ItemCase{"lightning", kMagicLightning, {{0, 0}, {-150, 0}, {150, 0}}},
                      ItemCase{"magic net", kMagicNet, {{0, 0}, {0, -150}, {0, 150}}},
                      ItemCase{
                          "ice", kMagicIce, {{0, 0}, {0, -150}, {0, 150}, {-150, 0}, {150, 0}}}),
    [](const ::testing::TestParamInfo<ItemCase>& testInfo) {
        return std::to_string(testInfo.index);
    });

// Tasks that count laser shots and magic items see each one once.
class ItemTasksTest : public CombatSceneTest {
  protected:
    // The task singletons outlive a test, so they are reset before the fixture files are named;
    // progress from an earlier test would otherwise count here. The files have to be set before
    // the model's init.
    void SetUp() override {
        CombatSceneTest::SetUp();
        OZTimingTaskManager::resetForTesting();
        OZTaskDataModel::resetForTesting();
        OZTaskDataModel::setTaskFiles(coral::test::fixturePath("tasks/Items_TaskConfig.plist"),
                                      coral::test::fixturePath("tasks/Items_TaskConditions.plist"),
                                      coral::test::fixturePath("tasks/TaskOperations.plist"));
        manager = engine::makeRef<OZTaskManager>();
        manager->init();
        OZTaskDataModel::sharedInstance()->init();
    }
    // The manager is released before the singletons it worked with are reset, and the scene
    // fixture is taken down last.
    void TearDown() override {
        manager = nullptr;
        OZTimingTaskManager::resetForTesting();
        OZTaskDataModel::resetForTesting();
        OZTaskDataModel::setTaskFiles("", "", "");
        CombatSceneTest::TearDown();
    }

    // Drags the item from its button to the sea within one frame. The strikes or nets come in the
    // frames the caller steps afterwards.
    void useItem(GameScene* scene, MagicType type, Vec2 at) {
        const Vec2 button =
            GameSceneProbe(scene).getDaojuController()->getView()->getMagicIconPostion(type);
        shell->touchBegan(6, button);
        shell->touchMoved(6, at);
        shell->touchEnded(6, at);
    }

    // Holds a reference so that the manager lives through the whole test and is let go in
    // TearDown.
    engine::RefPtr<OZTaskManager> manager;
};

TEST_F(ItemTasksTest, ALaserShotAndALightningItemEachCountAsOneCatchOfAllTheirFish) {
    data()->setCurEnergry(500);
    EventRecorder completions({OZEVENT_TASK_COMPLETE});
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);

    // Task 0: more than two fish in one laser shot, here one per check.
    tap(480, 600);
    shell->advance(0.5f, 0.05f);
    // Each fish gets two frames of its own, so the beam takes them one after another. A task that
    // counted single checks would see 1 three times and never more than two.
    for (float y : {250.0f, 350.0f, 450.0f}) {
        placeFish(scene, 9, {480, y});
        shell->advance(0.1f, 0.05f);
    }
    shell->advance(1.5f, 0.05f);
    EXPECT_EQ(completions.values(OZEVENT_TASK_COMPLETE, "tid"), std::vector<std::string>{"0"});

    // Task 1: more than four fish in one lightning item, over its strikes.
    shell->advance(2.0f, 0.05f);  // the normal cannon is back
    const Vec2 p{480, 380};
    // Two fish under the middle strike, two under the left and one under the right make 5. No
    // single strike catches more than four, so the task completes only if the strikes are added
    // up.
    for (Vec2 at : {p, p + Vec2(10, 10), p + Vec2(-150, 0), p + Vec2(-140, 5), p + Vec2(150, 0)}) {
        placeFish(scene, 9, at);
    }
    useItem(scene, kMagicLightning, p);
    shell->advance(2.0f, 0.05f);
    EXPECT_EQ(completions.values(OZEVENT_TASK_COMPLETE, "tid"),
              (std::vector<std::string>{"0", "1"}));
}

TEST_F(ItemTasksTest, GoldSummedOverMagicNetsAddsEachItemOnce) {
    EventRecorder completions({OZEVENT_TASK_COMPLETE, OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER});
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    const Vec2 p{480, 380};
    placeFish(scene, 9, p);
    placeFish(scene, 10, p + Vec2(0, -150));
    placeFish(scene, 11, p + Vec2(0, 150));
    useItem(scene, kMagicNet, p);
    shell->advance(0.7f, 0.05f);
    // A fish that swims under the first net, still open when the second
    // falls, is caught by the item too: 30 + 1 + 35 + 40 = 106 in all.
    placeFish(scene, 1, p);
    shell->advance(2.0f, 0.05f);
    EXPECT_EQ(completions.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kCoin),
              std::vector<std::string>{"106"});
    // The total is one short of the goal. Counting any part of the item twice would already have
    // completed the task.
    EXPECT_TRUE(completions.values(OZEVENT_TASK_COMPLETE, "tid").empty()) << "106 of 107";

    placeFish(scene, 1, {700, 300});
    // The second item adds the missing 1 and brings the sum to 107.
    useItem(scene, kMagicNet, {700, 300});
    shell->advance(2.5f, 0.05f);
    EXPECT_EQ(completions.values(OZEVENT_TASK_COMPLETE, "tid"), std::vector<std::string>{"2"});
}

// Leaving the play scene --------------------------------------------------------------

class LeavingTest : public CombatSceneTest {
  protected:
    void SetUp() override {
        CombatSceneTest::SetUp();
        // Gives the back key a scene to go to; an empty layer is enough, as these tests look at
        // what the play scene leaves behind.
        OZSceneManager::registerScreen(kSceneTagFisherySelect,
                                       [] { return engine::Layer::create(); });
    }
    /// The back key, and the frame that replaces the scene.
    void leave() {
        shell->pressBack();
        shell->step(0.05f);
        // The pool is emptied by hand so that references still waiting there are let go before the
        // results are checked.
        engine::AutoreleasePool::getInstance().drain();
        EXPECT_EQ(playScene(), nullptr);
    }
    // Reads the settings store directly instead of the player data in memory, so it shows what was
    // really written.
    static int savedGold() {
        return engine::SettingsStore::getInstance().getIntegerForKey(dataKey::kGold);
    }
};

TEST_F(LeavingTest, GoldWonJustBeforeTheBackKeyIsCreditedAndSaved) {
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    OZFishNode* fish = placeFish(scene, 9, {480, 400});
    EventRecorder events({OZEVENT_CATCH_FISH});
    tap(480, 400);
    const float rate = data()->getRateByGunAndFishType(9);
    coral::test::seedWhere([&] { return OZFishNode::isCaughtByDraw(lrand48(), rate); });
    while (events.events().empty() && shell->elapsed() < 60) shell->step(0.05f);
    ASSERT_TRUE(fish->isCatch());
    ASSERT_EQ(data()->getCurGold(), 299) << "the prize has not credited yet";
    const int experience = data()->getCurExp();

    leave();
    // Leaving pays the open prize at once: 299 + 30 = 329.
    EXPECT_EQ(data()->getCurGold(), 329);
    EXPECT_EQ(savedGold(), 329);
    // The experience was already given at the catch, so paying the prize early must not add it
    // again.
    EXPECT_EQ(data()->getCurExp(), experience);
    // Longer than a prize needs to pay by itself, so a second payment would show by now.
    shell->advance(1.0f);
    EXPECT_EQ(data()->getCurGold(), 329) << "paid once";
}

TEST_F(LeavingTest, ATapInTheFrameOfTheBackKeyChargesNothing) {
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    EventRecorder events({OZEVENT_COIN_COST});
    // No frame runs after the key, so the play scene still stands and receives the two taps that
    // follow.
    shell->pressBack();
    tap(480, 400);
    tap(600, 300, 1);
    EXPECT_TRUE(events.events().empty());
    EXPECT_EQ(data()->getCurGold(), 300);
    EXPECT_TRUE(GameSceneProbe(scene).getNetController()->getAllBullet().empty());
    shell->step(0.05f);
    EXPECT_EQ(playScene(), nullptr);
}

TEST_F(LeavingTest, ALaserShotAndAnItemCutShortStillReportOnceWithWhatTheyCaught) {
    data()->setCurEnergry(500);
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    EventRecorder events({OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER});
    placeFish(scene, 9, {480, 300});
    // This fish is well off the beam's line at x 480, so it is left for the item and the two
    // reports stay apart.
    placeFish(scene, 12, {300, 420});
    tap(480, 600);
    shell->advance(0.6f, 0.05f);  // the beam has caught its fish
    GameSceneProbe(scene).getDaojuController()->releaseMageicNet({300, 420});
    // Stops before the remaining nets are done, so the item is still open, with one fish caught,
    // when the scene is left.
    shell->advance(0.55f, 0.05f);  // the item's first net has fallen

    EXPECT_TRUE(events.events().empty());
    leave();
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, ozkey::kFishId),
              (std::vector<std::string>{"9", "12"}));
    ASSERT_EQ(events.events().size(), 2u);
    // The events are told apart by their fields: the laser's report comes first with level 13,
    // then the net's with magic type 2.
    EXPECT_EQ(events.events()[0].payload.at(ozkey::kPaoLevel).asString(), "13");
    EXPECT_EQ(events.events()[1].payload.at(ozkey::kMagicType).asString(), "2");
    EXPECT_EQ(data()->getCurGold(), 300 + 30 + 45) << "both catches paid on leaving";
    EXPECT_EQ(savedGold(), 375);
}

// Item counts never go below 0 -------------------------------------------------------

TEST_F(CombatSceneTest, AnItemWhoseCountDropsToZeroDuringTheDragIsNotUsed) {
    GameScene* scene = startStillSea();
    ASSERT_NE(scene, nullptr);
    OZFishNode* fish = placeFish(scene, 9, {480, 400});
    EventRecorder events({OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER});
    OZDaojuView* bar = GameSceneProbe(scene).getDaojuController()->getView();

    shell->touchBegan(3, bar->getMagicIconPostion(kMagicLightning));
    shell->touchMoved(3, {480, 400});
    // The stock runs out after the drag was allowed to start, so the check made at the button no
    // longer holds when the finger lifts.
    data()->setCurMagicCount(0, kMagicLightning);
    shell->touchEnded(3, {480, 400});
    // The drop must look at the count again; taking one without looking would leave -1.
    EXPECT_EQ(data()->getCurMagicCount(kMagicLightning), 0);
    EXPECT_FALSE(data()->isNotTouchMainLayer()) << "play goes on";

    shell->advance(2.0f, 0.05f);
    EXPECT_FALSE(fish->isCatch());
    EXPECT_TRUE(events.events().empty());
    EXPECT_EQ(data()->getCurMagicCount(kMagicLightning), 0);
    // The button cannot start another drag.
    shell->touchBegan(4, bar->getMagicIconPostion(kMagicLightning));
    // A started drag would block the sea, so a clear block shows that the button refused the
    // touch.
    EXPECT_FALSE(data()->isNotTouchMainLayer());
    shell->touchEnded(4, bar->getMagicIconPostion(kMagicLightning));
}
