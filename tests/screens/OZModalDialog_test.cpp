#include "screens/OZModalDialog.h"

#include <gtest/gtest.h>

#include "PanelTestSupport.h"

namespace coral::test::panel {
namespace {

using engine::Vec2;

// A menu with one 100 x 100 button centred at `at` that counts its taps.
engine::Menu* buttonMenu(Vec2 at, int* taps) {
    // The callback keeps the pointer, so the counter must still exist whenever the button can be
    // tapped.
    engine::MenuItem* item = engine::MenuItem::create([taps](engine::Ref*) { ++*taps; });
    item->setContentSize(engine::Size(100, 100));
    engine::Menu* menu = engine::Menu::create({item});
    menu->setPosition(at);
    return menu;
}

class ModalDialogTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        dialog = OZModalDialog::create();
        showOverPlay(dialog, 303);
    }
    /// A button menu added to the dialog and, when `registered`, pushed.
    engine::Menu* addButton(Vec2 at, int* taps, bool registered = true) {
        engine::Menu* menu = buttonMenu(at, taps);
        dialog->addChild(menu);
        if (registered) dialog->pushMenu(menu);
        shell->step();
        return menu;
    }

    OZModalDialog* dialog = nullptr;
};

TEST_F(ModalDialogTest, DimsTheWindowAndSwallowsEveryTouchWhenNoMenuIsRegistered) {
    EXPECT_EQ(dialog->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(dialog->getOpacity(), 125);
    EXPECT_EQ(dialog->getContentSize(), engine::Size(kWinW, kWinH));

    tapAt(PlayLayerStandIn::kButtonAt);
    tapAt(Vec2(700, 500));
    EXPECT_EQ(play->buttonTaps, 0) << "the play-scene button under the panel must not fire";
    EXPECT_EQ(play->touchesSeen, 0) << "no touch may reach the play layer";

    dialog->removeFromParent();
    shell->step();
    tapAt(PlayLayerStandIn::kButtonAt);
    EXPECT_EQ(play->buttonTaps, 1) << "once the panel is gone the play scene hears touches again";
}

TEST_F(ModalDialogTest, OnlyRegisteredMenusCanBeOperated) {
    int registered = 0, unregistered = 0;
    addButton(Vec2(300, 300), &registered);
    addButton(Vec2(600, 300), &unregistered, false);

    tapAt(Vec2(300, 300));
    tapAt(Vec2(600, 300));
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(unregistered, 0);
    EXPECT_FALSE(dialog->isTracking());
}

TEST_F(ModalDialogTest, OverlappingMenusAreAskedInRegistrationOrder) {
    int first = 0, second = 0;
    engine::Menu* a = buttonMenu(Vec2(400, 300), &first);
    engine::Menu* b = buttonMenu(Vec2(420, 300), &second);
    // B is drawn on top, yet A was registered first and takes the touch.
    dialog->addChild(a, 0);
    dialog->addChild(b, 1);
    dialog->pushMenu(a);
    dialog->pushMenu(b);
    shell->step();

    // The buttons are 100 wide, so A covers x 350 to 450 and B 370 to 470. 410 lies in both, while
    // 465 below is past A's edge.
    tapAt(Vec2(410, 300));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    tapAt(Vec2(465, 300));  // only on B
    EXPECT_EQ(second, 1);
}

TEST_F(ModalDialogTest, ACancelledPressFiresNothingAndFreesTheMenu) {
    int taps = 0;
    engine::Menu* menu = addButton(Vec2(300, 300), &taps);

    shell->touchBegan(0, Vec2(300, 300));
    EXPECT_TRUE(dialog->isTracking());
    EXPECT_EQ(dialog->getActiveMenu(), menu);
    shell->touchMoved(0, Vec2(310, 310));
    shell->touchCancelled(0, Vec2(310, 310));
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(dialog->isTracking());
    EXPECT_FALSE(menu->isTracking());

    tapAt(Vec2(300, 300));
    EXPECT_EQ(taps, 1);
}

TEST_F(ModalDialogTest, ATouchNoMenuClaimedIsIgnoredToItsEnd) {
    int taps = 0;
    addButton(Vec2(300, 300), &taps);

    // The press starts outside the button, which spans 250 to 350 on both axes. The claim is
    // settled when the touch begins, so sliding onto the button and lifting there counts no tap.
    shell->touchBegan(0, Vec2(800, 100));
    shell->touchMoved(0, Vec2(300, 300));
    shell->touchEnded(0, Vec2(300, 300));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(play->touchesSeen, 0);
}

TEST_F(ModalDialogTest, ASecondFingerNeitherFiresNorEndsTheFirstPress) {
    int left = 0, right = 0;
    addButton(Vec2(300, 300), &left);
    addButton(Vec2(600, 300), &right);

    shell->touchBegan(0, Vec2(300, 300));
    shell->touchBegan(1, Vec2(600, 300));
    // Finger 1 lifts over its own button while finger 0 still holds the first one. The dialog
    // keeps following finger 0, whose later release is the one that counts.
    shell->touchEnded(1, Vec2(600, 300));
    EXPECT_EQ(right, 0);
    EXPECT_TRUE(dialog->isTracking());
    shell->touchEnded(0, Vec2(300, 300));
    EXPECT_EQ(left, 1);
}

TEST_F(ModalDialogTest, PoppedMenusStopAnsweringEvenMidPress) {
    int taps = 0;
    engine::Menu* menu = addButton(Vec2(300, 300), &taps);
    dialog->popMenu(nullptr);  // ignored

    shell->touchBegan(0, Vec2(300, 300));
    // Unregistering during the press has to release the menu as well as the dialog, or the lift
    // that follows could still fire the button.
    dialog->popMenu(menu);
    EXPECT_FALSE(dialog->isTracking());
    EXPECT_FALSE(menu->isTracking()) << "the menu lets go of the press";
    shell->touchEnded(0, Vec2(300, 300));
    tapAt(Vec2(300, 300));
    EXPECT_EQ(taps, 0);

    dialog->pushMenu(menu);
    dialog->pushMenu(menu);  // a repeat is ignored
    tapAt(Vec2(300, 300));
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace coral::test::panel
