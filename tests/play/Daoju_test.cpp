/*
 * Exercises the item bar: dragging an item from its button, releasing it over the sea, and the
 * timed catches that follow. The fixture drives a headless shell in 0.05 s frames and keeps its
 * own clock, which the recording delegate reads to stamp the calls it gets from the controller.
 * build() has to run before anything else touches the shell, the view or the delegate, and item
 * counts that the bar should show from the start are set before it. Counts and the input block
 * live in the shared DataEnvironment, so the tests read the effect of a drag there as well as in
 * the recorded calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/HeadlessShell.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "fish/FishTestSupport.h"
#include "play/CombatTestSupport.h"
#include "play/OZDaojuController.h"

using coral::test::CombatTest;
using coral::test::displaysFrame;

namespace {

// Away from the origin, so that a mix-up between window coordinates and the bar's own coordinates
// shows in the expected positions.
constexpr engine::Vec2 kBar{690, 30};

/// Notes every catch the items ask for, with the time it came, and the
/// items' starts and ends, each with the item the controller names.
class RecordingOwner : public engine::Ref, public OZDaojuControllerDelegate {
  public:
    // One record serves both kinds of catch: rect is filled for lightning and ice, point for a
    // magic net, and the other one keeps its default value.
    struct Call {
        double at;
        MagicType type;  // 2 for a magic net
        engine::Rect rect;
        engine::Vec2 point;
    };
    void catchFishByMagic(const engine::Rect& rect, MagicType type) override {
        // The clock is read at the moment of the call, so it must point at the fixture's time
        // before the first item is used; build() sees to that.
        calls.push_back({*clock, type, rect, {}});
        note("catch", type);
    }
    void catchFishByNet(const engine::Vec2& point) override {
        calls.push_back({*clock, kMagicNet, {}, point});
        note("catch", kMagicNet);
    }
    void magicItemStarted(MagicType type) override { note("start", type); }
    void magicItemFinished(MagicType type) override { note("finish", type); }

    /// "<what> <type> #<item> @<tenths of a second>".
    void note(const char* what, MagicType type) {
        // The item number is asked for during the callback, because the controller names a running
        // item only then; without a controller it reads -1. Times are rounded to tenths, so 0.5 s
        // is logged as @5 and small sums of error in the clock do not change the text.
        log.push_back(std::string(what) + " " + std::to_string(type) + " #" +
                      std::to_string(items ? items->getRunningItem() : -1) + " @" +
                      std::to_string(std::lround(*clock * 10)));
    }
    const double* clock = nullptr;
    const OZDaojuController* items = nullptr;
    std::vector<Call> calls;
    std::vector<std::string> log;
};

class DaojuTest : public CombatTest {
  protected:
    void build(float s = 1.0f) {
        // The scale is stored before the controller is made, because the view is laid out with it.
        // The delegate and its clock are wired before any frame runs, and the closing step(0)
        // gives the new view one frame.
        DataEnvironment::sharedData()->setScaleX(s);
        shell = std::make_unique<engine::HeadlessShell>(engine::Size(960, 640));
        items = engine::makeRef<OZDaojuController>();
        owner.clock = &now;
        owner.items = items.get();
        items->setDelegate(&owner);
        view = items->getView();
        view->setPosition(kBar);
        layer->addChild(view, 206);
        step(0);
    }
    void step(double seconds) {
        // Time is cut into whole 0.05 s frames by rounding: 0.45 s is 9 frames, 1.85 s is 37. Less
        // than half a frame rounds to none, and then a single frame of zero length runs so that
        // pending work still happens.
        const long frames = std::lround(seconds / 0.05);
        for (long i = 0; i < frames; ++i) {
            now += 0.05;  // the time at the end of the frame
            shell->step(0.05f);
        }
        if (frames == 0) shell->step(0);
    }
    /// A point on a button, in window coordinates.
    engine::Vec2 onButton(MagicType type) const { return view->getMagicIconPostion(type); }
    int count(MagicType type) const {
        return DataEnvironment::sharedData()->getCurMagicCount(type);
    }
    bool blocked() const { return DataEnvironment::sharedData()->isNotTouchMainLayer(); }
    /// The digit frames a count layer shows, left to right, with their x.
    std::vector<std::pair<std::string, float>> countDigits(MagicType type) const {
        std::vector<std::pair<std::string, float>> out;
        // Frames are recognised by trying the ten digit pictures on each child. A child that
        // matches none is left out, so a wrong picture shows up as a shorter list.
        for (engine::Node* digit : view->getCountLayer(type)->getChildren()) {
            for (int d = 0; d <= 9; ++d) {
                if (displaysFrame(digit, OZDaojuView::digitFrameName(d))) {
                    out.emplace_back(OZDaojuView::digitFrameName(d), digit->getPositionX());
                }
            }
        }
        return out;
    }
    /// Drags an item from its button to `to` and lets go there.
    void dragAndRelease(MagicType type, engine::Vec2 to) {
        // One finger id is used throughout, since the three calls have to belong to the same
        // touch. The button press starts the drag and the place of release decides whether the
        // item is used.
        shell->touchBegan(1, onButton(type));
        shell->touchMoved(1, to);
        shell->touchEnded(1, to);
    }

    std::unique_ptr<engine::HeadlessShell> shell;
    engine::RefPtr<OZDaojuController> items;
    // A plain pointer to the controller's view; items and the play layer are what hold on to it.
    OZDaojuView* view = nullptr;
    RecordingOwner owner;
    double now = 0;
};

using Digits = std::vector<std::pair<std::string, float>>;

}  // namespace

TEST_F(DaojuTest, TheBarShowsThreeButtonsWithTheirCountsAtTheTopRightCorners) {
    // Set before build() so that the first drawing of the bar already has a two-digit count.
    DataEnvironment::sharedData()->setCurMagicCount(12, kMagicNet);
    build(1.5f);
    const char* frames[] = {"btn_magic_elect.png", "btn_magic_net.png", "btn_magic_ice.png"};
    for (MagicType type = 1; type <= 3; ++type) {
        engine::Sprite* button = view->getButton(type);
        EXPECT_TRUE(displaysFrame(button, frames[type - 1]));
        EXPECT_EQ(button->getPosition(), engine::Vec2(85 * 1.5f * (type - 1), 0));
        EXPECT_FLOAT_EQ(button->getScale(), 1.5f);
        // The frames are 68 × 62. The count's last digit sits at the corner:
        // "12" starts one digit step (14) to its left.
        const float lead = type == kMagicNet ? 14.0f : 0.0f;
        // Worked for the net at scale 1.5: x is 127.5 + 51 - 10.5 - 14 = 154 and y is 46.5 - 10.5
        // = 36. The inset of 7 grows with the scale to 10.5, but the digit step stays 14.
        EXPECT_EQ(
            view->getCountLayer(type)->getPosition(),
            engine::Vec2(button->getPositionX() + 1.5f * 34 - 10.5f - lead, 1.5f * 31 - 10.5f));
        EXPECT_EQ(onButton(type), button->getPosition() + kBar);
    }
    EXPECT_EQ(countDigits(kMagicLightning), (Digits{{"0003.png", 0}}));
    EXPECT_EQ(countDigits(kMagicNet), (Digits{{"0001.png", 0}, {"0002.png", 14}}));
    EXPECT_FLOAT_EQ(view->getCountLayer(kMagicNet)->getChildren().front()->getScale(), 1.2f);
    // A type without a button yields the bar's own position, not an error.
    EXPECT_EQ(view->getMagicIconPostion(7), kBar);
}

TEST_F(DaojuTest, AButtonWithNoItemsStartsNoDrag) {
    DataEnvironment::sharedData()->setCurMagicCount(0, kMagicIce);
    build();
    EXPECT_EQ(countDigits(kMagicIce), (Digits{{"0000.png", 0}}));
    shell->touchBegan(1, onButton(kMagicIce));
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(blocked());
    EXPECT_EQ(view->getRing(), nullptr);
    // The release is over the sea, where a real drag would have used the item; the second that
    // follows leaves time for a late catch to appear.
    shell->touchEnded(1, {500, 400});
    step(1);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(DaojuTest, NoDragStartsWhilePlayInputIsBlocked) {
    build();
    DataEnvironment::sharedData()->setNotTouchMainLayer(true);
    shell->touchBegan(1, onButton(kMagicLightning));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(DaojuTest, ADragShowsTheRingBlocksPlayAndLettingGoOverTheBarUsesNothing) {
    build();
    shell->touchBegan(1, onButton(kMagicNet));
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(view->getSelected(), kMagicNet);
    EXPECT_TRUE(blocked());
    EXPECT_TRUE(displaysFrame(view->getButton(kMagicNet), "btn_magic_net_tap.png"));
    ASSERT_NE(view->getRing(), nullptr);
    EXPECT_TRUE(displaysFrame(view->getRing(), "magic_ring.png"));
    // The ring is a child of the bar, so its position is the touch point minus the bar's origin.
    EXPECT_EQ(view->getRing()->getPosition(), onButton(kMagicNet) - kBar);

    shell->touchMoved(1, {600, 80});
    EXPECT_EQ(view->getRing()->getPosition(), engine::Vec2(600, 80) - kBar);
    // 61 above the bar's origin is still below the top of the buttons (62).
    shell->touchEnded(1, {600, 91});
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->getRing(), nullptr);
    EXPECT_TRUE(displaysFrame(view->getButton(kMagicNet), "btn_magic_net.png"));
    // The block is checked after some frames, not straight after the release, so a lift that comes
    // with a delay is accepted.
    step(2);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(count(kMagicNet), 3);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(DaojuTest, ACancelledDragUsesNothingAndLiftsOnlyItsOwnBlock) {
    build();
    shell->touchBegan(1, onButton(kMagicIce));
    shell->touchCancelled(1, {500, 400});
    step(0.05);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->getRing(), nullptr);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(count(kMagicIce), 3);

    // A block set elsewhere (a laser shot) outlives a cancelled touch.
    DataEnvironment::sharedData()->setNotTouchMainLayer(true);
    // This touch lands on no button, so no drag begins and its cancel has no block of its own to
    // lift.
    shell->touchBegan(2, {500, 400});
    shell->touchCancelled(2, {500, 400});
    step(0.05);
    EXPECT_TRUE(blocked());
}

TEST_F(DaojuTest, LightningStrikesThreeTimesHalfASecondApartAndEachCatchesHalfASecondLater) {
    build(1.2f);
    const engine::Vec2 p{480, 400};
    dragAndRelease(kMagicLightning, p);
    EXPECT_EQ(count(kMagicLightning), 2);
    EXPECT_EQ(countDigits(kMagicLightning), (Digits{{"0002.png", 0}}));
    EXPECT_TRUE(blocked()) << "until the play scene handles the first catch";
    // Strikes are told from other children by their y, which equals that of the release point; the
    // result keeps child order, so the first strike comes first.
    auto strikes = [this] {
        std::vector<float> xs;
        for (engine::Node* child : layer->getChildren()) {
            if (child != view && child->getPositionY() == 400) xs.push_back(child->getPositionX());
        }
        return xs;
    };
    EXPECT_EQ(strikes(), (std::vector<float>{480, 300, 660})) << "on the play layer";

    step(1.5);
    ASSERT_EQ(owner.calls.size(), 3u);
    // The side strikes are one frame width away: 150 × 1.2 = 180, first to the left, then to the
    // right.
    const float xs[] = {480, 480 - 180, 480 + 180};
    for (int i = 0; i < 3; ++i) {
        const RecordingOwner::Call& call = owner.calls[i];
        // Strike i starts at 0.5 × i and catches half a second later, giving 0.5, 1.0 and 1.5 s.
        EXPECT_NEAR(call.at, 0.5 * i + 0.5, 1e-6);
        EXPECT_EQ(call.type, kMagicLightning);
        // Each strike's box: its 150 × 260 frame at scale 1.2 around its place.
        EXPECT_NEAR(call.rect.getMidX(), xs[i], 1e-3);
        EXPECT_NEAR(call.rect.getMidY(), 400, 1e-3);
        EXPECT_NEAR(call.rect.size.width, 180, 1e-3);
        EXPECT_NEAR(call.rect.size.height, 312, 1e-3);
    }
    // The last strike goes after its six frames.
    EXPECT_EQ(strikes(), std::vector<float>{660});
    step(0.1);
    EXPECT_TRUE(strikes().empty());
}

TEST_F(DaojuTest, AMagicNetThrowsThreeNetsInALineAtHalfSecondSteps) {
    build(1.2f);
    dragAndRelease(kMagicNet, {480, 400});
    EXPECT_EQ(count(kMagicNet), 2);
    step(1.5);
    ASSERT_EQ(owner.calls.size(), 3u);
    // The same offset of 180 as the lightning at this scale, but along y: the middle first, then
    // below, then above.
    const float ys[] = {400, 400 - 180, 400 + 180};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(owner.calls[i].at, 0.5 * i + 0.5, 1e-6);
        EXPECT_EQ(owner.calls[i].type, kMagicNet);
        EXPECT_NEAR(owner.calls[i].point.x, 480, 1e-3);
        EXPECT_NEAR(owner.calls[i].point.y, ys[i], 1e-3);
    }
}

TEST_F(DaojuTest, IceDropsFiveBlocksInAPlusThatAllCatchAfterHalfASecond) {
    build();
    dragAndRelease(kMagicIce, {480, 400});
    EXPECT_EQ(count(kMagicIce), 2);
    // Nine frames bring the clock just short of the catch, and the tenth reaches 0.5 s.
    step(0.45);
    EXPECT_TRUE(owner.calls.empty());
    step(0.05);
    ASSERT_EQ(owner.calls.size(), 5u);
    // Neighbouring centres are 150 apart, which is also the block width at scale 1, so the blocks
    // meet edge to edge: the middle one ends at 555, where the right one begins.
    const engine::Vec2 centres[] = {{480, 400}, {480, 250}, {480, 550}, {330, 400}, {630, 400}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(owner.calls[i].type, kMagicIce);
        EXPECT_NEAR(owner.calls[i].rect.getMidX(), centres[i].x, 1e-3);
        EXPECT_NEAR(owner.calls[i].rect.getMidY(), centres[i].y, 1e-3);
        EXPECT_NEAR(owner.calls[i].rect.size.width, 150, 1e-3);
    }
}

TEST_F(DaojuTest, EachItemStartsCatchesAndFinishesUnderItsOwnNumberWhileAnotherRuns) {
    build();
    // The play scene lifts the drag's block on each catch; this owner
    // does not, so the test does.
    dragAndRelease(kMagicLightning, {480, 400});
    step(0.6);
    DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    dragAndRelease(kMagicIce, {480, 300});
    step(0.1);
    DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    dragAndRelease(kMagicNet, {300, 300});
    step(2.0);
    // Start times are 0, 0.6 and 0.7 s. Lightning catches at 5, 10 and 15 tenths, ice at 6 + 5 =
    // 11, the net at 7 + 5 = 12, then 17 and 22. A finish follows the item's last catch in the
    // same frame, and the number after # must stay with its item although the three overlap.
    EXPECT_EQ(owner.log, (std::vector<std::string>{
                             "start 1 #1 @0", "catch 1 #1 @5", "start 3 #2 @6", "start 2 #3 @7",
                             "catch 1 #1 @10", "catch 3 #2 @11", "catch 3 #2 @11", "catch 3 #2 @11",
                             "catch 3 #2 @11", "catch 3 #2 @11", "finish 3 #2 @11",
                             "catch 2 #3 @12", "catch 1 #1 @15", "finish 1 #1 @15",
                             "catch 2 #3 @17", "catch 2 #3 @22", "finish 2 #3 @22"}));
    EXPECT_EQ(items->getRunningItem(), 0) << "outside the items' calls";
}

TEST_F(DaojuTest, AMagicNetWithNobodyToCatchStillLiftsTheBlock) {
    build();
    // With no delegate nobody can lift the block on a catch, so the controller has to do it.
    items->setDelegate(nullptr);
    dragAndRelease(kMagicNet, {480, 400});
    EXPECT_EQ(count(kMagicNet), 2) << "the item is used all the same";
    step(2);
    EXPECT_FALSE(blocked());
}

TEST_F(DaojuTest, EffectFramesAreTheStrikesAndTheIceOnly) {
    build();
    EXPECT_EQ(items->getMagicAniArray(kMagicLightning).size(), 6u);
    EXPECT_EQ(items->getMagicAniArray(kMagicIce).size(), 7u);
    EXPECT_TRUE(items->getMagicAniArray(kMagicNet).empty());
}

TEST_F(DaojuTest, PointsTravelAsTextAndBack) {
    const engine::Vec2 p =
        OZDaojuController::pointFromString(OZDaojuController::pointToString({123.5f, -40.25f}));
    EXPECT_FLOAT_EQ(p.x, 123.5f);
    EXPECT_FLOAT_EQ(p.y, -40.25f);
    // Text that holds no point comes back as the zero vector.
    EXPECT_EQ(OZDaojuController::pointFromString("nonsense"), engine::Vec2());
}

struct BoxCase {
    MagicType kind;
    const char* picture;
    const char* textKey;
};

class TreasureBoxTest : public DaojuTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(TreasureBoxTest, TheBoxOpensFliesToItsButtonAndAddsOneItem) {
    const BoxCase& c = GetParam();
    build();
    // The kind of item is drawn with the generator, so the seed must be set right before the call;
    // any draw in between would change the outcome.
    coral::test::seedWhere([&] { return lrand48() % 3 + 1 == c.kind; });
    items->catchGoldTortoise({300, 400});

    EXPECT_EQ(count(c.kind), 4);
    for (MagicType other = 1; other <= 3; ++other) {
        if (other != c.kind) {
            EXPECT_EQ(count(other), 3);
        }
    }
    EXPECT_EQ(countDigits(c.kind), (Digits{{"0004.png", 0}})) << "redrawn by the notification";
    EXPECT_EQ(effectsPlayed().back(), "bgm_box.mp3");
    OZTopPopup* notice = OZTopPopup::sharedPopup();
    EXPECT_TRUE(notice->isBusy());
    EXPECT_EQ(notice->getTextLabel()->getString(), OZUtils::getLocaleString(c.textKey));

    engine::Sprite* box = nullptr;
    for (engine::Node* child : layer->getChildren()) {
        // The box is found by the place it was asked to appear at, since the controller hands out
        // no pointer to it.
        if (child->getPosition() == engine::Vec2(300, 400))
            box = dynamic_cast<engine::Sprite*>(child);
    }
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(displaysFrame(box, "ob00.png"));
    ASSERT_EQ(box->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(box->getChildren().front()), nullptr);
    // An extra reference keeps the sprite alive after it has left the layer, so its parent can
    // still be read at the end.
    engine::RefPtr<engine::Sprite> held = box;

    // Nine box frames and the item's button, 0.2 s each.
    step(1.85);
    EXPECT_TRUE(displaysFrame(box, c.picture));
    EXPECT_EQ(box->getPosition(), engine::Vec2(300, 400));
    step(0.4);
    step(0.25);
    EXPECT_EQ(box->getParent(), nullptr) << "gone once at its button";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TreasureBoxTest,
                         ::testing::Values(BoxCase{kMagicLightning, "btn_magic_elect.png",
                                                   "GET_MAGIC1"},
                                           BoxCase{kMagicNet, "btn_magic_net.png", "GET_MAGIC3"},
                                           BoxCase{kMagicIce, "btn_magic_ice.png", "GET_MAGIC2"}));

TEST_F(DaojuTest, LongerCountsGrowLeftAndStayOnTheirButton) {
    for (int count : {7, 12, 123}) {
        DataEnvironment::sharedData()->setCurMagicCount(count, kMagicNet);
        // The bar is rebuilt for each count, so no digits or offsets are left over from the
        // shorter number before.
        build();
        view->setMagicNum(kMagicNet);
        engine::Node* counts = view->getCountLayer(kMagicNet);
        float right = 0;
        for (engine::Node* digit : counts->getChildren()) {
            right = std::max(right, digit->getPositionX());
        }
        // The last digit stays where a single digit sits: the corner.
        engine::Sprite* net = view->getButton(kMagicNet);
        // At scale 1 this is 85 + 34 - 7 = 112. For 123 the last digit is at 28 inside the layer,
        // so the layer itself has to sit at 84.
        const float corner = net->getPositionX() + net->getContentSize().width / 2 - 7;
        EXPECT_FLOAT_EQ(counts->getPositionX() + right, corner) << count;
        EXPECT_LT(counts->getPositionX() + right, view->getButton(kMagicIce)->getPositionX())
            << count;
    }
}
