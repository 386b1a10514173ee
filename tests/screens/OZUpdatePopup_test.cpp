#include "screens/OZUpdatePopup.h"

#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "app/OZUtils.h"
#include "engine/Label.h"
#include "screens/OZCustomAlertView.h"

namespace coral::test::panel {
namespace {

using engine::Vec2;

class UpdatePopupTest : public PanelTest {
  protected:
    OZUpdatePopup* show(OZUpdatePopup* popup) {
        showOverPlay(popup, 306);
        // Keeps the popup alive after it leaves the play layer, so a test can still ask for its
        // parent.
        held = popup;
        return popup;
    }
    // Relies on the menu's child order: Later first, then OK.
    engine::Node* laterButton() { return held->getMenu()->getChildren()[0]; }
    engine::Node* okButton() { return held->getMenu()->getChildren()[1]; }

    engine::RefPtr<OZUpdatePopup> held;
};

TEST_F(UpdatePopupTest, LaterClosesThePopupAndResumesTheGame) {
    OZUpdatePopup* popup = show(OZUpdatePopup::create());
    EXPECT_FLOAT_EQ(centreOf(laterButton()).y, kWinH / 2 - 145);
    EXPECT_LT(centreOf(laterButton()).x, centreOf(okButton()).x);

    tap(laterButton());
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(data()->isShowDialog());
}

TEST_F(UpdatePopupTest, ConfirmingTheAlertLeavesThePopupWithTheGameRunning) {
    // Only the first text reaches the alert as its message; the second must not appear there.
    OZUpdatePopup* popup = show(OZUpdatePopup::create("Version 2 is out", "unused"));
    tap(okButton());
    OZCustomAlertView* alert = popup->getAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getParent(), popup);
    EXPECT_EQ(alert->getZOrder(), OZUpdatePopup::kAlertZOrder);
    EXPECT_EQ(alert->getTitleLabel()->getString(), OZUtils::getLocaleString("NEW_VERSION"));
    EXPECT_FALSE(alert->getTitleLabel()->getString().empty());
    EXPECT_EQ(alert->getMessageLabel()->getString(), "Version 2 is out");
    EXPECT_TRUE(director().isPaused()) << "the game stays paused while the alert asks";

    // The alert's Confirm sits where the popup's OK is: the alert answers.
    tap(alert->getMenu()->getChildren()[1]);
    EXPECT_EQ(popup->getAlert(), nullptr);
    EXPECT_EQ(popup->getParent(), play) << "the update popup stays on screen";
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(data()->isShowDialog());

    // Its buttons work again: OK opens a fresh alert, Cancel closes it too.
    tap(okButton());
    ASSERT_NE(popup->getAlert(), nullptr);
    // The alert's first button is Cancel and its second Confirm. Either one must clear getAlert(),
    // or the popup would hold on to a closed alert.
    tap(popup->getAlert()->getMenu()->getChildren()[0]);
    EXPECT_EQ(popup->getAlert(), nullptr);
    EXPECT_EQ(popup->getParent(), play);
}

TEST_F(UpdatePopupTest, WithoutTextsTheAlertSaysWhatUpdatingDoes) {
    OZUpdatePopup* popup = show(OZUpdatePopup::create());
    tap(okButton());
    ASSERT_NE(popup->getAlert(), nullptr);
    EXPECT_EQ(popup->getAlert()->getMessageLabel()->getString(),
              OZUtils::getLocaleString("UPDATE_MESSAGE"));
    EXPECT_FALSE(popup->getAlert()->getMessageLabel()->getString().empty());
}

TEST_F(UpdatePopupTest, Screenshot) {
    show(OZUpdatePopup::create("Version 2 is out", ""));
    tap(okButton());
    // The alert's dimming adds to the popup's over the play scene's tint.
    const engine::Color4B corner = screenshotPixel("update_popup_alert", Vec2(5, 5));
    // The tint's blue is 200, so the corner has to fall below 100 yet stay above 0: darkened by
    // both layers, but with the scene still showing through.
    EXPECT_LT(corner.b, PlayLayerStandIn::kTint.b / 2);
    EXPECT_GT(corner.b, 0);
}

}  // namespace
}  // namespace coral::test::panel
