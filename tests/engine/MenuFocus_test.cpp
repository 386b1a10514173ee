/*
 * Tests moving a focus between menu items by direction and pressing the focused one. addItem()
 * gives each item a menu of its own, so a move has to cross menus, and records the item's name
 * when it fires. Which items can be reached depends on visibility, enabled state, the window,
 * scroll views and any modal panel on top. A press runs as a tap through the touch handlers, so a
 * handler that would stop a finger stops it too.
 */
#include "engine/MenuFocus.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/TouchDispatcher.h"

using namespace engine;

namespace {

// A bare node with a size and no picture: enough to give a menu item its extent, which is what
// focus and taps work with.
Node* box(float w, float h) {
    Node* node = Node::create();
    node->setContentSize(Size(w, h));
    return node;
}

/// Takes every touch ahead of the menus and hands them only to its own
/// menu, as a modal panel does.
class ModalPanel : public Layer, public FocusScope {
  public:
    static ModalPanel* create() { return createObject<ModalPanel>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(TouchMode::OneByOne);
        // Lower numbers are asked first, so one less than the menus' priority puts the panel ahead
        // of them.
        setTouchPriority(kMenuHandlerPriority - 1);
        setSwallowsTouches(true);
        setTouchEnabled(true);
        return true;
    }
    // Stores the menu's answer as well as returning it, so that onTouchEnded() passes on the end
    // of a touch only if the menu accepted its beginning.
    bool onTouchBegan(Touch* touch) override { return forwarded = menu->onTouchBegan(touch); }
    void onTouchEnded(Touch* touch) override {
        if (forwarded) menu->onTouchEnded(touch);
    }
    // Limits the focus to this one menu while the panel is in the scene.
    std::vector<Menu*> focusMenus() const override { return {menu}; }

    // Set by the test after create(). It must be in place before the first touch or focus move, as
    // neither checks for null here.
    Menu* menu = nullptr;
    bool forwarded = false;
};

class MenuFocusTest : public coral::test::SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        scene = runNewScene();
    }

    // An item of 100 x 50 centred on (x, y) of the design area (960 x 640).
    MenuItem* addItem(const std::string& name, float x, float y, Node* parent = nullptr) {
        // The name is captured by value because the callback runs long after addItem() has
        // returned.
        MenuItem* item = MenuItemSprite::create(box(100, 50), nullptr,
                                                [this, name](Ref*) { fired.push_back(name); });
        Menu* menu = Menu::create({item});
        // With the menu at the origin, the item's position counts directly in the coordinates of
        // the parent.
        menu->setPosition(0, 0);
        item->setPosition(x, y);
        (parent ? parent : scene)->addChild(menu);
        names[item] = name;
        return item;
    }

    std::string focusedName() {
        MenuItem* item = focus.focused();
        return item ? names[item] : "(none)";
    }

    Scene* scene = nullptr;
    MenuFocus focus;
    // Looked up by address only. Entries of removed items may stay, since addItem() overwrites one
    // whose address is used again.
    std::map<MenuItem*, std::string> names;
    std::vector<std::string> fired;
};

TEST_F(MenuFocusTest, MovesToTheNearestItemThatWayAndStepsInReadingOrder) {
    // A row of two at the top, and one below the right one.
    addItem("top-left", 200, 500);
    addItem("top-right", 700, 500);
    addItem("bottom", 700, 200);

    struct Step {
        FocusDirection direction;
        // What move() has to return: whether the focus changed, not whether an item is focused.
        bool moves;
        const char* then;
    };
    // Run in sequence, each step starting where the last one ended. From "bottom" at (700, 200),
    // "top-right" is 300 straight up, while "top-left" is 300 up and 500 across.
    const Step steps[] = {
        {FocusDirection::Left, true, "top-left"},  // no focus yet: the first item
        {FocusDirection::Up, false, "top-left"},   // nothing above: stays
        {FocusDirection::Right, true, "top-right"},
        {FocusDirection::Right, false, "top-right"},
        {FocusDirection::Down, true, "bottom"},
        {FocusDirection::Down, false, "bottom"},
        // Straight up beats the nearer-looking diagonal.
        {FocusDirection::Up, true, "top-right"},
        {FocusDirection::Down, true, "bottom"},
        {FocusDirection::Left, true, "top-left"},  // up and to the left still counts as left
        {FocusDirection::Next, true, "top-right"},
        {FocusDirection::Next, true, "bottom"},
        {FocusDirection::Next, true, "top-left"},  // wraps
        {FocusDirection::Previous, true, "bottom"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(focus.move(step.direction), step.moves) << step.then;
        EXPECT_EQ(focusedName(), step.then);
    }
}

TEST_F(MenuFocusTest, SkipsWhatAFingerCouldNotPress) {
    addItem("shown", 480, 320);
    addItem("disabled", 200, 320)->setEnabled(false);
    addItem("hidden", 300, 320)->setVisible(false);
    MenuItem* inDisabledMenu = addItem("menu off", 400, 100);
    // The item itself stays enabled, so the check has to look at its menu as well.
    static_cast<Menu*>(inDisabledMenu->getParent())->setEnabled(false);
    Node* hiddenParent = Node::create();
    scene->addChild(hiddenParent);
    addItem("parent hidden", 600, 100, hiddenParent);
    // Only an ancestor is hidden here, while item and menu still count themselves as visible.
    hiddenParent->setVisible(false);
    // The design area is 960 wide, so an item centred on x 1200 lies wholly outside.
    addItem("off the window", 1200, 320);

    const std::vector<MenuItem*> items = MenuFocus::focusableItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(names[items[0]], "shown");
}

TEST_F(MenuFocusTest, StaysInsideTheTopmostModalPanel) {
    addItem("under the panel", 200, 320);
    ModalPanel* panel = ModalPanel::create();
    scene->addChild(panel, 10);
    // The item's parent is the menu that addItem() made for it, which is the one the panel has to
    // forward touches to.
    panel->menu = static_cast<Menu*>(addItem("on the panel", 700, 320, panel)->getParent());

    // In reading order the item at x 200 would come first, so landing on the panel's item shows
    // that the others were left out.
    ASSERT_TRUE(focus.move(FocusDirection::Next));
    EXPECT_EQ(focusedName(), "on the panel");
    EXPECT_FALSE(focus.move(FocusDirection::Left)) << "the item under the panel is out of reach";

    ASSERT_TRUE(focus.activate());
    EXPECT_EQ(fired, (std::vector<std::string>{"on the panel"}));
}

TEST_F(MenuFocusTest, PressesByATapThatTheTouchRulesStillGovern) {
    addItem("button", 480, 320);
    EXPECT_FALSE(focus.activate()) << "nothing focused";
    ASSERT_TRUE(focus.move(FocusDirection::Next));
    ASSERT_TRUE(focus.activate());
    EXPECT_EQ(fired, (std::vector<std::string>{"button"}));
    // The tap has to end as well as begin, or the dispatcher would go on tracking a touch that no
    // finger holds.
    EXPECT_EQ(director().getTouchDispatcher()->activeTouchCount(), 0u) << "the press ended";

    // A swallowing handler ahead of the menu takes the tap, as it would a
    // finger's, and forwards nothing: the item does not fire.
    ModalPanel* blocker = ModalPanel::create();
    // An empty menu gives the panel something to forward to that holds no item.
    blocker->menu = Menu::create();
    scene->addChild(blocker, 10);
    // Forgets the first press, so a second one would show up.
    fired.clear();
    focus.activate();
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuFocusTest, DropsTheFocusAndItsFrameWhenTheItemGoes) {
    MenuItem* item = addItem("button", 480, 320);
    ASSERT_TRUE(focus.move(FocusDirection::Next));
    EXPECT_NE(director().getOverlay(), nullptr) << "the frame is drawn over the scene";

    // Removes the menu and not the item itself, so the focus has to notice that an ancestor has
    // left the scene.
    item->getParent()->removeFromParent();
    EXPECT_EQ(focus.focused(), nullptr);
    EXPECT_FALSE(focus.hasFocus());
    EXPECT_EQ(director().getOverlay(), nullptr);
}

TEST_F(MenuFocusTest, ReachesClippedItemsOnlyInListsTheUserCanScroll) {
    for (const bool draggable : {false, true}) {
        SCOPED_TRACE(draggable ? "draggable list" : "fixed pages");
        // Both rounds share one scene and one focus, so the first round's items and focus have to
        // go before the next begins.
        scene->removeAllChildren();
        focus.clear();
        Layer* content = Layer::create();
        content->setContentSize(Size(300, 1000));
        ScrollView* list = ScrollView::create(Size(300, 200), content);
        list->setContentSize(Size(300, 1000));
        list->setDirection(ScrollViewDirection::Vertical);
        list->setTouchEnabled(draggable);
        list->setPosition(100, 100);
        // World y is content y - 800 + 100. The item at 900 lands at 200, inside the view's 100 to
        // 300, and the one at 100 lands at -600, far below it.
        list->setContentOffset(Vec2(0, -800));  // shows content y 800..1000
        scene->addChild(list);
        addItem("in view", 150, 900, content);
        MenuItem* below = addItem("below the view", 150, 100, content);

        const std::vector<MenuItem*> items = MenuFocus::focusableItems();
        // A clipped item counts only if the list can be dragged, as a user could then bring it
        // into view.
        ASSERT_EQ(items.size(), draggable ? 2u : 1u);
        if (!draggable) continue;
        focus.move(FocusDirection::Next);
        ASSERT_EQ(focusedName(), "in view");
        ASSERT_TRUE(focus.move(FocusDirection::Down));
        EXPECT_EQ(focusedName(), "below the view");
        // Scrolled so the whole item shows inside the view.
        const Rect view(100, 100, 300, 200);
        // Read after the move, because scrolling changes where the item lies in the world.
        const Rect shown = MenuFocus::worldRect(below);
        EXPECT_GE(shown.getMinY(), view.getMinY());
        EXPECT_LE(shown.getMaxY(), view.getMaxY());
    }
}

}  // namespace
