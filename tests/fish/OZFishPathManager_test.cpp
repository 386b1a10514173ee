// Path choice and its caps, live-group counts, start points and delays,
// group escape and the straight crossing.

#include "fish/OZFishPathManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "FishTestSupport.h"
#include "engine/ActionInterval.h"
#include "engine/Speed.h"
#include "fish/OZFishNode.h"
#include "fish/OZNPowerBy.h"

namespace {

using engine::Vec2;

// The straight-path tests mirror start points about this width, and the crossing test turns
// distance into seconds with it.
constexpr float kW = 960.0f;

// Removes the fish as the controller would and notes where and when.
struct RemovalRecorder : engine::Ref, OZFishPathManagerDelegate {
    // Holds the sprite's address just for comparison. The node may be destroyed once it leaves its
    // parent, so tests must not read through it afterwards.
    struct Removal {
        engine::Sprite* sprite;
        Vec2 position;
        int frame;
    };
    // Copies the position and frame before detaching the sprite, because detaching can drop the
    // last reference to it.
    void removeFish(engine::Sprite* sprite) override {
        removals.push_back({sprite, sprite->getPosition(), *frame});
        sprite->removeFromParent(true);
    }
    // Read without a check, so it must point at a frame counter before the first removal. SetUp
    // points it at the fixture's own counter.
    const int* frame = nullptr;
    std::vector<Removal> removals;
};

// Drives real path managers on a scene. A test searches for a seed that gives the wanted path,
// places the fish, runs frames by hand and reads the outcome from the recorder. Tests often drop
// their own reference to the manager after placing the fish, and from then on the fish's motions
// keep it alive.
class PathManagerTest : public coral::test::FishSceneTest {
  protected:
    void SetUp() override {
        FishSceneTest::SetUp();
        coral::test::loadFishSheets();
        // The live counts are static and so shared between tests. A group left over from an
        // earlier test would shift the caps and with them the path draws, so the test stops here.
        for (int path = 0; path < kPathTypeCount; ++path) {
            ASSERT_EQ(OZFishPathManager::getLiveGroupCount(path), 0) << "path " << path;
        }
        _recorder.frame = &_frame;
    }

    // Rounds to the nearest whole frame of 0.05 s, so 0.55 s runs 11 frames. A zero or negative
    // time runs none.
    void step(double seconds) {
        const long frames = std::lround(seconds / 0.05);
        for (long i = 0; i < frames; ++i) {
            // Counted before the loop runs, so a fish removed during this frame is stamped with
            // this frame's number.
            ++_frame;
            director().mainLoop(0.05f);
        }
    }

    // A group manager whose draws land on `path`.
    engine::RefPtr<OZFishPathManager> makeGroup(
        AllFishType kind, int count, PathType path,
        const std::function<bool(OZFishPathManager*)>& also = nullptr) {
        // A manager that draws another path is destroyed at the end of its pass, which takes it
        // off the live counts again. Without that, the search itself would fill the capped paths.
        for (long seed = 1; seed < 5000; ++seed) {
            // Seeding before construction makes the constructor's draws repeatable, so a given
            // path is found at the same seed on each run.
            srand48(seed);
            auto manager = engine::makeRef<OZFishPathManager>(kind, count);
            if (manager->getPath() == path && (!also || also(manager))) {
                // Set on the accepted manager before any fish is placed, so the end of a motion
                // finds the recorder.
                manager->setDelegate(&_recorder);
                return manager;
            }
        }
        // ADD_FAILURE records the problem but doesn't stop the test. Callers must therefore check
        // for null before using the result.
        ADD_FAILURE() << "no seed gives path " << path;
        return nullptr;
    }

    // Places every fish of the group, as the controller does.
    std::vector<OZFishNode*> placeAll(OZFishPathManager* manager) {
        std::vector<OZFishNode*> fish;
        // The order of placing matters: the first fish sets the reference start, and later ones
        // are offset or delayed from it.
        for (int i = 0; i < manager->getGroupSize(); ++i) {
            OZFishNode* node = OZFishNode::create();
            node->kind = manager->getFishKind();
            // The frame gives the node its size. It has to be set before setFishPath, as delays
            // and offsets depend on the fish's width.
            node->setSpriteFrame(OZFishNode::firstFrameName(node->kind));
            // Through this link one fish's escapeFish can speed up the whole group.
            node->setPathManager(manager);
            _layer->addChild(node);
            manager->setFishPath(node);
            fish.push_back(node);
        }
        return fish;
    }

    // Unwraps the path action: a Speed holding a Sequence whose first step may be a DelayTime.
    // Returns -1 if the Speed or Sequence is missing, which can't match an expected delay, and 0
    // if the sequence starts without a wait. The value is in the Speed's inner time, so the real
    // wait is this divided by the speed factor.
    static float delayOf(engine::Node* fish) {
        auto* speed =
            dynamic_cast<engine::Speed*>(fish->getActionByTag(OZFishNode::kPathActionTag));
        if (!speed) return -1.0f;
        auto* sequence = dynamic_cast<engine::Sequence*>(speed->getInnerAction());
        if (!sequence) return -1.0f;
        auto* delay = dynamic_cast<engine::DelayTime*>(sequence->getActions().front().get());
        return delay ? delay->getDuration() : 0.0f;
    }

    RemovalRecorder _recorder;
    // Runs on through the whole test. A test that times several motions must subtract the frame at
    // which each began.
    int _frame = 0;
};

TEST_F(PathManagerTest, SomeKindsAlwaysTakeTheSamePath) {
    const struct {
        AllFishType kind;
        PathType path;
    } fixed[] = {
        {15, kPathDirect}, {17, kPathDirect}, {19, kPathDirect}, {12, kPathSine}, {14, kPathSine}};
    for (const auto& c : fixed) {
        // Forty seeds make it very unlikely that a kind with a random choice would pass by luck.
        for (long seed = 1; seed <= 40; ++seed) {
            srand48(seed);
            auto manager = engine::makeRef<OZFishPathManager>(c.kind, 1);
            EXPECT_EQ(manager->getPath(), c.path) << "kind " << c.kind;
        }
    }
}

TEST_F(PathManagerTest, SmallestKindsNeverSwimStraightAndLinesOnlyOnCappedPaths) {
    for (AllFishType kind : {1, 2, 3, 6}) {
        for (long seed = 1; seed <= 300; ++seed) {
            srand48(seed);
            auto manager = engine::makeRef<OZFishPathManager>(kind, 2);
            const PathType path = manager->getPath();
            // Kind 6 is left out of this check because it may be given the straight path.
            if (kind <= 3) {
                EXPECT_NE(path, kPathDirect) << "kind " << kind;
            }
            // Relies on the enum's order: the capped paths are numbered from kPathNPower upwards.
            // A new uncapped path placed after it would be taken for a capped one here.
            const bool capped = path >= kPathNPower;
            // Kind 2 on a capped path forms a line, while kind 1 on the same path remains a
            // school.
            const int form =
                kind != 1 && capped ? OZFishPathManager::kFormLine : OZFishPathManager::kFormSchool;
            EXPECT_EQ(manager->getGroupForm(), form) << "kind " << kind << " path " << path;
        }
    }
}

class CappedPath : public PathManagerTest, public testing::WithParamInterface<PathType> {};

// Fills one path with three groups, shows that no draw can land on it, then frees one place and
// shows that draws reach it again.
TEST_P(CappedPath, HoldsAtMostThreeLiveGroups) {
    const PathType capped = GetParam();
    // Holding the references keeps the groups counted. No fish are placed, so this also shows that
    // a group counts from its construction.
    std::vector<engine::RefPtr<OZFishPathManager>> live;
    for (int i = 0; i < 3; ++i) {
        live.push_back(makeGroup(2, 1, capped));
        ASSERT_NE(live.back(), nullptr);
    }
    ASSERT_EQ(OZFishPathManager::getLiveGroupCount(capped), 3);
    // Gives 1200 draws in all, 400 seeds times three kinds. Each group dies before the next is
    // made, so the other paths don't fill up meanwhile.
    for (long seed = 1; seed <= 400; ++seed) {
        srand48(seed);
        // Kind 1 included: its draws of 0 also count against the parabola cap.
        for (AllFishType kind : {1, 5, 9}) {
            auto other = engine::makeRef<OZFishPathManager>(kind, 1);
            ASSERT_NE(other->getPath(), capped) << "seed " << seed << " kind " << kind;
        }
    }
    // The refused draws must not have changed the count in either direction.
    EXPECT_EQ(OZFishPathManager::getLiveGroupCount(capped), 3);

    live.pop_back();  // one group ends: the path opens again
    EXPECT_EQ(OZFishPathManager::getLiveGroupCount(capped), 2);
    bool reopened = false;
    // One hit is enough, since landing on the reopened path is still a matter of chance for any
    // single seed.
    for (long seed = 1; seed <= 400 && !reopened; ++seed) {
        srand48(seed);
        auto other = engine::makeRef<OZFishPathManager>(5, 1);
        reopened = other->getPath() == capped;
    }
    EXPECT_TRUE(reopened);
}

INSTANTIATE_TEST_SUITE_P(Paths, CappedPath,
                         testing::Values(kPathNPower, kPathParabola, kPathBizer));

TEST_F(PathManagerTest, LiveGroupCountEndsWithTheFirstFishToLeave) {
    // Held here as well, so it outlives the motions.
    engine::RefPtr<OZFishPathManager> kept = makeGroup(4, 3, kPathDirect);
    ASSERT_NE(kept, nullptr);
    placeAll(kept);
    EXPECT_EQ(OZFishPathManager::getLiveGroupCount(kPathDirect), 1);
    // Straight: 15 s at (19 - 4)/30 + 0.2; all three end together.
    step(60.0);
    // The factor is 15 / 30 + 0.2 = 0.7, so the swim takes 15 / 0.7, about 21.4 s. The 60 s run
    // leaves ample margin.
    ASSERT_EQ(_recorder.removals.size(), 3u);
    // This flag records that the group has already been taken off the count. Both the later fish
    // and the destructor depend on it to avoid subtracting again.
    EXPECT_TRUE(kept->isRemovalCounted());
    EXPECT_EQ(OZFishPathManager::getLiveGroupCount(kPathDirect), 0)
        << "taken off once, not once per fish";
    kept = nullptr;
    EXPECT_EQ(OZFishPathManager::getLiveGroupCount(kPathDirect), 0) << "nor again when destroyed";
}

TEST_F(PathManagerTest, LiveGroupCountEndsWhenAllFishAreCaught) {
    engine::RefPtr<OZFishPathManager> manager = makeGroup(3, 4, kPathSine);
    ASSERT_NE(manager, nullptr);
    std::vector<OZFishNode*> fish = placeAll(manager);
    // From here the group lives through its fish's motions alone, so stopping the last of them
    // destroys it and ends its count.
    manager.reset();
    step(0.5);
    EXPECT_EQ(OZFishPathManager::getLiveGroupCount(kPathSine), 1);
    fish[0]->stopAllActions();
    fish[1]->stopAllActions();
    EXPECT_EQ(OZFishPathManager::getLiveGroupCount(kPathSine), 1) << "motions remain";
    fish[2]->stopAllActions();
    fish[3]->stopAllActions();
    EXPECT_EQ(OZFishPathManager::getLiveGroupCount(kPathSine), 0);
    // The count fell through the group's destruction and not through a fish reaching its end,
    // which would have called the delegate.
    EXPECT_TRUE(_recorder.removals.empty());
    for (OZFishNode* f : fish) EXPECT_EQ(f->getPathManager(), nullptr) << "no dangling link";
}

// One group to place and what its starts must lead to. The delay is a function because it depends
// on start points drawn at random and on the loaded sprite's width.
struct GroupCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    PathType path;
    AllFishType kind;
    int count;
    int form;
    // Expected delay (s = 1) of fish i from its start, the first fish's start
    // and its width.
    std::function<float(int i, Vec2 start, Vec2 first, float w)> delay;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// GroupCase.
void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

class GroupStart : public PathManagerTest, public testing::WithParamInterface<GroupCase> {};

TEST_P(GroupStart, PlacesLaterFishAndDelaysThemByTheirPath) {
    const GroupCase& c = GetParam();
    engine::RefPtr<OZFishPathManager> manager = makeGroup(c.kind, c.count, c.path);
    ASSERT_NE(manager, nullptr);
    // The form follows from kind and path. A wrong pairing in the table stops here instead of
    // failing later as a puzzling delay.
    ASSERT_EQ(manager->getGroupForm(), c.form);
    std::vector<Vec2> starts;
    std::vector<OZFishNode*> fish;
    for (int i = 0; i < c.count; ++i) {
        OZFishNode* node = OZFishNode::create();
        node->kind = c.kind;
        node->setSpriteFrame(OZFishNode::firstFrameName(c.kind));
        _layer->addChild(node);
        manager->setFishPath(node);
        // No frame has run yet, so this is the start point itself and not a place along the path.
        starts.push_back(node->getPosition());
        fish.push_back(node);
    }
    const float w = fish[0]->getContentSize().width;
    // Schools scatter by up to twice the sprite's longer side, so a tall fish spreads by its
    // height.
    const float m = std::max(w, fish[0]->getContentSize().height);
    for (int i = 0; i < c.count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(delayOf(fish[i]), c.delay(i, starts[i], starts[0], w), 1e-4);
        EXPECT_FLOAT_EQ(fish[i]->getPathSpeed()->getSpeed(),
                        OZFishPathManager::speedFactorFor(c.path, c.kind));
        if (i == 0) continue;
        const Vec2 offset = starts[i] - starts[0];
        // Must be tested before the line form: later fish of a Bizer line have their own start
        // points and would fail the equal-start check below. Straight and NPower schools match no
        // branch, as their placement has tests of its own.
        if (c.path == kPathBizer) {
            // Every later fish starts a little behind P0.
            EXPECT_EQ(starts[i].y, starts[0].y);
            EXPECT_GE(offset.x, 0.0f);
            EXPECT_LT(offset.x, 50.0f);
        } else if (c.form == OZFishPathManager::kFormLine) {
            EXPECT_EQ(starts[i], starts[0]) << "a line follows the first fish's track";
        } else if (c.path != kPathDirect && c.path != kPathNPower) {
            // Schools scatter along x, away from the screen.
            EXPECT_EQ(starts[i].y, starts[0].y);
            // Measures the offset so that positive means outward. Right of zero that is towards
            // larger x, but on the sine path it is towards smaller x whichever side the group
            // starts from.
            const float away = starts[0].x <= 0 || c.path == kPathSine ? -offset.x : offset.x;
            EXPECT_GE(away, 0.0f);
            EXPECT_LT(away, 2.0f * m);
        }
    }
}

const auto kNoDelay = [](int, Vec2, Vec2, float) { return 0.0f; };
// The wait grows with the distance from the first fish's start: 30 points at 60 per second give
// 0.5 s.
const auto kDistance = [](float per) {
    return [per](int i, Vec2 start, Vec2 first, float) {
        return i == 0 ? 0.0f : start.distance(first) / per;
    };
};
// The wait grows with the place in line: at 50 points per second the third fish, i = 2, of width
// 40 waits 2 * 40 / 50 = 1.6 s.
const auto kPlace = [](float per) {
    return [per](int i, Vec2, Vec2, float w) { return i * w / per; };
};

const GroupCase kGroupCases[] = {
    {"StraightSchool", kPathDirect, 4, 4, OZFishPathManager::kFormSchool, kNoDelay},
    {"SineSchool", kPathSine, 2, 5, OZFishPathManager::kFormSchool, kDistance(60.0f)},
    {"CounterTanSchool", kPathCounterTan, 3, 4, OZFishPathManager::kFormSchool, kDistance(60.0f)},
    {"NPowerLine", kPathNPower, 3, 4, OZFishPathManager::kFormLine, kPlace(60.0f)},
    {"NPowerSchool", kPathNPower, 1, 4, OZFishPathManager::kFormSchool, kNoDelay},
    {"ParabolaLine", kPathParabola, 2, 5, OZFishPathManager::kFormLine, kPlace(50.0f)},
    {"ParabolaSchool", kPathParabola, 1, 4, OZFishPathManager::kFormSchool, kDistance(50.0f)},
    {"BizerLine", kPathBizer, 4, 3, OZFishPathManager::kFormLine, kPlace(60.0f * 23.0f / 18.0f)},
    {"BizerSchool", kPathBizer, 1, 4, OZFishPathManager::kFormSchool,
     [](int, Vec2 start, Vec2 first, float) {
         // An offset of 23 points gives 23 / 10 * 18 / 23 = 1.8 s. As offsets stay below 50, the
         // wait stays under about 3.9 s.
         return std::fabs(start.x - first.x) / 10.0f * 18.0f / 23.0f;
     }},
};

INSTANTIATE_TEST_SUITE_P(Paths, GroupStart, testing::ValuesIn(kGroupCases),
                         [](const auto& testInfo) { return testInfo.param.name; });

// The straight rows fit (19 - kind) / 30 + 0.2, so kind 10 gets 0.5. The other rows fit (16 -
// kind) / 10, so kind 6 gets 1.0, with 0.2 as the floor.
TEST_F(PathManagerTest, SpeedFactorsByPathAndKind) {
    const struct {
        PathType path;
        AllFishType kind;
        float factor;
    } cases[] = {
        {kPathDirect, 1, 0.8f},
        {kPathDirectAlt, 19, 0.2f},
        {kPathDirect, 10, 0.5f},
        {kPathSine, 1, 1.5f},
        {kPathSine, 14, 0.2f},
        {kPathCounterTan, 13, 0.3f},
        {kPathParabola, 6, 1.0f},
        // 16 and 18 would get 0 and -0.2 and never swim: they take 0.2.
        {kPathSine, 16, 0.2f},
        {kPathBizer, 18, 0.2f},
        {kPathNPower, 16, 0.2f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(OZFishPathManager::speedFactorFor(c.path, c.kind), c.factor, 1e-6)
            << "path " << c.path << " kind " << c.kind;
    }
}

TEST_F(PathManagerTest, BizerLineReachesItsFirstPointOneFishAfterAnother) {
    engine::RefPtr<OZFishPathManager> manager = makeGroup(4, 3, kPathBizer);
    ASSERT_NE(manager, nullptr);
    std::vector<OZFishNode*> fish = placeAll(manager);
    // Copied now, because the test gives up its reference to the manager below.
    const Vec2 p0 = manager->getControlPoints()[0];
    const float w = fish[0]->getContentSize().width;
    const float speed = OZFishPathManager::speedFactorFor(kPathBizer, 4);
    manager.reset();
    std::vector<Vec2> starts;
    for (OZFishNode* f : fish) starts.push_back(f->getPosition());
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The same wait as in the BizerLine case, divided by the speed factor because the delay
        // runs inside the Speed action. For i = 1 and a width of 46 the inner wait is 46 / 60 * 18
        // / 23 = 0.6 s.
        const double arrival = i * w / 60.0 * 18.0 / 23.0 / speed;
        // Subtracts the time already run, so each pass stops about 0.1 s before this fish's own
        // departure. Rounding to frames shifts that by at most 0.025 s, well inside the margin.
        step(arrival - (_frame * 0.05) - 0.1);
        EXPECT_EQ(fish[i]->getPosition(), starts[i]) << "still waiting";
        // Four frames carry the clock from about 0.1 s before the departure to about 0.1 s after
        // it.
        step(0.2);
        // On the curve now, just past P0.
        EXPECT_LT(fish[i]->getPosition().distance(p0), 102.0f);
        EXPECT_NE(fish[i]->getPosition(), starts[i]);
    }
}

TEST_F(PathManagerTest, StraightSchoolLeavesTogetherAtStaggeredPoints) {
    engine::RefPtr<OZFishPathManager> manager = makeGroup(4, 4, kPathDirect);
    ASSERT_NE(manager, nullptr);
    std::vector<OZFishNode*> fish = placeAll(manager);
    const bool fromLeft = manager->isFromLeft();
    const float w = fish[0]->getContentSize().width;
    std::vector<Vec2> expected;
    const float firstX = fish[0]->getPositionX();
    for (int i = 0; i < 4; ++i) {
        // The first fish goes farthest past the edge and the last gets no extra. With a width of
        // 40 and four fish the extras are 150, 100, 50 and 0.
        const float stagger = (4 - 1 - i) * (w + 10.0f);
        // The far end is the first fish's start mirrored about the window: a start at x = -100
        // ends at 960 + 100 = 1060, plus the stagger.
        expected.emplace_back(fromLeft ? kW - firstX + stagger : kW - firstX - stagger,
                              fish[i]->getPositionY());
        EXPECT_FLOAT_EQ(fish[i]->getRotation(), fromLeft ? 180.0f : 0.0f);
    }
    manager.reset();
    step(60.0);
    ASSERT_EQ(_recorder.removals.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Removals arrive in the order of placing, even though all of them fall in one frame. Just
        // the addresses are compared, as the nodes may be gone.
        EXPECT_EQ(_recorder.removals[i].sprite, fish[i]);
        EXPECT_NEAR(_recorder.removals[i].position.x, expected[i].x, 1e-3);
        EXPECT_NEAR(_recorder.removals[i].position.y, expected[i].y, 1e-3);
        EXPECT_EQ(_recorder.removals[i].frame, _recorder.removals[0].frame) << "together";
        // Beyond the far edge.
        EXPECT_TRUE(fromLeft ? expected[i].x > kW : expected[i].x < 0.0f);
    }
}

TEST_F(PathManagerTest, NPowerSchoolStartsOnTheCurveOfItsDirection) {
    // The flag picks the axis that drives the curve: y = x^n when horizontal, x = y^n otherwise.
    // Both have to be covered.
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal);
        engine::RefPtr<OZFishPathManager> manager =
            makeGroup(1, 4, kPathNPower,
                      [&](OZFishPathManager* m) { return m->getCurveFlag() == horizontal; });
        ASSERT_NE(manager, nullptr);
        std::vector<OZFishNode*> fish = placeAll(manager);
        const int n = manager->getPower();
        const float first = horizontal ? fish[0]->getPositionX() : fish[0]->getPositionY();
        for (OZFishNode* f : fish) {
            const Vec2 p = f->getPosition();
            // The motion tells its direction from the start point and power alone, so each
            // scattered start must still read as the group's direction.
            EXPECT_EQ(OZNPowerBy::startsHorizontal(p, n), horizontal);
            const float v = horizontal ? p.x : p.y;
            // Computed in double and then narrowed, since the comparison below is exact and a
            // power taken in float could differ in the last bit.
            const float other = static_cast<float>(std::pow(static_cast<double>(v), n));
            EXPECT_EQ(horizontal ? p.y : p.x, other);
            // Away from the screen, never onto it.
            EXPECT_TRUE(first <= 0 ? v <= first : v >= first);
        }
        manager.reset();
        // Clears the first direction's fish from the layer before the second group is placed.
        for (OZFishNode* f : fish) f->removeFromParent(true);
    }
}

TEST_F(PathManagerTest, TortoiseFromTheLeftIsFlippedSoItIsNotUpsideDown) {
    for (bool fromLeft : {true, false}) {
        engine::RefPtr<OZFishPathManager> manager = makeGroup(
            18, 1, kPathSine, [&](OZFishPathManager* m) { return m->isFromLeft() == fromLeft; });
        ASSERT_NE(manager, nullptr);
        std::vector<OZFishNode*> fish = placeAll(manager);
        // A half turn to face right would leave the sprite belly up, and a negative y scale turns
        // it upright again.
        EXPECT_EQ(fish[0]->getScaleY() < 0.0f, fromLeft);
    }
}

TEST_F(PathManagerTest, SchoolEscapesTogetherOnceAndLinesNever) {
    engine::RefPtr<OZFishPathManager> school = makeGroup(1, 3, kPathSine);
    ASSERT_NE(school, nullptr);
    std::vector<OZFishNode*> fish = placeAll(school);
    const float base = fish[0]->getPathSpeed()->getSpeed();
    // A net miss whose draws send the whole group.
    coral::test::seedWhere([] { return lrand48() % 4 != 1 && (lrand48() & 1) == 0; });
    // Any member can set off the escape; here it is the second fish, not the one that leads the
    // group.
    fish[1]->escapeFish();
    EXPECT_TRUE(school->isEscape());
    for (OZFishNode* f : fish) EXPECT_FLOAT_EQ(f->getPathSpeed()->getSpeed(), 3 * base);
    school->escapeFishGroup();  // ignored: it escaped already
    for (OZFishNode* f : fish) EXPECT_FLOAT_EQ(f->getPathSpeed()->getSpeed(), 3 * base);
    // Eleven frames in, the burst still holds, and two more end it. It therefore lasts more than
    // 0.55 s and at most 0.65 s.
    step(0.55);
    EXPECT_FLOAT_EQ(fish[0]->getPathSpeed()->getSpeed(), 3 * base);
    step(0.1);
    for (OZFishNode* f : fish) EXPECT_FLOAT_EQ(f->getPathSpeed()->getSpeed(), base);
    // The group's flag outlives the burst, so a school gets one escape in its lifetime and this
    // call changes nothing.
    school->escapeFishGroup();
    for (OZFishNode* f : fish) EXPECT_FLOAT_EQ(f->getPathSpeed()->getSpeed(), base);
    school.reset();

    engine::RefPtr<OZFishPathManager> line = makeGroup(2, 3, kPathParabola);
    ASSERT_NE(line, nullptr);
    std::vector<OZFishNode*> lineFish = placeAll(line);
    const float lineBase = lineFish[0]->getPathSpeed()->getSpeed();
    // A line ignores the call entirely and doesn't even mark itself as escaped.
    line->escapeFishGroup();
    EXPECT_FALSE(line->isEscape());
    for (OZFishNode* f : lineFish) EXPECT_FLOAT_EQ(f->getPathSpeed()->getSpeed(), lineBase);
}

TEST_F(PathManagerTest, FishEscapingAloneStopsItsGroupFromEscaping) {
    engine::RefPtr<OZFishPathManager> school = makeGroup(1, 2, kPathCounterTan);
    ASSERT_NE(school, nullptr);
    std::vector<OZFishNode*> fish = placeAll(school);
    const float base = fish[1]->getPathSpeed()->getSpeed();
    // The predicate makes the same draws in the same order as escapeFish. The first must not leave
    // remainder 1, and an odd second one sends this fish alone. Changing the order or number of
    // draws in escapeFish breaks this seeding.
    coral::test::seedWhere([] { return lrand48() % 4 != 1 && (lrand48() & 1) == 1; });
    fish[0]->escapeFish();
    // A lone escape uses up the group's one chance too, so the call below leaves the other fish at
    // its base speed.
    EXPECT_TRUE(school->isEscape());
    school->escapeFishGroup();
    EXPECT_FLOAT_EQ(fish[1]->getPathSpeed()->getSpeed(), base);
}

TEST_F(PathManagerTest, StraightCrossingNeverTouchesTheCounts) {
    struct Case {
        Vec2 start;
        Vec2 end;
        float rotation;
        bool flipped;
    };
    // Has to match the registered frame's width, because the end points lie one sprite width plus
    // 50 beyond the edge: -90 on the left and 1050 on the right.
    const float w = 40.0f;
    coral::test::registerFrames({"crossing.png"}, {w, 20});
    const Case cases[] = {
        {{kW + 200, 320}, {-50 - w, 320}, 0.0f, false},
        {{-300, 100}, {kW + w + 50, 100}, 180.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.x);
        // The recorder is shared by both cases, and each expects exactly one removal.
        _recorder.removals.clear();
        // Built without a kind or size, so it draws no path and joins no count.
        auto manager = engine::makeRef<OZFishPathManager>();
        manager->setDelegate(&_recorder);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("crossing.png");
        sprite->setPosition(c.start);
        _layer->addChild(sprite);
        manager->setFishWithDirect(sprite);
        // The running motion must keep the manager alive, as the delegate is still called at the
        // end.
        manager = nullptr;
        EXPECT_FLOAT_EQ(sprite->getRotation(), c.rotation);
        EXPECT_EQ(sprite->getScaleY() < 0, c.flipped);
        // One window width per 10 s.
        const double seconds = std::fabs(c.end.x - c.start.x) / kW * 10.0;
        const int begin = _frame;
        step(seconds + 1.0);
        ASSERT_EQ(_recorder.removals.size(), 1u);
        // A removal can only fall on a frame, so the tolerance is one frame plus a little for
        // rounding.
        EXPECT_NEAR((_recorder.removals[0].frame - begin) * 0.05, seconds, 0.051);
        EXPECT_EQ(_recorder.removals[0].position, c.end);
        for (int path = 0; path < kPathTypeCount; ++path) {
            EXPECT_EQ(OZFishPathManager::getLiveGroupCount(path), 0);
        }
    }
}

TEST_F(PathManagerTest, EndOfMotionClearsTheFishsChildren) {
    engine::RefPtr<OZFishPathManager> manager = makeGroup(6, 1, kPathDirect);
    ASSERT_NE(manager, nullptr);
    std::vector<OZFishNode*> fish = placeAll(manager);
    // Held here so that the child survives its parent and can still be asked about it after the
    // fish has gone.
    engine::RefPtr<engine::Node> child = engine::Node::create();
    fish[0]->addChild(child);
    manager.reset();
    step(60.0);
    ASSERT_EQ(_recorder.removals.size(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
}

}  // namespace
