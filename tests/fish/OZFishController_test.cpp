// The fish controller: spawn tick, kind choice, group sizes, the cycle with
// its banner, clearing and formation passes, catching and removal.

#include "fish/OZFishController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FishTestSupport.h"
#include "app/DataEnvironment.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TestPaths.h"

namespace {

// Plays the part of the game scene for a fish controller: ticks it, runs frames of the director
// between ticks, and watches its counts, its list and the layer's children. The fixture replaces
// the clock with one driven by the test's own play time and collects notices in a list in place of
// the popup. Since ticks and frames are separate calls, a test can tick without moving fish, or
// move fish without ticking. Random choices are pinned by seeding or checked against ranges and
// shares. A second fixture swaps the formation files for small fixtures to exercise the fallbacks.
struct Notice {
    std::string image;
    std::string text;
    bool isFrame;
};

// What lrand48 gives first after srand48(seed), without touching the
// game's generator.
long firstDrawAfterSeed(long seed) {
    // Lays out the 48-bit state as srand48 does, lowest word first: a fixed low word, then the two
    // halves of the seed. Seed 1500000000 is 0x59682F00, which gives 0x330E, 0x2F00, 0x5968.
    unsigned short state[3] = {0x330E, static_cast<unsigned short>(seed & 0xFFFF),
                               static_cast<unsigned short>((seed >> 16) & 0xFFFF)};
    return nrand48(state);
}

// Holds a controller on the layer of the running scene, with a controllable clock and a recorder
// for notices.
class FishControllerTest : public coral::test::FishSceneTest {
  protected:
    void SetUp() override {
        // Comes first because it creates the layer that the controller is built on.
        FishSceneTest::SetUp();
        coral::test::loadFishSheets();
        // In fishery 2 no kind is replaced by another, so the tests can meet the full range from 1
        // to 19. Fisheries 1 and 3 leave some out.
        DataEnvironment::sharedData()->setCurFishery(2);
        // The source reads _seconds through the fixture pointer, so TearDown must unset it before
        // the fixture is gone. The cast drops the fraction: the clock moves in whole seconds.
        engine::Clock::setSource(
            [this] { return static_cast<std::time_t>(1'500'000'000 + _seconds); });
        _controller = engine::makeRef<OZFishController>(_layer);
        _controller->setNoticeHandler(
            [this](const std::string& image, const std::string& text, bool isFrame) {
                _notices.push_back({image, text, isFrame});
            });
    }
    void TearDown() override {
        _controller = nullptr;
        engine::Clock::setSource(nullptr);
        // The shared data outlives the test, so the fishery is put back for the tests that follow.
        DataEnvironment::sharedData()->setCurFishery(1);
        FishSceneTest::TearDown();
    }

    // Ticks as the play scene does (every 0.05 s), with the frames between.
    void run(double seconds, const std::function<void()>& eachFrame = nullptr) {
        const long frames = std::lround(seconds / 0.05);
        for (long i = 0; i < frames; ++i) {
            // Noted before the tick, since _seconds moves on afterwards and may cross into the
            // next second. The cycle test needs the exact value the tick saw to repeat its
            // seeding.
            _tickClock = engine::Clock::now();
            _controller->addFishGroup(0.05f);
            director().mainLoop(0.05f);
            _seconds += 0.05;
            // Called after both the tick and the frame, so the callback sees the state that the
            // two left behind.
            if (eachFrame) eachFrame();
        }
    }

    // Counts fish nodes on the layer itself, independently of the controller. Comparing the two
    // numbers exposes a fish that left one place but not the other.
    size_t fishOnLayer() const {
        size_t fish = 0;
        for (engine::Node* child : _layer->getChildren()) {
            if (dynamic_cast<OZFishNode*>(child)) ++fish;
        }
        return fish;
    }

    engine::RefPtr<OZFishController> _controller;
    std::vector<Notice> _notices;
    // Play time that feeds the clock. Only run moves it, so the clock stands still in tests that
    // call addFishGroup or advance themselves.
    double _seconds = 0.0;
    std::time_t _tickClock = 0;  // the clock during the last tick
};

TEST_F(FishControllerTest, FirstGroupComesOnTheEighthTick) {
    for (int tick = 1; tick <= 7; ++tick) {
        _controller->addFishGroup(0.05f);
        ASSERT_EQ(_controller->getFishCount(), 0) << "tick " << tick;
        EXPECT_EQ(_controller->getTickCounter(), tick);
    }
    _controller->addFishGroup(0.05f);
    EXPECT_GT(_controller->getFishCount(), 0);
    EXPECT_EQ(_controller->getTickCounter(), 0);
    EXPECT_EQ(fishOnLayer(), static_cast<size_t>(_controller->getFishCount()));
    EXPECT_EQ(_controller->getAllFish().size(), static_cast<size_t>(_controller->getFishCount()));
    // Eight ticks of 0.05 s. The time comes from the tick argument, as no frame has run here.
    EXPECT_NEAR(_controller->getElapsed(), 0.4f, 1e-5);
}

// Kind 8 comes one fish to a group, so the loop below stops at exactly 61, the first count above
// the limit.
TEST_F(FishControllerTest, NothingSpawnsAboveSixtyFishAndTheCounterWaits) {
    while (_controller->getFishCount() < 61) _controller->addFish(8);
    _controller->addFishGroup(0.05f);
    _controller->addFishGroup(0.05f);
    const int counter = _controller->getTickCounter();
    const float elapsed = _controller->getElapsed();
    // Thirty ticks would be enough for three groups if the counter still ran, since one comes
    // every eighth tick.
    for (int i = 0; i < 30; ++i) _controller->addFishGroup(0.05f);
    EXPECT_EQ(_controller->getFishCount(), 61);
    EXPECT_EQ(_controller->getTickCounter(), counter);
    EXPECT_NEAR(_controller->getElapsed(), elapsed + 1.5f, 1e-4) << "time still passes";

    _controller->removeFish(_controller->getAllFish().back());
    EXPECT_EQ(_controller->getFishCount(), 60);
    _controller->addFishGroup(0.05f);
    EXPECT_EQ(_controller->getTickCounter(), counter + 1) << "spawning resumes at 60";
}

TEST_F(FishControllerTest, FishAreDrawnAboveThoseBeforeThem) {
    _controller->addFish(9);
    _controller->addFish(10);
    ASSERT_EQ(_controller->getAllFish().size(), 2u);
    // The second fish gets the next higher order, so a later arrival covers an earlier one where
    // they overlap.
    EXPECT_EQ(_controller->getAllFish()[0]->getZOrder(), 10);
    EXPECT_EQ(_controller->getAllFish()[1]->getZOrder(), 11);
    for (OZFishNode* fish : _controller->getAllFish()) {
        // Compares the size alone; a mirrored fish with a negative x scale passes too.
        EXPECT_FLOAT_EQ(std::fabs(fish->getScaleX()), 1.2f);
        EXPECT_FALSE(fish->isQueue());
        EXPECT_NE(fish->getActionByTag(OZFishNode::kSwimActionTag), nullptr);
        EXPECT_NE(fish->getPathSpeed(), nullptr);
    }
}

TEST_F(FishControllerTest, GroupSizesByKind) {
    const struct {
        AllFishType kind;
        int low;
        int high;
    } cases[] = {{1, 1, 4}, {2, 3, 7}, {3, 2, 5}, {4, 1, 3},  {5, 1, 2},
                 {6, 1, 2}, {7, 1, 2}, {8, 1, 1}, {13, 1, 1}, {19, 1, 1}};
    // A fixed seed makes the drawn extremes the same on each run.
    srand48(3);
    for (const auto& c : cases) {
        // Both start outside the expected ranges, so the first draw replaces them.
        int low = 100, high = 0;
        for (int i = 0; i < 500; ++i) {
            const int n = _controller->getFishNum(c.kind);
            low = std::min(low, n);
            high = std::max(high, n);
        }
        // Both ends must be reached exactly: a range that is too narrow fails as surely as one
        // that is too wide.
        EXPECT_EQ(low, c.low) << "kind " << c.kind;
        EXPECT_EQ(high, c.high) << "kind " << c.kind;
    }
}

// Chances per spawn, in percent, without replacements.
const double kKindChance[20] = {0,   9.9, 9.9, 9.9, 9.9,  9.9,  9.9,  9.9,  9.9,  4.3,
                                3.7, 3.1, 2.6, 2.2, 1.75, 1.35, 0.98, 0.63, 0.31, 0.1};

TEST_F(FishControllerTest, KindChancesFollowTheSpawnTable) {
    constexpr int kDraws = 200000;
    for (int fishery : {1, 2, 3, 4}) {
        SCOPED_TRACE(fishery);
        DataEnvironment::sharedData()->setCurFishery(fishery);
        // Emptied for each fishery, because the notices are later matched against the tortoises
        // drawn in this fishery alone.
        _notices.clear();
        srand48(77 + fishery);
        std::map<int, int> drawn;
        // Asks for kinds without adding fish, so neither the limit of sixty nor the tick counter
        // gets in the way. A drawn tortoise still sends its notice.
        for (int i = 0; i < kDraws; ++i) ++drawn[_controller->getFishType()];
        // Replaced kinds are drawn again among the small ones, evenly.
        double expected[20];
        std::copy(std::begin(kKindChance), std::end(kKindChance), expected);
        if (fishery == 1) {
            // Kinds 13 to 15 are redrawn among 1 to 12. Their 5.3 percent adds about 0.44 to each,
            // so kind 1 rises from 9.9 to about 10.34.
            for (int kind = 1; kind <= 12; ++kind) expected[kind] += (2.2 + 1.75 + 1.35) / 12;
            expected[13] = expected[14] = expected[15] = 0;
        } else if (fishery == 3) {
            // Only kind 15 is redrawn here, among 1 to 14, which adds about 0.096 percent to each.
            for (int kind = 1; kind <= 14; ++kind) expected[kind] += 1.35 / 14;
            expected[15] = 0;
        }
        for (int kind = 1; kind <= 19; ++kind) {
            const double share = 100.0 * drawn[kind] / kDraws;
            // A replaced kind must not appear even once, so it gets an exact check without
            // tolerance.
            if (expected[kind] == 0) {
                EXPECT_EQ(drawn[kind], 0) << "kind " << kind;
                continue;
            }
            const double p = expected[kind] / 100.0;
            // Five standard deviations of the share, but at least 0.06 percentage points. Kind 2
            // in fishery 2 may be off by about 0.33 points, while kind 19 at 0.1 percent falls
            // back on the minimum.
            const double tolerance =
                100.0 * std::max(5.0 * std::sqrt(p * (1 - p) / kDraws), 0.0006);
            EXPECT_NEAR(share, expected[kind], tolerance) << "kind " << kind;
        }
        int kinds = 0;
        // Entries with a zero count are skipped, because reading drawn[kind] above has inserted
        // one for each kind that did not come.
        for (const auto& entry : drawn) kinds += entry.second > 0 ? 1 : 0;
        EXPECT_EQ(kinds, fishery == 1 ? 16 : fishery == 3 ? 18 : 19) << "the rare 19 comes too";
        // Every tortoise is announced, and nothing else.
        ASSERT_EQ(_notices.size(), static_cast<size_t>(drawn[18]));
        for (const Notice& notice : _notices) {
            EXPECT_EQ(notice.image, "fish18_01.png");
            EXPECT_EQ(notice.text, OZUtils::getLocaleString("BOX_TUR_COMING"));
            EXPECT_TRUE(notice.isFrame);
        }
    }
    // Guards the text comparison above, which would also hold if both strings were empty.
    EXPECT_FALSE(OZUtils::getLocaleString("BOX_TUR_COMING").empty());
}

TEST_F(FishControllerTest, TortoiseIsAnnouncedWhenItsGroupSpawns) {
    srand48(1);
    // Stops right after the tick that sent the notice, so the fish of that tick are still there to
    // inspect. The cap keeps a missing notice from looping forever.
    for (int tick = 0; tick < 100000 && _notices.empty(); ++tick) {
        // Keep the sea nearly empty: the notice does not wait for a full one.
        for (OZFishNode* fish : _controller->getAllFish().snapshot()) _controller->removeFish(fish);
        _controller->addFishGroup(0.05f);
    }
    ASSERT_EQ(_notices.size(), 1u);
    // The sea was emptied before this tick, so the single fish must be the one announced.
    ASSERT_EQ(_controller->getFishCount(), 1) << "announced on the tick its group came";
    EXPECT_EQ(_controller->getAllFish().front()->kind, 18);
}

TEST_F(FishControllerTest, TortoiseNoticeGoesToTheTopPopupByDefault) {
    // A controller with no notice handler set, unlike the fixture's own.
    auto plain = engine::makeRef<OZFishController>(_layer);
    srand48(1);
    // The popup is shared, so it has to be idle beforehand for its later busy state to mean
    // anything.
    EXPECT_FALSE(OZTopPopup::sharedPopup()->isBusy());
    // The notice is a side effect of drawing kind 18; no fish has to be added for it.
    while (plain->getFishType() != 18) {
    }
    OZTopPopup* popup = OZTopPopup::sharedPopup();
    EXPECT_TRUE(popup->isBusy());
    EXPECT_TRUE(popup->getFrameSprite()->isVisible());
    EXPECT_TRUE(popup->getFrameSprite()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName("fish18_01.png")));
}

TEST_F(FishControllerTest, CaughtFishPlaysItsCatchFramesTwiceThenLeaves) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    std::vector<std::string> names;
    for (int i = 1; i <= 8; ++i) {
        names.push_back(OZFishNode::catchFrameName(5, i));
        // The sheets' own frames are dropped first, so these names stand for the eight plain
        // frames registered below.
        cache.removeSpriteFrameByName(names.back());
    }
    coral::test::registerFrames(names, {30, 30});
    _controller->addFish(5);
    OZFishNode* fish = _controller->getAllFish().front();
    const int before = _controller->getFishCount();
    OZFishPathManager* manager = fish->getPathManager();
    ASSERT_NE(manager, nullptr);

    _controller->catchFish(fish);
    EXPECT_TRUE(fish->isCatch());
    EXPECT_EQ(fish->getPathSpeed(), nullptr) << "its motion stops";
    EXPECT_EQ(fish->getActionByTag(OZFishNode::kSwimActionTag), nullptr);
    // Eight frames fill the 1.6 s of one play, 0.2 s each. The checks fall at 0.05, 1.65, 3.1 and
    // 3.2 s, the last being the end of the second play.
    advance(0.05);
    EXPECT_TRUE(fish->isFrameDisplayed(cache.getSpriteFrameByName(names[0])));
    advance(1.6);  // the second play begins at 1.6 s
    EXPECT_TRUE(fish->isFrameDisplayed(cache.getSpriteFrameByName(names[0])));
    // A restart here would show the eighth frame at 3.1 s as well, being 1.45 s into its play.
    // That the fish leaves at 3.2 s is what proves the call was ignored.
    _controller->catchFish(fish);  // already catching: ignored
    advance(1.45);
    EXPECT_EQ(fish->getParent(), _layer) << "3.1 s: still playing";
    EXPECT_TRUE(fish->isFrameDisplayed(cache.getSpriteFrameByName(names[7])));
    advance(0.1);
    EXPECT_EQ(_controller->getFishCount(), before - 1);
    // The fish may have been destroyed by now, so the pointer serves only as a value to look up
    // and must not be followed.
    EXPECT_FALSE(_controller->getAllFish().contains(fish));
    EXPECT_EQ(fishOnLayer(), static_cast<size_t>(_controller->getFishCount()));
}

TEST_F(FishControllerTest, CatchingEveryFishOfAGroupReleasesItsPath) {
    _controller->addFish(2);
    // Kind 2 comes in groups of three to seven fish, which share one path and count as one live
    // group.
    const std::vector<OZFishNode*> group = _controller->getAllFish().snapshot();
    // Copied out now, because the path manager may be gone once the fish are caught.
    const PathType path = group.front()->getPathManager()->getPath();
    ASSERT_EQ(OZFishPathManager::getLiveGroupCount(path), 1);
    for (OZFishNode* fish : group) _controller->catchFish(fish);
    advance(0.05);  // the stopped motions are let go at the end of the frame
    EXPECT_EQ(OZFishPathManager::getLiveGroupCount(path), 0);
    // Long enough for both plays of the catch frames to end and the fish to leave.
    advance(5.0);
    EXPECT_EQ(_controller->getFishCount(), 0);
    EXPECT_EQ(fishOnLayer(), 0u);
}

TEST_F(FishControllerTest, BannerCrossesWithoutBeingCounted) {
    _controller->fishComing();
    ASSERT_EQ(_layer->getChildrenCount(), 1u);
    engine::Node* banner = _layer->getChildren().front();
    EXPECT_EQ(banner->getZOrder(), 130);
    // Starts 200 beyond the right edge at 960, out of sight, at mid height.
    EXPECT_EQ(banner->getPosition(), engine::Vec2(960 + 200, 320));
    EXPECT_FLOAT_EQ(banner->getScale(), 1.5f);
    EXPECT_EQ(_controller->getFishCount(), 0);
    EXPECT_TRUE(_controller->getAllFish().empty());
    // Runs frames without ticks, so no fish can spawn and an empty layer means that the banner has
    // gone.
    advance(30.0);
    EXPECT_EQ(_layer->getChildrenCount(), 0u) << "it crossed and was removed";
    EXPECT_EQ(_controller->getFishCount(), 0) << "its removal is not a fish leaving";
}

// States of the cycle as the owner sees them.
std::string stateOf(const OZFishController& c) {
    // Tested first, so a running pass is reported as such whatever the elapsed time says.
    if (c.isFormationActive()) return c.getFormationPasses() == 1 ? "first pass" : "second pass";
    // The period is over but no pass has begun: the controller is waiting for the last fish to
    // leave.
    if (c.getElapsed() > c.getPeriod()) return "clearing";
    return "spawning " + std::to_string(static_cast<int>(c.getPeriod()));
}

TEST_F(FishControllerTest, CycleRunsItsStatesWithGrowingPeriods) {
    std::vector<std::string> states{stateOf(*_controller)};
    std::vector<std::string> files;
    std::vector<std::string> expectedFiles;
    bool bannerSeen = false;
    int countAtBanner = 0;
    bool bannerOnTime = true;
    bool onlyFormationAtPassStart = true;
    // The three periods alone take 1350 s. The rest leaves room for clearing, the passes and the
    // return to the first period.
    run(1700.0, [&] {
        const std::string state = stateOf(*_controller);
        if (!bannerSeen && _controller->isBannerShown()) {
            bannerSeen = true;
            countAtBanner = _controller->getFishCount();
            // Measured on the first frame that shows the banner. With ticks of 0.05 s the lead is
            // at most one tick below 10, so the lower bound leaves slack for rounding.
            const float lead = _controller->getPeriod() - _controller->getElapsed();
            bannerOnTime = lead > 9.9f && lead <= 10.0f;
        }
        // Rearms the check for the banner of the next cycle.
        if (!_controller->isBannerShown()) bannerSeen = false;
        // Below this line the code runs only on a change of state, so each entry in the list is a
        // transition.
        if (state == states.back()) return;
        if (state == "first pass") {
            files.push_back(_controller->getFormationFile());
            // Reseeded with the clock of the tick that started the pass.
            expectedFiles.push_back(OZFishController::formationFileName(
                firstDrawAfterSeed(static_cast<long>(_tickClock)) % 4 + 1));
            for (OZFishNode* fish : _controller->getAllFish()) {
                onlyFormationAtPassStart = onlyFormationAtPassStart && fish->isQueue();
            }
        }
        if (state == "second pass") {
            EXPECT_EQ(_controller->getFormationFile(), files.back()) << "the same file twice";
            EXPECT_TRUE(_controller->isReversePass());
        }
        states.push_back(state);
    });
    // The period grows by 150 s per cycle and returns to 300 after 600. Each cycle passes through
    // clearing and both passes in this order.
    const std::vector<std::string> expected = {
        "spawning 300", "clearing",    "first pass",  "second pass",  "spawning 450",
        "clearing",     "first pass",  "second pass", "spawning 600", "clearing",
        "first pass",   "second pass", "spawning 300"};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(files, expectedFiles) << "each cycle draws its file afresh";
    EXPECT_TRUE(bannerOnTime) << "shown 10 s before the period ends";
    EXPECT_GT(countAtBanner, 0) << "fish still swim when it shows";
    EXPECT_TRUE(onlyFormationAtPassStart) << "no formation before the last fish left";
}

// Points the file search at a scratch folder, where a test places the formation files it wants and
// leaves out the rest.
class FormationFilesTest : public FishControllerTest {
  protected:
    void SetUp() override {
        // Must run before the search paths are replaced, because it loads the fish sheets through
        // them.
        FishControllerTest::SetUp();
        _dir = coral::test::makeScratchDir("formations");
        _savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        // The scratch folder becomes the sole search path, so a file that was not put there counts
        // as missing.
        engine::FileUtils::getInstance().setSearchPaths({_dir});
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(_savedPaths);
        FishControllerTest::TearDown();
    }
    void put(int n, const std::string& fixture) {
        // Copying onto an existing file throws, so a test may fill each number once.
        std::filesystem::copy_file(coral::test::fixturePath("formations/" + fixture),
                                   _dir + "/" + OZFishController::formationFileName(n));
    }
    // Past the period with an empty sea: the next ticks run the passes.
    void startFormation() {
        // One tick of 400 s overshoots the first period of 300 s. It is the first tick, so no
        // group is due and the sea stays empty.
        _controller->addFishGroup(400.0f);
        _controller->addFishGroup(0.05f);
    }

    std::string _dir;
    std::vector<std::string> _savedPaths;
};

// Only the third file is usable, so the outcome is the same whichever number is drawn first.
TEST_F(FormationFilesTest, UnusableFilesFallBackToOneThatLaysOutFish) {
    put(1, "empty.plist");
    put(2, "broken.plist");
    put(3, "twoStages.plist");  // groupPath4.plist is missing
    engine::ScopedLogCapture log;
    startFormation();
    ASSERT_TRUE(_controller->isFormationActive());
    EXPECT_EQ(_controller->getFormationFile(), "groupPath3.plist");
    ASSERT_EQ(_controller->getFishCount(), 4);
    for (OZFishNode* fish : _controller->getAllFish()) {
        EXPECT_TRUE(fish->isQueue());
        EXPECT_GE(fish->getPositionX(), 960.0f) << "at or beyond the right edge";
        EXPECT_EQ(fish->getPathManager(), nullptr);
    }
    EXPECT_EQ(_controller->getAllFish()[0]->kind, 1);
    EXPECT_EQ(_controller->getAllFish()[3]->kind, 4);

    // No tick runs here, so the switch to the reverse pass comes from the last fish leaving. The
    // next tick then lays out the second pass.
    advance(60.0);
    EXPECT_EQ(_controller->getFishCount(), 0);
    EXPECT_TRUE(_controller->isReversePass());
    _controller->addFishGroup(0.05f);
    EXPECT_EQ(_controller->getFormationPasses(), 2);
    EXPECT_EQ(_controller->getFormationFile(), "groupPath3.plist") << "the reverse pass reuses it";
    for (OZFishNode* fish : _controller->getAllFish()) {
        EXPECT_LE(fish->getPositionX(), 0.0f) << "beyond the left edge";
    }
    advance(60.0);
    // Again without a tick: the last fish of the second pass ends the formation and starts the
    // longer period.
    EXPECT_FALSE(_controller->isFormationActive());
    EXPECT_FLOAT_EQ(_controller->getPeriod(), 450.0f);
    // Whichever file was drawn first, every unusable one on the way was named.
    for (const std::string& line : log.lines()) {
        // Checks just the lines about files without fish. The usable third file must not be among
        // them.
        if (line.find("lays out no fish") != std::string::npos) {
            EXPECT_TRUE(line.find("groupPath1") != std::string::npos ||
                        line.find("groupPath2") != std::string::npos ||
                        line.find("groupPath4") != std::string::npos)
                << line;
        }
    }
}

// Both passes are skipped in turn. The first is over when startFormation returns, and the next
// tick skips the second and begins the new period of 450 s.
TEST_F(FormationFilesTest, NoUsableFileEndsThePassesInsteadOfWaitingForever) {
    put(1, "empty.plist");
    put(2, "broken.plist");
    put(3, "empty.plist");
    engine::ScopedLogCapture log;
    startFormation();
    EXPECT_EQ(_controller->getFishCount(), 0);
    EXPECT_TRUE(_controller->isReversePass());
    _controller->addFishGroup(0.05f);
    EXPECT_FALSE(_controller->isFormationActive()) << "the cycle moved on";
    EXPECT_FLOAT_EQ(_controller->getPeriod(), 450.0f);
    EXPECT_FLOAT_EQ(_controller->getElapsed(), 0.0f);
    // A broken and a missing file are both named, which shows that the search goes on past
    // unusable files.
    EXPECT_TRUE(log.contains("groupPath2.plist"));
    EXPECT_TRUE(log.contains("groupPath4.plist"));
    EXPECT_TRUE(log.contains("the pass is skipped"));
}

TEST_F(FishControllerTest, EscapeAllFishAddsTwoToEverySwimmingFish) {
    _controller->addFish(9);
    _controller->addFish(3);
    std::vector<float> before;
    for (OZFishNode* fish : _controller->getAllFish())
        before.push_back(fish->getPathSpeed()->getSpeed());
    // Catching takes the path motion away, so escapeAllFish meets a fish whose getPathSpeed is
    // null and must pass over it.
    _controller->catchFish(_controller->getAllFish().back());  // has no motion now
    _controller->escapeAllFish();
    const auto all = _controller->getAllFish().snapshot();
    // Leaves out the last fish, the caught one. Adding to i avoids subtracting from an unsigned
    // size.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        EXPECT_FLOAT_EQ(all[i]->getPathSpeed()->getSpeed(), before[i] + 2.0f);
    }
    EXPECT_EQ(all.back()->getPathSpeed(), nullptr);
}

}  // namespace
