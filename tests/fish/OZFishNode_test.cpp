// The fish's catch decision, escape, freeze and big state with their timers.

#include "fish/OZFishNode.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "FishTestSupport.h"
#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "engine/Speed.h"

namespace {

using coral::test::seedWhere;

struct FrameNameCase {
    AllFishType kind;
    int index;
    const char* swim;
    const char* catchFrame;
};

TEST(OZFishNodeFrames, NamesCarryALeadingZeroBelowTen) {
    // Swim names pad the index to two digits, while catch names put a zero before any index: 2
    // gives 02 in both, but 10 gives 10 and 010.
    const FrameNameCase cases[] = {
        {1, 1, "fish01_01.png", "fish01_catch_01.png"},
        {8, 6, "fish08_06.png", "fish08_catch_06.png"},
        {9, 10, "fish09_10.png", "fish09_catch_010.png"},
        {10, 2, "fish10_02.png", "fish10_catch_02.png"},
        {19, 12, "fish19_12.png", "fish19_catch_012.png"},
    };
    for (const FrameNameCase& c : cases) {
        EXPECT_EQ(OZFishNode::swimFrameName(c.kind, c.index), c.swim);
        EXPECT_EQ(OZFishNode::catchFrameName(c.kind, c.index), c.catchFrame);
    }
    EXPECT_EQ(OZFishNode::firstFrameName(7), "fish07_01.png");
    EXPECT_EQ(OZFishNode::firstFrameName(18), "fish18_01.png");
    EXPECT_EQ(OZFishNode::bigFrameName(8, 3), "fish08_no_03.png");
}

TEST(OZFishNodeCatch, DrawModThousandAgainstTheRate) {
    struct Case {
        long draw;
        float rate;
        bool caught;
    };
    // A fish is caught when the draw modulo 1000 is at most 1000 times the rate. At rate 0.25,
    // 7250 leaves 250 and catches, 7251 leaves 251 and misses. At rate 0 a remainder of 0 still
    // catches.
    const Case cases[] = {
        {999, 1.0f, true},   {123456, 1.0f, true}, {0, 0.0f, true},     {1000, 0.0f, true},
        {1, 0.0f, false},    {999, 0.0f, false},   {500, 0.5f, true},   {501, 0.5f, false},
        {7250, 0.25f, true}, {7251, 0.25f, false}, {3, 0.0025f, false}, {2, 0.0025f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OZFishNode::isCaughtByDraw(c.draw, c.rate), c.caught)
            << c.draw << " at rate " << c.rate;
    }
}

class OZFishNodeTest : public coral::test::FishSceneTest {
  protected:
    void SetUp() override {
        FishSceneTest::SetUp();
        coral::test::loadFishSheets();
    }
};

TEST_F(OZFishNodeTest, RandomCatchFollowsTheDrawAndSetsTheFlag) {
    OZFishNode* fish = addSwimmingFish(3, 1.0f);
    const float rate = DataEnvironment::sharedData()->getRateByGunAndFishType(3);
    for (long seed : {1L, 2L, 3L, 4L, 5L}) {
        srand48(seed);
        // Predicts the result from the first draw; the reseed below gives the fish the same draw.
        // One fish serves for all seeds, so the flag must also be cleared on a miss.
        const bool expected = OZFishNode::isCaughtByDraw(lrand48(), rate);
        srand48(seed);
        EXPECT_EQ(fish->randomCatch(), expected);
        EXPECT_EQ(fish->isCatch(), expected);
    }
}

TEST_F(OZFishNodeTest, BigFishIsNeverCaughtUntilItShrinks) {
    OZFishNode* fish = addSwimmingFish(8, 1.0f);
    fish->changeBig();
    // Set beforehand, so that a call which wrote its false result into the flag would be noticed.
    fish->setCatch(true);
    srand48(5);
    const long firstDraw = lrand48();
    srand48(5);
    EXPECT_FALSE(fish->randomCatch());
    EXPECT_TRUE(fish->isCatch()) << "the flag is left as it was";
    EXPECT_EQ(lrand48(), firstDraw) << "no draw is taken";

    // Just past the five seconds of the big state, after which the fish can be caught again.
    advance(5.05);
    ASSERT_FALSE(fish->isBig());
    const float rate = DataEnvironment::sharedData()->getRateByGunAndFishType(8);
    // The search leaves the generator seeded, so randomCatch receives the very draw that was
    // tested.
    const long seed = seedWhere([&] { return OZFishNode::isCaughtByDraw(lrand48(), rate); });
    ASSERT_NE(seed, 0);
    EXPECT_TRUE(fish->randomCatch());
}

TEST_F(OZFishNodeTest, MissedKindEightTurnsBigOneTimeInFour) {
    OZFishNode* fish = addSwimmingFish(8, 1.0f);
    const float rate = DataEnvironment::sharedData()->getRateByGunAndFishType(8);
    // A miss by kind 8 takes a second draw, and a remainder of 1 modulo 4 makes the fish big. The
    // condition takes its draws in the same order as randomCatch.
    seedWhere([&] { return !OZFishNode::isCaughtByDraw(lrand48(), rate) && lrand48() % 4 != 1; });
    EXPECT_FALSE(fish->randomCatch());
    EXPECT_FALSE(fish->isBig());
    seedWhere([&] { return !OZFishNode::isCaughtByDraw(lrand48(), rate) && lrand48() % 4 == 1; });
    EXPECT_FALSE(fish->randomCatch());
    EXPECT_TRUE(fish->isBig());
}

TEST_F(OZFishNodeTest, BigStateSwapsAnimationsForFiveSeconds) {
    OZFishNode* fish = addSwimmingFish(8, 1.0f);
    // The helper adds no swim animation, so one is started here for changeBig to stop and later
    // bring back.
    fish->runAction(OZFishNode::makeLoopAnimation(
        OZFishNode::collectFrames([](int i) { return OZFishNode::swimFrameName(8, i); }), 0.1f,
        OZFishNode::kSwimActionTag));
    fish->changeBig();
    EXPECT_TRUE(fish->isBig());
    EXPECT_EQ(fish->getActionByTag(OZFishNode::kSwimActionTag), nullptr);
    ASSERT_NE(fish->getActionByTag(OZFishNode::kBigActionTag), nullptr);
    // The new animation needs a frame to run before its first picture is on the fish.
    advance(0.05);
    EXPECT_TRUE(fish->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName("fish08_no_01.png")));

    advance(2.0);
    fish->changeBig();  // already big: the first timer stands
    // Reaches 4.95 s, and the next step 5.05 s. Had the second changeBig restarted the timer, the
    // fish would stay big until about 7 s.
    advance(2.9);
    EXPECT_TRUE(fish->isBig());
    advance(0.1);
    EXPECT_FALSE(fish->isBig());
    EXPECT_EQ(fish->getActionByTag(OZFishNode::kBigActionTag), nullptr);
    EXPECT_NE(fish->getActionByTag(OZFishNode::kSwimActionTag), nullptr);
    EXPECT_EQ(fish->getPathSpeed()->getSpeed(), 1.0f) << "the path motion is untouched";
}

TEST_F(OZFishNodeTest, EscapeAloneTriplesTheSpeedForAFractionOfASecond) {
    OZFishNode* fish = addSwimmingFish(4, 0.5f);
    // The first draw decides whether the fish reacts at all, the second whether it goes alone: odd
    // means alone.
    seedWhere([] { return lrand48() % 4 != 1 && (lrand48() & 1) == 1; });
    fish->escapeFish();
    EXPECT_TRUE(fish->isEscaped());
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 1.5f);
    // The burst lasts 0.6 s: still at 1.5 after 0.55 s, back at 0.5 one frame later.
    advance(0.55);
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 1.5f);
    advance(0.05);
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 0.5f);
    // A second end of the burst would divide the speed by three again, giving about 0.17.
    advance(1.0);
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 0.5f) << "it ends once";
}

TEST_F(OZFishNodeTest, EscapeDoesNothingOneTimeInFourAndMayTryAgain) {
    OZFishNode* fish = addSwimmingFish(2, 0.5f);
    // A remainder of 1 ends the attempt after one draw and leaves the escaped mark unset, so a
    // later call can still succeed.
    seedWhere([] { return lrand48() % 4 == 1; });
    fish->escapeFish();
    EXPECT_FALSE(fish->isEscaped());
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 0.5f);
    seedWhere([] { return lrand48() % 4 != 1 && (lrand48() & 1) == 1; });
    fish->escapeFish();
    EXPECT_TRUE(fish->isEscaped());
}

TEST_F(OZFishNodeTest, EscapeIsIgnoredByFormationsBigKindsAndFishThatEscapedBefore) {
    struct Case {
        const char* what;
        AllFishType kind;
        bool queued;
        bool escapedBefore;
    };
    const Case cases[] = {
        {"formation fish", 3, true, false},
        {"kind 8", 8, false, false},
        {"kind 15", 15, false, false},
        {"escaped before", 5, false, true},
    };
    for (const Case& c : cases) {
        OZFishNode* fish = addSwimmingFish(c.kind, 0.5f);
        fish->setQueue(c.queued);
        if (c.escapedBefore) {
            seedWhere([] { return lrand48() % 4 != 1 && (lrand48() & 1) == 1; });
            fish->escapeFish();
            // Lets the first burst run out, so the speed is back at 0.5 and a second burst would
            // show.
            advance(0.6);
            ASSERT_TRUE(fish->isEscaped());
        }
        // Draws that would send the fish off alone, had it reacted.
        const long seed = seedWhere([] { return lrand48() % 4 != 1 && (lrand48() & 1) == 1; });
        const long nextDraw = lrand48();
        // Reading nextDraw used it up, so the generator is reseeded. If escapeFish takes no draw,
        // the same value comes again.
        srand48(seed);
        fish->escapeFish();
        EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 0.5f) << c.what;
        EXPECT_EQ(fish->isEscaped(), c.escapedBefore) << c.what;
        EXPECT_EQ(lrand48(), nextDraw) << c.what << ": no draw is taken";
    }
}

TEST_F(OZFishNodeTest, FreezeHoldsTheFishForFifteenSeconds) {
    OZFishNode* fish = addSwimmingFish(6, 0.7f);
    EXPECT_EQ(fish->getColor(), engine::Color3B::WHITE);
    fish->stopSpeed();
    EXPECT_TRUE(fish->isIce());
    EXPECT_EQ(fish->getColor(), OZFishNode::kFrozenTint) << "a frozen fish looks frozen";
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(fish->getSavedSpeed(), 0.7f);
    advance(5.0);
    // Accepting this call would save the current speed of 0, and the fish would not move again
    // after the thaw.
    fish->stopSpeed();  // already frozen: the first freeze stands
    EXPECT_FLOAT_EQ(fish->getSavedSpeed(), 0.7f);
    // Reaches 14.95 s since the first freeze; the next frame completes the fifteen.
    advance(9.95);
    EXPECT_TRUE(fish->isIce());
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 0.0f);
    advance(0.05);
    EXPECT_FALSE(fish->isIce());
    EXPECT_EQ(fish->getColor(), engine::Color3B::WHITE) << "thawed";
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 0.7f);
}

TEST_F(OZFishNodeTest, FreezeNeedsAPathMotion) {
    OZFishNode* fish = OZFishNode::create();
    _layer->addChild(fish);
    // With no path motion there is no speed to save or to hold at zero, so the fish must not be
    // marked as frozen.
    fish->stopSpeed();
    EXPECT_FALSE(fish->isIce());
}

TEST_F(OZFishNodeTest, EscapeAndFreezeOverlappingEndAtTheFishsOwnSpeed) {
    const auto escapeAlone = [] { return lrand48() % 4 != 1 && (lrand48() & 1) == 1; };
    // Burst, then freeze before the burst ends.
    OZFishNode* first = addSwimmingFish(1, 0.5f);
    seedWhere(escapeAlone);
    first->escapeFish();
    advance(0.3);
    // The freeze comes in mid-burst, at speed 1.5. The thaw must still give 0.5, so the end of the
    // burst has to correct the saved speed.
    first->stopSpeed();
    advance(0.5);  // the burst ends while frozen
    EXPECT_FLOAT_EQ(first->getPathSpeed()->getSpeed(), 0.0f) << "still frozen";
    advance(15.0);
    EXPECT_FLOAT_EQ(first->getPathSpeed()->getSpeed(), 0.5f);

    // Freeze, then a burst while frozen.
    OZFishNode* second = addSwimmingFish(1, 0.5f);
    second->stopSpeed();
    advance(1.0);
    seedWhere(escapeAlone);
    second->escapeFish();
    EXPECT_FLOAT_EQ(second->getPathSpeed()->getSpeed(), 0.0f) << "a frozen fish does not dart";
    // The burst's 0.6 s run out during the freeze. Its end must not divide a speed that was not
    // tripled.
    advance(14.1);
    EXPECT_FALSE(second->isIce());
    EXPECT_FLOAT_EQ(second->getPathSpeed()->getSpeed(), 0.5f);
}

TEST_F(OZFishNodeTest, SpeedNormalFishTellsAThawFromABurstByTheTimePassed) {
    OZFishNode* fish = addSwimmingFish(1, 0.5f);
    fish->stopSpeed();
    // The argument alone selects the branch: 15 thaws and restores the saved speed, 0.6 ends a
    // burst by dividing by three. No burst ran before the second call, so 0.5 drops to a third.
    fish->speedNormalFish(15.0f);
    EXPECT_FALSE(fish->isIce());
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 0.5f);
    fish->speedNormalFish(0.6f);
    EXPECT_FLOAT_EQ(fish->getPathSpeed()->getSpeed(), 0.5f / 3.0f);
}

TEST_F(OZFishNodeTest, ExperienceDoublesDuringDoubleExperience) {
    OZFishNode* fish = addSwimmingFish(9, 1.0f);
    DataEnvironment* data = DataEnvironment::sharedData();
    // Set explicitly, so the base value does not depend on what an earlier test left in the shared
    // data.
    data->setDoubleExp(1);
    const int normal = fish->getFishExp();
    data->setDoubleExp(2);
    EXPECT_EQ(fish->getFishExp(), 2 * normal);
    data->setDoubleExp(1);
    EXPECT_EQ(normal, BalanceTables::getExpByFishType(9));
}

}  // namespace
