/*
 * Drives a ScrollView through its own calls and through touches handed to the director's
 * dispatcher, then checks where the container ends up. With content larger than the view, offsets
 * in range are zero or negative, because the container slides left and down beneath a fixed
 * window. Tests of animation or touch use a running view from the fixture and move time on by
 * calling mainLoop with fixed steps, while tests of plain arithmetic hold a loose view in a
 * RefPtr. A recorder owned by the fixture keeps the offsets the delegate was told about.
 */
#include "engine/ScrollView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/LayerColor.h"
#include "engine/SDLRenderer.h"
#include "engine/TouchDispatcher.h"

namespace {

using engine::RefPtr;
using engine::ScrollView;
using engine::ScrollViewDirection;
using engine::Size;
using engine::TouchPoint;
using engine::Vec2;

class OffsetRecorder : public engine::Ref, public engine::ScrollViewDelegate {
  public:
    void scrollViewDidScroll(ScrollView* view) override {
        // The offset is read back from the view during the callback, so the last entry shows where
        // the content stood when the delegate was last told.
        seen.push_back(view->getContentOffset());
    }
    std::vector<Vec2> seen;
};

class ScrollViewTest : public coral::test::SceneGraphTest {
  protected:
    /// A running 100 × 100 view at (10, 10) over a 300 × 400 container.
    ScrollView* addView(ScrollViewDirection direction) {
        // Each call runs a new scene with its own view, so a test that loops over cases starts
        // each one at offset zero. The scene holds the view, and callers use the raw pointer only
        // while that scene runs.
        engine::Scene* scene = runNewScene();
        ScrollView* view = ScrollView::create(Size(100, 100));
        view->setContentSize(Size(300, 400));
        view->setDirection(direction);
        // Off here so that offsets stay in range; the spring-back test turns it on for itself.
        view->setBounceable(false);
        view->setPosition(10, 10);
        view->setDelegate(&recorder);
        scene->addChild(view);
        return view;
    }

    void touch(engine::TouchPhase phase, Vec2 point) {
        // The id is 0 in each phase, which is what ties a Began, its Moves and its end together as
        // one finger.
        director().getTouchDispatcher()->handleTouches(phase, {TouchPoint{0, point}});
    }

    OffsetRecorder recorder;
};

TEST_F(ScrollViewTest, OffsetIsClampedToTheContentRangeWithoutBounce) {
    RefPtr<ScrollView> view = ScrollView::create(Size(100, 100));
    view->setContentSize(Size(300, 400));
    // The lower limit is view size minus content size on each axis: 100 - 300 = -200 and 100 - 400
    // = -300.
    EXPECT_EQ(view->minContainerOffset(), Vec2(-200, -300));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));

    const struct {
        Vec2 asked;
        Vec2 withoutBounce;
    } cases[] = {
        {Vec2(-50, -120), Vec2(-50, -120)},
        {Vec2(20, 5), Vec2(0, 0)},
        {Vec2(-500, -999), Vec2(-200, -300)},
    };
    for (const auto& c : cases) {
        // The previous pass left bouncing on, and the limit applies when an offset is set, so this
        // must come before setContentOffset.
        view->setBounceable(false);
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.withoutBounce);
        view->setBounceable(true);
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.asked) << "bounce allows overshoot";
    }
}

TEST_F(ScrollViewTest, ShortContentRestsAtTheTopOfTheView) {
    RefPtr<ScrollView> view = ScrollView::create(Size(100, 100));
    view->setBounceable(false);
    view->setContentSize(Size(100, 40));
    // Asking for the far end, as a list does to show its first row.
    view->setContentOffset(Vec2(0, -40));
    // The content is 60 shorter than the view, so the lower limit is 100 - 40 = +60 and the
    // requested -40 is raised to it. The content's top edge is then at 60 + 40 = 100, level with
    // the top of the view.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 60));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    RefPtr<ScrollView> view = ScrollView::create(Size(100, 100));
    engine::Node* card = engine::Node::create();
    view->addChild(card, 3, 77);
    // The parent is the container and not the view, so the card moves when the container does.
    // Code that walks up from a child meets the container first.
    EXPECT_EQ(card->getParent(), view->getContainer());
    EXPECT_EQ(view->getContainer()->getChildByTag(77), card);
    EXPECT_EQ(view->getContentSize(), view->getContainer()->getContentSize());
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesLinearlyOverItsDuration) {
    ScrollView* view = addView(ScrollViewDirection::Horizontal);
    view->setContentOffsetInDuration(Vec2(-100, 0), 0.5f);
    EXPECT_TRUE(view->isAnimatingContentOffset());
    // Five steps of 0.05 s make 0.25 s, half of the duration, so a linear move has covered 50 of
    // its 100. The tolerance absorbs rounding in the summed steps.
    for (int i = 0; i < 5; ++i) director().mainLoop(0.05f);
    EXPECT_NEAR(view->getContentOffset().x, -50, 0.01);
    for (int i = 0; i < 5; ++i) director().mainLoop(0.05f);
    EXPECT_NEAR(view->getContentOffset().x, -100, 0.01);
    EXPECT_FALSE(view->isAnimatingContentOffset());
    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_NEAR(recorder.seen.back().x, -100, 0.01) << "the delegate hears every step";
}

TEST_F(ScrollViewTest, AnimatedTargetIsClampedWithoutBounce) {
    ScrollView* view = addView(ScrollViewDirection::Horizontal);
    view->setContentOffsetInDuration(Vec2(-1000, 0), 0.2f);
    // These steps add up to 0.5 s, well past the 0.2 s asked for, so the move has ended. The exact
    // comparison below needs it to finish on the limit itself, not just near it.
    for (int i = 0; i < 10; ++i) director().mainLoop(0.05f);
    EXPECT_EQ(view->getContentOffset(), Vec2(-200, 0));
}

TEST_F(ScrollViewTest, StoppingAnAnimationLeavesTheContentWhereItIs) {
    ScrollView* view = addView(ScrollViewDirection::Horizontal);
    view->setContentOffsetInDuration(Vec2(-100, 0), 1.0f);
    // Only 0.2 s of the 1 s move has run, so the content must be strictly between start and target
    // when it is stopped.
    for (int i = 0; i < 4; ++i) director().mainLoop(0.05f);
    view->stopAnimatedContentOffset();
    const Vec2 stopped = view->getContentOffset();
    EXPECT_LT(stopped.x, 0);
    EXPECT_GT(stopped.x, -100);
    // Another full second would carry a move that was still running to its target, so an unchanged
    // offset shows that it really ended.
    for (int i = 0; i < 20; ++i) director().mainLoop(0.05f);
    EXPECT_EQ(view->getContentOffset(), stopped);
    EXPECT_FALSE(view->isAnimatingContentOffset());
}

TEST_F(ScrollViewTest, DragScrollsAlongItsDirectionOnly) {
    const struct {
        ScrollViewDirection direction;
        Vec2 afterDrag;
    } cases[] = {
        {ScrollViewDirection::Horizontal, Vec2(-30, 0)},
        {ScrollViewDirection::Vertical, Vec2(0, -20)},
        {ScrollViewDirection::Both, Vec2(-30, -20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        ScrollView* view = addView(c.direction);
        // The view covers 10..110 on both axes, so this point is inside it and the view takes the
        // touch.
        touch(engine::TouchPhase::Began, Vec2(60, 60));
        EXPECT_TRUE(view->isDragging());
        touch(engine::TouchPhase::Moved, Vec2(45, 50));
        // The two moves add up to (30 - 60, 40 - 60) = (-30, -20). The view's direction drops the
        // axis it does not scroll, which gives the expected offsets in the table.
        touch(engine::TouchPhase::Moved, Vec2(30, 40));
        EXPECT_EQ(view->getContentOffset(), c.afterDrag);
        touch(engine::TouchPhase::Ended, Vec2(30, 40));
        EXPECT_FALSE(view->isDragging());
        // Released while moving, the content glides on, within range.
        for (int i = 0; i < 120; ++i) director().mainLoop(1.0f / 60);
        EXPECT_FALSE(view->isAnimatingContentOffset());
        const Vec2 rest = view->getContentOffset();
        // How far the glide goes is left open. It may only carry on the way the drag went, towards
        // smaller offsets, and must stop at the lower limits.
        EXPECT_LE(rest.x, c.afterDrag.x);
        EXPECT_LE(rest.y, c.afterDrag.y);
        EXPECT_GE(rest.x, -200);
        EXPECT_GE(rest.y, -300);
    }
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrWithTouchOffDoNotScroll) {
    ScrollView* view = addView(ScrollViewDirection::Both);
    touch(engine::TouchPhase::Began, Vec2(200, 60));  // right of the view
    touch(engine::TouchPhase::Moved, Vec2(150, 30));
    touch(engine::TouchPhase::Ended, Vec2(150, 30));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

    view->setTouchEnabled(false);
    // This point is inside the view, so only the switched-off touch can keep the content still.
    touch(engine::TouchPhase::Began, Vec2(60, 60));
    touch(engine::TouchPhase::Moved, Vec2(30, 30));
    touch(engine::TouchPhase::Ended, Vec2(30, 30));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(ScrollViewTest, BouncingViewSpringsBackIntoRangeAfterRelease) {
    ScrollView* view = addView(ScrollViewDirection::Horizontal);
    view->setBounceable(true);
    touch(engine::TouchPhase::Began, Vec2(20, 60));
    touch(engine::TouchPhase::Moved, Vec2(60, 60));  // drags past the left end
    // The finger moved 40 to the right from offset 0, already the upper limit. With bouncing on,
    // the content follows it by the full 40.
    EXPECT_EQ(view->getContentOffset(), Vec2(40, 0));
    // A cancelled touch must release the content just as an ended one does, or it would stay out
    // of range.
    touch(engine::TouchPhase::Cancelled, Vec2(60, 60));
    for (int i = 0; i < 30; ++i) director().mainLoop(1.0f / 60);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ContentIsClippedToTheViewRectangle) {
    constexpr int kSide = 200;
    std::unique_ptr<engine::SDLRenderer> renderer =
        engine::SDLRenderer::createOffscreen(kSide, kSide);
    ASSERT_TRUE(renderer);
    RefPtr<ScrollView> view = ScrollView::create(Size(100, 60));
    view->setPosition(30, 40);
    // White content far larger than the view, scrolled part-way.
    view->addChild(engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, 400, 400));
    view->setContentSize(Size(400, 400));
    // Relative to the view the content now spans x -50..350 and y -70..330. It covers the whole
    // window and sticks out on each side, so a missing clip would show on any edge.
    view->setContentOffset(Vec2(-50, -70));

    renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
    engine::DrawContext context;
    context.renderer = renderer.get();
    // Maps scene y, which grows upwards, to output rows as 200 - y. The view's bottom edge at 40
    // lands on row 160 and its top edge at 100 on row 100.
    context.transform = engine::AffineTransform{1, 0, 0, -1, 0, float(kSide)};
    view->visit(context);
    renderer->endFrame();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer->readPixels(engine::Rect(0, 0, kSide, kSide), rgba));

    // The view covers x 30..130 and, in output rows (y down), 100..160.
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x >= 30 && x < 130 && y >= 100 && y < 160;
            // Four bytes per pixel with red first. The picture is only black and white, so one
            // channel tells them apart.
            const uint8_t red = rgba[(size_t(y) * kSide + x) * 4];
            if (inside != (red > 128)) {
                // FAIL leaves the test at the first wrong pixel, so a shifted clip gives one
                // message and not thousands.
                FAIL() << "pixel (" << x << ", " << y << ") is " << int(red)
                       << (inside ? ", expected content" : ", expected untouched");
            }
        }
    }
}

}  // namespace

namespace {

// Counts what it hears; claims and swallows every touch it is offered.
class Listener : public engine::Ref,
                 public engine::TargetedTouchDelegate,
                 public engine::StandardTouchDelegate {
  public:
    bool onTouchBegan(engine::Touch*) override {
        ++targetedBegan;
        // Claiming the touch and being registered as swallowing are both needed to keep it from
        // the delegates that come later.
        return true;
    }
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override {
        // Adds the number of touches, not the number of calls.
        standardBegan += static_cast<int>(touches.size());
    }
    int targetedBegan = 0;
    int standardBegan = 0;
};

TEST_F(ScrollViewTest, AWheelScrollDragsTheViewAndNothingElseHearsIt) {
    ScrollView* view = addView(ScrollViewDirection::Vertical);
    Listener button;  // as a button over the list, ahead of it, would
    Listener sea;     // as a play area that fires at any touch
    engine::TouchDispatcher* touches = director().getTouchDispatcher();
    touches->addTargetedDelegate(&button, -1000, true);
    touches->addStandardDelegate(&sea);
    // This is the lower limit for 400 of content in a view of 100, which leaves room to scroll up.
    view->setContentOffset(Vec2(0, -300));  // the list's top row shown

    const auto scroll = [&](engine::TouchPhase phase, Vec2 point) {
        // The reserved id is what sets wheel scrolling apart from a finger; the phases and points
        // have the same form.
        touches->handleTouches(phase, {TouchPoint{engine::kScrollTouchId, point}});
    };
    scroll(engine::TouchPhase::Began, Vec2(60, 60));
    scroll(engine::TouchPhase::Moved, Vec2(40, 80));
    scroll(engine::TouchPhase::Moved, Vec2(20, 100));
    scroll(engine::TouchPhase::Ended, Vec2(20, 100));
    // As a drag up by 40: vertical only.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -260));
    EXPECT_EQ(button.targetedBegan, 0);
    EXPECT_EQ(sea.standardBegan, 0);

    // A finger's touch still reaches both, ahead of the view.
    touch(engine::TouchPhase::Began, Vec2(60, 60));
    touch(engine::TouchPhase::Ended, Vec2(60, 60));
    EXPECT_EQ(button.targetedBegan, 1);
    EXPECT_EQ(sea.standardBegan, 0) << "the button swallowed it";
    // Both listeners are locals, so they must leave the dispatcher before the test returns and
    // they are destroyed.
    touches->removeTargetedDelegate(&button);
    touches->removeStandardDelegate(&sea);
}

}  // namespace
