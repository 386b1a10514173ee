/*
 * Drives the fishery selection screen through simulated taps, drags and the back key, and checks
 * paging, locks and scene changes. openSelection opens the scene and returns its view, whose page
 * index and scroll offset are both zero on fishery 1 and go negative towards fishery 4. Locks come
 * from the shared player store, so tests set levels and open fisheries there before tapping a go
 * button. Moves between pages take time, which is why the shell is advanced before an offset is
 * compared.
 */
#include "screens/OZSeeChooseScene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/AppTestSupport.h"
#include "app/OZEvents.h"
#include "app/OZTopPopup.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "screens/MainScene.h"
#include "screens/OZSeeChooseController.h"
#include "screens/OZSeeChooseView.h"
#include "screens/ScreenTestSupport.h"

namespace {

using coral::test::PlayStandIn;
using coral::test::ScreenTest;

class SeeChooseTest : public ScreenTest {
  protected:
    OZSeeChooseView* openSelection() {
        OZSeeChooseScene* scene = open<OZSeeChooseScene>(kSceneTagFisherySelect);
        EXPECT_NE(scene, nullptr);
        return scene ? scene->getController()->getView() : nullptr;
    }
    // Zero on the first page and one page width lower for each page further on, so fishery 3 rests
    // at -2 page widths.
    static float offsetX(OZSeeChooseView* view) {
        return view->getScrollView()->getContentOffset().x;
    }
    static bool leftShown(OZSeeChooseView* view) { return view->getLeftMenu()->isVisible(); }
    static bool rightShown(OZSeeChooseView* view) { return view->getRightMenu()->isVisible(); }
    static engine::MenuItem* arrow(engine::Menu* menu) {
        return dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
    }
    // Advances far enough for the page move to finish, so callers can compare the resting offset
    // or tap something on the new page.
    void tapRight(OZSeeChooseView* view) {
        tap(arrow(view->getRightMenu()));
        shell().advance(0.2f);
    }
    void tapLeft(OZSeeChooseView* view) {
        tap(arrow(view->getLeftMenu()));
        shell().advance(0.2f);
    }
    // A point on the fishery picture, clear of every button.
    engine::Vec2 onPicture() { return {win().width / 2, win().height / 2 + 100 * s()}; }
};

TEST_F(SeeChooseTest, StartsOnFisheryOneWithTheLocksFromThePlayerStore) {
    DataEnvironment::sharedData()->setFisheryOpen(3);
    OZSeeChooseView* view = openSelection();
    ASSERT_NE(view, nullptr);
    const float pw = view->getPageWidth();
    EXPECT_FLOAT_EQ(pw, 560 * s());

    engine::ScrollView* pager = view->getScrollView();
    EXPECT_EQ(pager->getViewSize(), engine::Size(pw, 380 * s()));
    EXPECT_EQ(pager->getPosition(),
              engine::Vec2(win().width / 2 - pw / 2, win().height / 2 - 190 * s()));
    EXPECT_EQ(pager->getContentOffset(), engine::Vec2(0, 0));
    EXPECT_FALSE(pager->isBounceable());
    EXPECT_TRUE(pager->isClippingToBounds());
    EXPECT_EQ(view->getPageIndex(), 0);
    EXPECT_FALSE(leftShown(view));
    EXPECT_TRUE(rightShown(view));

    // Tags in the 3000s mark an open fishery and those in the 6000s a locked one, with the fishery
    // number added. Fishery 1 is open from the start and 3 was opened above, which leaves 2 and 4
    // locked.
    const int tags[] = {3001, 6002, 3003, 6004};
    for (int n = 1; n <= 4; ++n) {
        engine::MenuItem* go = view->getGoItem(n);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->getTag(), tags[n - 1]) << "fishery " << n;
        // Each button sits in the middle of its page. At a scale of 1 the pages are 560 wide, so
        // button 2 is centred 1.5 * 560 = 840 from the pager's left edge.
        EXPECT_NEAR(go->convertToWorldSpace({0, 0}).x + go->getBoundingBox().size.width / 2,
                    pager->getPositionX() + (n - 0.5f) * pw, 1e-3);
    }
    EXPECT_EQ(view->getBackItem()->getPosition(), engine::Vec2(win().width - 160 * s(), 50 * s()));
}

TEST_F(SeeChooseTest, ArrowsPageOneFisheryAtATimeWithinTheFour) {
    OZSeeChooseView* view = openSelection();
    const float pw = view->getPageWidth();
    for (int page = 1; page <= 3; ++page) {
        tapRight(view);
        EXPECT_EQ(view->getPageIndex(), -page);
        EXPECT_FLOAT_EQ(offsetX(view), -page * pw);
        EXPECT_TRUE(leftShown(view));
        // The right arrow goes away on arriving at page 3, the last one.
        EXPECT_EQ(rightShown(view), page < 3);
    }
    // The hidden arrow cannot be tapped; a direct call does not pass the end.
    tap(arrow(view->getRightMenu()));
    view->fawordRight(nullptr);
    shell().advance(0.2f);
    EXPECT_EQ(view->getPageIndex(), -3);
    EXPECT_FLOAT_EQ(offsetX(view), -3 * pw);

    tapLeft(view);
    EXPECT_EQ(view->getPageIndex(), -2);
    EXPECT_FLOAT_EQ(offsetX(view), -2 * pw);
    EXPECT_TRUE(leftShown(view));
    EXPECT_TRUE(rightShown(view));
}

TEST_F(SeeChooseTest, QuickArrowTapsStillRestOnAPage) {
    OZSeeChooseView* view = openSelection();
    tap(arrow(view->getRightMenu()));  // the first move is still running
    tap(arrow(view->getRightMenu()));
    shell().advance(0.5f);
    EXPECT_EQ(view->getPageIndex(), -2);
    EXPECT_FLOAT_EQ(offsetX(view), -2 * view->getPageWidth());
}

// Taps faster than the frames: every tap moves one page, in order, and the
// pager rests on the page they add up to (never past either end).
TEST_F(SeeChooseTest, EveryArrowTapInsideOneFrameCounts) {
    struct Case {
        const char* taps;  // R right, L left, all between the same two frames
        int page;
    };
    // RRRR stops at -3 because the fourth tap has nowhere to go. RRRLL goes to -3 and comes back
    // two, ending at -1.
    for (const Case& c :
         {Case{"RR", -2}, Case{"RRR", -3}, Case{"RRRR", -3}, Case{"RRL", -1}, Case{"RRRLL", -1}}) {
        SCOPED_TRACE(c.taps);
        OZSeeChooseView* view = openSelection();
        ASSERT_NE(view, nullptr);
        for (const char* t = c.taps; *t; ++t) {
            engine::Menu* menu = *t == 'R' ? view->getRightMenu() : view->getLeftMenu();
            // No frame runs between the taps. In RRL the left arrow, hidden on page 0, must
            // therefore already answer once the taps before it have been counted, without waiting
            // for the pager to move.
            shell().tap(windowCentre(arrow(menu)));
        }
        shell().advance(0.5f);
        EXPECT_EQ(view->getPageIndex(), c.page);
        EXPECT_FLOAT_EQ(offsetX(view), c.page * view->getPageWidth());
        EXPECT_EQ(leftShown(view), c.page != 0);
        EXPECT_EQ(rightShown(view), c.page != -3);
    }
}

struct DragCase {
    const char* name;
    engine::Size frame;
    int startPage;
    float pages;  // how far the finger moves, in pages; positive = towards fishery 4
    int endPage;
};

// Runs the selection tests' helpers at the window size of the case, since the scale and with it
// the page width depend on the frame.
class SeeChooseDragTest : public SeeChooseTest, public ::testing::WithParamInterface<DragCase> {
  protected:
    // Replaces the inherited SetUp and starts the game with the frame from the parameter, so the
    // size is fixed before a scene is opened.
    void SetUp() override { startGame(GetParam().frame); }
};

TEST_P(SeeChooseDragTest, ReleaseSnapsToAPage) {
    const DragCase& c = GetParam();
    OZSeeChooseView* view = openSelection();
    const float pw = view->getPageWidth();
    // The arrows bring the pager to the starting page, and the offset is confirmed so that a
    // failure to get there is not mistaken for a wrong snap.
    for (int i = 0; i < c.startPage; ++i) tapRight(view);
    ASSERT_FLOAT_EQ(offsetX(view), -c.startPage * pw);

    const engine::Vec2 from = onPicture();
    // Moving the finger left brings in higher fisheries, hence the subtraction. With pages 560
    // wide, 0.6 pages is 336 to the left, past the halfway point of 280, so the release settles on
    // the next page.
    drag(from, from - engine::Vec2(c.pages * pw, 0));
    shell().advance(1.0f);
    EXPECT_EQ(view->getPageIndex(), -c.endPage);
    EXPECT_NEAR(offsetX(view), -c.endPage * pw, 1e-3);
    EXPECT_EQ(leftShown(view), c.endPage != 0);
    EXPECT_EQ(rightShown(view), c.endPage != 3);
    // Each tapRight above played one click, so any surplus would come from the drag.
    EXPECT_EQ(clicks(), c.startPage) << "a drag plays no click";
}

const engine::Size kSmall{960, 640};
const engine::Size kWide{1280, 720};  // s = 4/3: the page width is not a whole number

INSTANTIATE_TEST_SUITE_P(Cases, SeeChooseDragTest,
                         ::testing::Values(DragCase{"FourTenthsReturns", kSmall, 0, 0.4f, 0},
                                           DragCase{"SixTenthsMovesOn", kSmall, 0, 0.6f, 1},
                                           DragCase{"ExactlyHalfReturns", kSmall, 0, 0.5f, 0},
                                           DragCase{"BackFourTenthsReturns", kSmall, 2, -0.4f, 2},
                                           DragCase{"BackSixTenthsMovesBack", kSmall, 2, -0.6f, 1},
                                           DragCase{"PastTheFirstStopsAtIt", kSmall, 0, -0.8f, 0},
                                           DragCase{"PastTheLastStopsAtIt", kSmall, 3, 0.9f, 3},
                                           DragCase{"TwoPagesInOneDrag", kSmall, 0, 2.3f, 2},
                                           DragCase{"WideSixTenths", kWide, 1, 0.6f, 2},
                                           DragCase{"WideFourTenthsOnLastButOne", kWide, 2, 0.4f,
                                                    2},
                                           DragCase{"WideToTheEnd", kWide, 2, 0.7f, 3}),
                         [](const ::testing::TestParamInfo<DragCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(SeeChooseTest, DragBeyondTheEndsDoesNotBounce) {
    OZSeeChooseView* view = openSelection();
    const engine::Vec2 from = onPicture();
    shell().touchBegan(1, from);
    // The finger moves right on the first page, which would pull the content past its start. The
    // offset is checked before the release, to tell a hard stop from a bounce that has already
    // sprung back.
    shell().touchMoved(1, from + engine::Vec2(200, 0));
    shell().step();
    EXPECT_FLOAT_EQ(offsetX(view), 0.0f) << "held at the first page while the finger is down";
    shell().touchEnded(1, from + engine::Vec2(200, 0));
    shell().advance(0.5f);
    EXPECT_FLOAT_EQ(offsetX(view), 0.0f);
}

TEST_F(SeeChooseTest, LockedFisheryBelowItsLevelOnlyExplains) {
    // Set up before the tap so that an opening event would be caught; the empty list below then
    // shows that none was sent.
    coral::test::EventRecorder events({OZEVENT_OPEN_ISLAND});
    OZSeeChooseView* view = openSelection();
    tapRight(view);
    // One level short of the requirement, the closest value that must still be refused.
    DataEnvironment::sharedData()->setCurLevel(9);  // fishery 2 opens here at 10
    tap(view->getGoItem(2));

    OZTopPopup* notice = OZTopPopup::sharedPopup();
    EXPECT_TRUE(notice->isBusy());
    EXPECT_EQ(notice->getTextLabel()->getString(), OZUtils::getLocaleString("FISHERY_TIP"));
    EXPECT_FALSE(notice->getTextLabel()->getString().empty());
    EXPECT_EQ(view->getGoItem(2)->getTag(), 6002);
    EXPECT_FALSE(DataEnvironment::sharedData()->fisheryIsOpen(2));
    EXPECT_EQ(DataEnvironment::sharedData()->getCurFishery(), 1);
    EXPECT_TRUE(events.events().empty());
    // The same view is still running, so the refused tap neither changed the scene nor rebuilt the
    // screen.
    EXPECT_EQ(running<OZSeeChooseScene>()->getController()->getView(), view);
}

TEST_F(SeeChooseTest, LockedFisheryAtItsLevelOpensThenEnters) {
    coral::test::EventRecorder events({OZEVENT_OPEN_ISLAND});
    DataEnvironment::sharedData()->setCurLevel(25);
    OZSeeChooseView* view = openSelection();
    // Fishery 3 is two pages along, and its button has to be on the visible page to be tapped.
    for (int i = 0; i < 2; ++i) tapRight(view);
    engine::MenuItem* locked = view->getGoItem(3);
    const engine::Vec2 place = locked->getPosition();
    tap(locked);

    // Asked for again after the tap, so the checks apply to whatever item now stands for fishery
    // 3. Tag, position and scale together show that the open button took the locked one's place.
    engine::MenuItem* opened = view->getGoItem(3);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getTag(), 3003);
    EXPECT_EQ(opened->getPosition(), place);
    EXPECT_FLOAT_EQ(opened->getScale(), s());
    EXPECT_EQ(events.values(OZEVENT_OPEN_ISLAND, "daoid"), std::vector<std::string>{"3"});
    EXPECT_TRUE(DataEnvironment::sharedData()->fisheryIsOpen(3));
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagFisherySelect) << "opening does not enter";
    // Kept: the player store read back from the settings file has it open.
    DataEnvironment::resetForTesting();
    engine::SettingsStore::getInstance().reload();
    EXPECT_TRUE(DataEnvironment::sharedData()->fisheryIsOpen(3));

    // Opening and entering take separate taps: the first only unlocked the fishery, and this one
    // starts the play scene.
    tap(opened);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagPlay);
    PlayStandIn* play = running<PlayStandIn>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->fisheryAtBuild, 3);
    EXPECT_EQ(events.events().size(), 1u) << "opened once";
}

TEST_F(SeeChooseTest, GoRecordsTheFisheryBeforeThePlaySceneIsBuilt) {
    // With the other fisheries opened beforehand, a single tap on go enters each of them instead
    // of explaining or unlocking.
    for (int n : {2, 3, 4}) DataEnvironment::sharedData()->setFisheryOpen(n);
    for (int n = 1; n <= 4; ++n) {
        OZSeeChooseView* view = openSelection();
        for (int i = 1; i < n; ++i) tapRight(view);
        tap(view->getGoItem(n));
        PlayStandIn* play = running<PlayStandIn>();
        ASSERT_NE(play, nullptr) << "fishery " << n;
        EXPECT_EQ(play->fisheryAtBuild, n);
        EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagPlay);
    }
}

TEST_F(SeeChooseTest, BackButtonAndBackKeyLeadToTheMainMenu) {
    for (bool key : {false, true}) {
        OZSeeChooseView* view = openSelection();
        const int before = clicks();
        if (key) {
            shell().pressBack();
        } else {
            tap(view->getBackItem());
        }
        EXPECT_NE(running<MainScene>(), nullptr) << (key ? "key" : "button");
        EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagMainMenu);
        // The on-screen button plays one click and the back key none, though both lead to the same
        // place.
        EXPECT_EQ(clicks(), before + (key ? 0 : 1));
    }
}

TEST_F(SeeChooseTest, ViewWithoutDelegateIgnoresBackAndGo) {
    // No scene owns this view, so the reference here is what keeps it alive while its callbacks
    // are called directly.
    engine::RefPtr<OZSeeChooseView> view = OZSeeChooseView::create();
    ASSERT_NE(view, nullptr);
    view->onBackCallback(nullptr);
    view->onGoCallBack(view->getGoItem(1));
    // Without a delegate the callbacks return with no click, no change of fishery and no scene
    // pushed.
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(DataEnvironment::sharedData()->getCurFishery(), 1);
    EXPECT_EQ(director().getSceneStackSize(), 0u);
}

class SeeChooseScreenshot : public coral::test::ScreenshotTest {};

TEST_F(SeeChooseScreenshot, Saved) {
    ASSERT_NE(open<OZSeeChooseScene>(kSceneTagFisherySelect), nullptr);
    shoot("fishery_selection");
}

}  // namespace
