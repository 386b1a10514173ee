/*
 * Checks the alert box from its creation over the play scene to its answer: what it shows, which
 * delegate method each button reaches, and that the game runs again afterwards. A test puts up the
 * alert, taps a button of its menu, then looks at the delegate's record, the click sounds and the
 * closed state. The alert leaves its parent when answered, so tests that look at it afterwards
 * first take a reference of their own.
 */
#include "screens/OZCustomAlertView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PanelTestSupport.h"
#include "engine/Label.h"

namespace coral::test::panel {
namespace {

using engine::Vec2;

// Notes each answer with the number of click sounds played before it.
class AnswerRecorder : public engine::Ref, public OZCustomAlertViewDelegate {
  public:
    // Takes a function rather than a number, because the count must be read at the moment an
    // answer arrives; that is what puts the order of click and answer into the text.
    explicit AnswerRecorder(std::function<int()> clicks) : _clicks(std::move(clicks)) {}
    void onOKClick() override { answers.push_back("ok@" + std::to_string(_clicks())); }
    void onCancleClick() override { answers.push_back("cancel@" + std::to_string(_clicks())); }
    std::vector<std::string> answers;

  private:
    std::function<int()> _clicks;
};

class AlertTest : public PanelTest {
  protected:
    OZCustomAlertView* showAlert(const std::string& title, const std::string& message) {
        OZCustomAlertView* alert = OZCustomAlertView::create(title, message);
        showOverPlay(alert, 306);
        return alert;
    }
    void expectClosed(const OZCustomAlertView* alert) {
        EXPECT_EQ(alert->getParent(), nullptr);
        EXPECT_FALSE(director().isPaused());
        EXPECT_FALSE(data()->isShowDialog());
    }
};

TEST_F(AlertTest, ShowsItsCopiedTextsAndTwoButtonsUnderTheMiddle) {
    engine::RefPtr<OZCustomAlertView> alert;
    {
        std::string title = "Title text";
        std::string message = "A message that outlives nothing";
        alert = showAlert(title, message);
        // Overwriting the strings while they still exist makes a kept pointer show up: such an
        // alert would display this text, whereas freed memory might by luck still hold the old
        // one.
        title.assign("overwritten");
        message.assign("overwritten");
    }
    EXPECT_EQ(alert->getTitleLabel()->getString(), "Title text");
    EXPECT_EQ(alert->getMessageLabel()->getString(), "A message that outlives nothing");
    EXPECT_EQ(alert->getTitleLabel()->getPosition(), Vec2(kWinW / 2, kWinH / 2 + 140));
    EXPECT_EQ(alert->getMessageLabel()->getPosition(), Vec2(kWinW / 2 + 40, kWinH / 2 - 80));
    EXPECT_EQ(alert->getMessageLabel()->getDimensions(), engine::Size(300, 300));
    EXPECT_EQ(alert->getMessageLabel()->getColor(), (engine::Color3B{31, 107, 139}));

    const std::vector<engine::Node*>& buttons = alert->getMenu()->getChildren();
    ASSERT_EQ(buttons.size(), 2u);
    const engine::Rect cancel = buttons[0]->getBoundingBox();
    const engine::Rect ok = buttons[1]->getBoundingBox();
    EXPECT_FLOAT_EQ(ok.getMinX() - cancel.getMaxX(), 5.0f) << "a gap of 5 between the buttons";
    // Two centres that add up to the window width have their midpoint at half of it.
    EXPECT_FLOAT_EQ(centreOf(buttons[0]).x + centreOf(buttons[1]).x, kWinW) << "centred pair";
    EXPECT_FLOAT_EQ(centreOf(buttons[0]).y, kWinH / 2 - 145);
}

struct AnswerCase {
    const char* name;
    size_t button;       // 0 Cancel (left), 1 Confirm (right)
    const char* answer;  // what the delegate hears, with the clicks before it
};

class AlertAnswerTest : public AlertTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AlertAnswerTest, ReportsTheAnswerThenClosesAndResumesTheGame) {
    AnswerRecorder recorder([this] { return clickSounds(); });
    OZCustomAlertView* alert = showAlert("t", "m");
    engine::RefPtr<OZCustomAlertView> held(alert);
    alert->setDelegate(&recorder);

    tap(alert->getMenu()->getChildren()[GetParam().button]);
    EXPECT_EQ(recorder.answers, std::vector<std::string>{GetParam().answer});
    EXPECT_EQ(clickSounds(), 1);
    expectClosed(alert);
}

// Confirm tells the delegate before the click sounds, Cancel after it; by the end both have played
// exactly one.
INSTANTIATE_TEST_SUITE_P(Buttons, AlertAnswerTest,
                         ::testing::Values(AnswerCase{"Confirm", 1, "ok@0"},
                                           AnswerCase{"Cancel", 0, "cancel@1"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(AlertTest, ClosesItselfWithoutADelegate) {
    OZCustomAlertView* alert = showAlert("t", "m");
    engine::RefPtr<OZCustomAlertView> held(alert);
    // With no delegate set, the confirm button must still take the alert down and resume the game.
    tap(alert->getMenu()->getChildren()[1]);
    expectClosed(alert);
}

}  // namespace
}  // namespace coral::test::panel
