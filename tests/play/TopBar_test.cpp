/*
 * Checks the menu button of the top bar and the drop-down it opens, from real taps through the
 * shell to the reports a delegate receives. The drop-down is made on the first opening, placed on
 * the play layer beside the view, and later slid in and out. The view tracks whether it is open,
 * and the controller passes button presses on to a delegate it does not own. Several tests
 * therefore let the delegate, the controller or the view go first and check that nothing is called
 * or left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "play/OZTopBarController.h"
#include "play/OZTopBarView.h"
#include "play/PlayUiTestSupport.h"

namespace {

using coral::test::showsFrame;

// A Ref, as every delegate is: the controller holds it weakly.
class Recorder : public engine::Ref, public OZTopBarControllerDelegate {
  public:
    void onTask() override { calls.push_back("task"); }
    void onPause() override { calls.push_back("pause"); }
    void onShopping() override { calls.push_back("shop"); }
    std::vector<std::string> calls;
};

// Puts the controller's view at a fixed place on a layer of its own. The expected drop-down
// positions below are derived from that place and from PlayUiTest's scale of 1.5.
class TopBarTest : public coral::test::PlayUiTest {
  protected:
    void SetUp() override {
        PlayUiTest::SetUp();
        playLayer = engine::Layer::create();
        scene->addChild(playLayer);
        controller = engine::makeRef<OZTopBarController>();
        controller->setDelegate(&recorder);
        view = controller->getView();
        ASSERT_NE(view, nullptr);
        view->setPosition(880.0f, 44.0f);
        playLayer->addChild(view, 203);
        // The open position depends on the height of this picture, so it is read from the frame
        // cache, which the base set-up has filled by now.
        cameraHeight = engine::SpriteFrameCache::getInstance()
                           .getSpriteFrameByName("btn_camera.png")
                           ->getOriginalSize()
                           .height;
    }

    /// A finger on the node's centre, as the window sees it.
    void tapOn(engine::Node* node) {
        // Going through world space takes in the button's scale and the positions of its parents.
        shell.tap(node->convertToWorldSpace(engine::Vec2(node->getContentSize().width / 2.0f,
                                                         node->getContentSize().height / 2.0f)));
    }

    // x is 880 - 4.5 = 875.5, and y is six times the camera picture's height at scale 1.5.
    engine::Vec2 openAt() const {
        return engine::Vec2(880.0f - 3.0f * kScale, kScale * 4.0f * cameraHeight);
    }
    // Closed means below the window, at (875.5, -300), and not hidden or removed.
    engine::Vec2 closedAt() const { return engine::Vec2(880.0f - 3.0f * kScale, -200.0f * kScale); }

    engine::HeadlessShell shell;
    // Declared before the controller and so destroyed after it, which keeps the delegate alive for
    // as long as the fixture's controller.
    Recorder recorder;
    engine::Layer* playLayer = nullptr;
    engine::RefPtr<OZTopBarController> controller;
    OZTopBarView* view = nullptr;
    float cameraHeight = 0.0f;
};

TEST_F(TopBarTest, TheMenuButtonAloneUntilItIsFirstTapped) {
    EXPECT_FALSE(view->isOpen());
    // Nothing is built until the first tap, so callers have to allow for null here.
    EXPECT_EQ(view->getDropDown(), nullptr);
    engine::MenuItem* button = view->getMenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getScale(), kScale);
    EXPECT_EQ(button->getPosition(), engine::Vec2(0.0f, 0.0f));
    auto* image = dynamic_cast<engine::MenuItemSprite*>(button);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(showsFrame(image->getNormalImage(), "btn_menu.png"));
    EXPECT_TRUE(showsFrame(image->getSelectedImage(), "btn_menu_tap.png"));
}

TEST_F(TopBarTest, FirstTapBuildsAndOpensSecondClosesThirdReopensTheSameDropDown) {
    tapOn(view->getMenuButton());
    engine::Layer* dropDown = view->getDropDown();
    ASSERT_NE(dropDown, nullptr);
    EXPECT_TRUE(view->isOpen());
    EXPECT_EQ(dropDown->getParent(), playLayer);
    EXPECT_EQ(dropDown->getZOrder(), OZTopBarView::kDropDownZOrder);
    // No frame has run since the tap, so the slide has not moved it yet.
    EXPECT_EQ(dropDown->getPosition(), view->getPosition()) << "starts at the view";
    // The view reports this height without the UI scale; openAt() multiplies it in.
    EXPECT_FLOAT_EQ(view->getOpenHeight(), 4.0f * cameraHeight);
    advance(0.5);
    EXPECT_EQ(dropDown->getPosition(), openAt());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"bgm_bu.mp3"});

    tapOn(view->getMenuButton());
    EXPECT_FALSE(view->isOpen());
    advance(0.25);
    // Half way through the half-second slide it must still be above its resting place.
    EXPECT_GT(dropDown->getPositionY(), closedAt().y) << "slides, does not jump";
    advance(0.25);
    EXPECT_EQ(dropDown->getPosition(), closedAt());

    tapOn(view->getMenuButton());
    EXPECT_TRUE(view->isOpen());
    // Closing keeps the drop-down, and a later opening uses the same object again.
    EXPECT_EQ(view->getDropDown(), dropDown);
    advance(0.5);
    EXPECT_EQ(dropDown->getPosition(), openAt());
}

TEST_F(TopBarTest, DropDownHoldsItsPictureThenTheThreeButtonsTopToBottom) {
    // Calls the button's handler directly, since the layout does not depend on where a tap falls.
    view->showCallback(nullptr);
    engine::Layer* dropDown = view->getDropDown();
    ASSERT_NE(dropDown, nullptr);
    // The picture comes first and the menu second, and the menu's z order of 1 draws it on top.
    const auto& children = dropDown->getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_FLOAT_EQ(children[0]->getScale(), kScale);
    auto* menu = dynamic_cast<engine::Menu*>(children[1]);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 1);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0.0f, 0.0f));

    const char* frames[] = {"btn_task.png", "btn_setting.png", "btn_store.png"};
    for (int i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(view->getDropDownItem(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_TRUE(showsFrame(item->getNormalImage(), frames[i])) << i;
        EXPECT_FLOAT_EQ(item->getScale(), kScale);
    }
    for (int i = 0; i < 2; ++i) {
        const engine::Node* upper = view->getDropDownItem(i);
        const engine::Node* lower = view->getDropDownItem(i + 1);
        // The bounding boxes already include each button's scale, so the 40 is the visible space
        // between two buttons.
        const float gap = upper->getBoundingBox().getMinY() - lower->getBoundingBox().getMaxY();
        EXPECT_NEAR(gap, 40.0f, 1e-3) << i;
    }
}

struct ButtonCase {
    // The button's place in the drop-down, counted from the top.
    int index;
    const char* reported;
};

class TopBarButtonTest : public TopBarTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TopBarButtonTest, ATapClosesTheDropDownAtOnceThenReports) {
    tapOn(view->getMenuButton());
    advance(0.5);
    // Drops the sound of the opening tap, so the one effect found below belongs to the button.
    audio->clear();

    tapOn(view->getDropDownItem(GetParam().index));
    // No frame is stepped after the tap: the report, the closed state and the final position must
    // all be there when it returns.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{GetParam().reported});
    EXPECT_FALSE(view->isOpen());
    EXPECT_EQ(view->getDropDown()->getPosition(), closedAt()) << "no slide";
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"bgm_bu.mp3"});
}

INSTANTIATE_TEST_SUITE_P(Buttons, TopBarButtonTest,
                         ::testing::Values(ButtonCase{0, "task"}, ButtonCase{1, "pause"},
                                           ButtonCase{2, "shop"}));

TEST_F(TopBarTest, ButtonsOfAClosedDropDownDoNothing) {
    view->showCallback(nullptr);
    // The second call closes it again. The drop-down now exists and may still be sliding, so the
    // handlers have to go by the open state and not by whether it was built.
    view->showCallback(nullptr);
    audio->clear();
    view->taskCallback(nullptr);
    view->pauseCallback(nullptr);
    view->shopCallback(nullptr);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(TopBarTest, AShotSlidesAnOpenDropDownClosedAndLeavesAClosedOneAlone) {
    controller->hideMenu();
    EXPECT_EQ(view->getDropDown(), nullptr) << "nothing is built by a shot";

    view->showCallback(nullptr);
    advance(0.5);
    controller->hideMenu();
    EXPECT_FALSE(view->isOpen());
    advance(0.5);
    EXPECT_EQ(view->getDropDown()->getPosition(), closedAt());

    // On a drop-down already closed, both ways of hiding must leave it at rest, without starting
    // another slide.
    controller->hideMenu();
    view->hideMenuNoAnimation();
    EXPECT_EQ(view->getDropDown()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(view->getDropDown()->getPosition(), closedAt());
}

TEST_F(TopBarTest, WithoutADelegateTapsOnlyCloseTheDropDown) {
    // A tap must still close the drop-down when there is nobody to report to.
    controller->setDelegate(nullptr);
    view->showCallback(nullptr);
    advance(0.5);
    tapOn(view->getDropDownItem(1));
    EXPECT_FALSE(view->isOpen());
    EXPECT_TRUE(recorder.calls.empty());
}

// Writes to a log that outlives it, so a call after its death would show.
class OutlivedOwner : public engine::Ref, public OZTopBarControllerDelegate {
  public:
    // The log belongs to the test and not to this object, so it can still be read after the object
    // is destroyed.
    explicit OutlivedOwner(std::vector<std::string>* log) : _log(log) {}
    void onTask() override { _log->push_back("task"); }

  private:
    std::vector<std::string>* _log;
};

TEST_F(TopBarTest, AGoneOwnerOrControllerIsNotCalled) {
    std::vector<std::string> log;
    // Made with new, so the test holds the only reference and the release below destroys it at
    // once.
    auto* owner = new OutlivedOwner(&log);
    controller->setDelegate(owner);
    // Opens the drop-down each time, because the tap on the task button closes it again.
    const auto tapTask = [&] {
        view->showCallback(nullptr);
        advance(0.5);
        tapOn(view->getDropDownItem(0));
        EXPECT_FALSE(view->isOpen());
    };
    tapTask();
    EXPECT_EQ(log, std::vector<std::string>{"task"});

    owner->release();  // nobody tells the controller
    // The weak link must read as null by itself, without setDelegate(nullptr).
    EXPECT_EQ(controller->getDelegate(), nullptr);
    tapTask();
    EXPECT_EQ(log, std::vector<std::string>{"task"});

    // The controller goes while its view stays on screen.
    controller->setDelegate(&recorder);
    // Drops the fixture's reference while the play layer keeps the view. A tap must still close
    // the drop-down but report nothing.
    controller = nullptr;
    tapTask();
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(TopBarTest, AViewThatGoesTakesItsDropDownWithIt) {
    view->showCallback(nullptr);
    // The drop-down is a child of the play layer and not of the view, so it does not leave the
    // scene with the view by itself. This reference keeps it readable once the view is gone.
    engine::RefPtr<engine::Layer> dropDown(view->getDropDown());
    view->removeFromParent();
    controller = nullptr;
    // No frame has run to empty the pool, so it is drained by hand. The view pointer must not be
    // used after this.
    engine::AutoreleasePool::getInstance().drain();  // the view's last reference
    EXPECT_EQ(dropDown->getParent(), nullptr);
}

}  // namespace
