/*
 * Checks how menus pick, highlight and fire their items, how they lay them out, and how the
 * toggle, label and sprite items behave. Touch tests send window points through the director's
 * dispatcher, which offers them to the menu and then to any layer below; callbacks write into a
 * list that the test compares. A press must begin before it can move, end or be cancelled, and the
 * same touch id ties those calls together. The layout tests need no touches: they align items of
 * known size and scale and compare positions.
 */
#include "engine/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

using namespace engine;

namespace {

// A node with a size and nothing to draw, which is enough for hit tests, layout and visibility
// checks.
Node* box(float w, float h) {
    Node* node = Node::create();
    node->setContentSize(Size(w, h));
    return node;
}

/// A targeted layer below the menu that claims every touch it sees.
class CatchAllLayer : public Layer {
  public:
    static CatchAllLayer* create() { return createObject<CatchAllLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(TouchMode::OneByOne);
        // The menu has to be asked before a layer at 0, so `began` on this layer counts just the
        // touches the menu declined.
        setTouchPriority(0);
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Puts one 100 by 50 item in a menu in a running scene. The raw pointers own nothing: the scene
// keeps the menu and the menu keeps the item, so a test that removes either must hold its own
// reference if it goes on using it.
class MenuTest : public coral::test::SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        scene = runNewScene();
        // Three separate boxes for the normal, selected and disabled pictures, so a test can tell
        // from visibility which one is showing.
        item = MenuItemSprite::create(box(100, 50), box(100, 50), box(100, 50),
                                      [this](Ref* sender) { fired.push_back(sender); });
        menu = Menu::create({item});
        scene->addChild(menu);
    }

    // The menu sits at the design centre and the frame is the design size,
    // so the item spans x 430..530, y 295..345 in window pixels.
    TouchDispatcher& input() { return *director().getTouchDispatcher(); }
    void began(Vec2 p, int id = 1) { input().touchesBegan({{id, p}}); }
    void moved(Vec2 p, int id = 1) { input().touchesMoved({{id, p}}); }
    void ended(Vec2 p, int id = 1) { input().touchesEnded({{id, p}}); }
    void cancelled(Vec2 p, int id = 1) { input().touchesCancelled({{id, p}}); }

    static constexpr Vec2 kOnItem{480, 320};
    static constexpr Vec2 kOffItem{700, 320};

    Scene* scene = nullptr;
    Menu* menu = nullptr;
    MenuItemSprite* item = nullptr;
    // Holds the sender of each callback, so one comparison checks both how often the item fired
    // and what it passed.
    std::vector<Ref*> fired;
};

TEST_F(MenuTest, FiresOnTouchUpInsideAndIsSelectedWhileHeld) {
    EXPECT_EQ(menu->getPosition(), Vec2(480, 320));
    began(kOnItem);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(fired.empty());

    ended(kOnItem);
    EXPECT_EQ(fired, (std::vector<Ref*>{item}));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

TEST_F(MenuTest, MovingOutUnselectsAndBackInReselects) {
    began(kOnItem);
    moved(kOffItem);
    EXPECT_FALSE(item->isSelected());
    // Still inside the item but not where the press began, so the hit test must use the current
    // point.
    moved(Vec2(520, 340));
    EXPECT_TRUE(item->isSelected());
    ended(Vec2(520, 340));
    EXPECT_EQ(fired, (std::vector<Ref*>{item}));
}

TEST_F(MenuTest, EndingOutsideOrCancellingFiresNothing) {
    began(kOnItem);
    moved(kOffItem);
    ended(kOffItem);
    // The second press stays on the item to the end, so only the cancel can be what keeps it from
    // firing.
    began(kOnItem);
    cancelled(kOnItem);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(menu->isTracking());
}

TEST_F(MenuTest, DisabledOrHiddenItemsLetTouchesThrough) {
    CatchAllLayer* below = CatchAllLayer::create();
    scene->addChild(below);

    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    began(kOnItem);
    ended(kOnItem);
    EXPECT_EQ(below->began, 1);

    item->setEnabled(true);
    item->setVisible(false);
    began(kOnItem);
    ended(kOnItem);
    EXPECT_EQ(below->began, 2);

    item->setVisible(true);
    // The item is visible again, so the hidden scene alone makes the menu decline. The layer sits
    // in the same hidden scene but accepts without looking at visibility, so its count still rises
    // to 3.
    scene->setVisible(false);  // a hidden ancestor hides the menu too
    began(kOnItem);
    ended(kOnItem);
    EXPECT_EQ(below->began, 3);
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, MenuPriorityBeatsALayerAtZeroAndSwallows) {
    CatchAllLayer* below = CatchAllLayer::create();
    scene->addChild(below);
    began(kOnItem);
    ended(kOnItem);
    EXPECT_EQ(fired, (std::vector<Ref*>{item}));
    EXPECT_EQ(below->began, 0);

    began(kOffItem);  // no item there: the menu lets it pass
    ended(kOffItem);
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(fired, (std::vector<Ref*>{item}));
}

TEST_F(MenuTest, ScaledItemsHitWhereTheyAreDrawn) {
    item->setScale(2.0f);  // now spans x 380..580
    // 570 lies outside the unscaled span of 430..530, so this hit depends on the scale.
    began(Vec2(570, 320));
    ended(Vec2(570, 320));
    EXPECT_EQ(fired, (std::vector<Ref*>{item}));
    item->setScale(0.5f);  // now spans x 455..505
    // 520 would hit at scale 1 but misses the shrunken item, so the list keeps its single entry.
    began(Vec2(520, 320));
    ended(Vec2(520, 320));
    EXPECT_EQ(fired, (std::vector<Ref*>{item}));
}

TEST_F(MenuTest, OverlappingItemsGiveTheTouchToTheTopOne) {
    std::vector<int> hits;
    MenuItem* under =
        MenuItemSprite::create(box(100, 50), nullptr, [&](Ref*) { hits.push_back(1); });
    MenuItem* over =
        MenuItemSprite::create(box(100, 50), nullptr, [&](Ref*) { hits.push_back(2); });
    Menu* pair = Menu::create({under, over});
    scene->addChild(pair);  // registered after `menu`, same priority
    // The fixture's item covers the same spot at the same priority and would otherwise compete for
    // the press.
    menu->setEnabled(false);
    began(kOnItem);
    ended(kOnItem);
    // `over` comes later in the list and so lies on top; the single entry shows that `under` did
    // not fire as well.
    EXPECT_EQ(hits, (std::vector<int>{2}));
}

TEST_F(MenuTest, CallbackMayTearDownItsOwnMenu) {
    item->setCallback([this](Ref*) {
        menu->removeFromParent();
        // Reads the captured `this` after the removal, so the closure has to stay alive even when
        // its item is released. The null entry marks that the callback ran to its end.
        fired.push_back(nullptr);
    });
    AutoreleasePool::getInstance().drain();  // the scene's reference is the last one
    began(kOnItem);
    ended(kOnItem);
    EXPECT_EQ(fired, (std::vector<Ref*>{nullptr}));
    // By now `menu` and `item` may point to destroyed objects, so the checks ask the scene and the
    // dispatcher instead.
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_FALSE(input().isTargetedDelegate(menu));
}

TEST_F(MenuTest, LeavingTheSceneMidPressFiresNothing) {
    // Keeps the menu and its item alive after the removal, so the item's state can still be read.
    RefPtr<Menu> keep(menu);
    began(kOnItem);
    menu->removeFromParent();
    EXPECT_FALSE(item->isSelected());
    ended(kOnItem);
    EXPECT_TRUE(fired.empty());
}

// One row of the layout table. `sizes`, `scales` and `expected` are read with the same index, so
// they need equal lengths.
struct LayoutCase {
    const char* name;
    bool vertical;
    float padding;
    std::vector<Size> sizes;
    std::vector<float> scales;
    std::vector<Vec2> expected;
};

class MenuLayoutTest : public coral::test::SceneGraphTest,
                       public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MenuLayoutTest, ItemsAreCentredWithGaps) {
    const LayoutCase& c = GetParam();
    Menu* menu = Menu::create();
    std::vector<MenuItem*> items;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
        MenuItem* item = MenuItem::create();
        item->setContentSize(c.sizes[i]);
        // Must come before the alignment, which measures scaled sizes: 80 high at 0.5 takes up 40.
        item->setScale(c.scales[i]);
        menu->addChild(item);
        items.push_back(item);
    }
    if (c.vertical) {
        menu->alignItemsVertically(c.padding);
    } else {
        menu->alignItemsHorizontally(c.padding);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_NEAR(items[i]->getPositionX(), c.expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(items[i]->getPositionY(), c.expected[i].y, 1e-4f) << i;
    }
}

// Expected positions are item centres. In "vertical" they are 50 - 10 = 40, then 50 - 20 - 5 - 20
// = 5, then 50 - 20 - 5 - 40 - 5 - 15 = -35. In "horizontal" they are -180 + 50 = -130 and -180 +
// 100 + 160 + 50 = 130. The default-gap row holds only while kDefaultMenuPadding is 5: two centres
// 15 apart, less 10 of item width.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuLayoutTest,
    ::testing::Values(
        // Heights 20, 80 * 0.5, 30 and two gaps of 5: 100 tall, top at +50.
        LayoutCase{"vertical",
                   true,
                   5,
                   {{60, 20}, {60, 80}, {60, 30}},
                   {1, 0.5f, 1},
                   {{0, 40}, {0, 5}, {0, -35}}},
        LayoutCase{"vertical_single", true, 5, {{60, 20}}, {1}, {{0, 0}}},
        // Widths 100, 50 * 2 and a gap of 160: 360 wide, left edge at -180.
        LayoutCase{"horizontal", false, 160, {{100, 40}, {50, 40}}, {1, 2}, {{-130, 0}, {130, 0}}},
        LayoutCase{"horizontal_default_gap",
                   false,
                   kDefaultMenuPadding,
                   {{10, 10}, {10, 10}},
                   {1, 1},
                   {{-7.5f, 0}, {7.5f, 0}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MenuTest, ToggleAdvancesThenFiresAndWraps) {
    std::vector<size_t> seen;
    // Declared before the item exists because the callback captures it by reference and reads it
    // only when fired, after the assignment.
    MenuItemToggle* toggle = nullptr;
    auto sized = [] {
        MenuItem* sub = MenuItem::create();
        sub->setContentSize(Size(100, 50));
        return sub;
    };
    toggle = MenuItemToggle::create(
        [&](Ref* sender) {
            EXPECT_EQ(sender, toggle);
            seen.push_back(toggle->getSelectedIndex());
        },
        {sized(), sized(), sized()});
    EXPECT_EQ(toggle->getContentSize(), Size(100, 50));
    menu->removeChild(item);
    menu->addChild(toggle);
    // Relative to the menu at the design centre, so kOnItem hits the toggle.
    toggle->setPosition(0, 0);

    for (int i = 0; i < 3; ++i) {
        began(kOnItem);
        ended(kOnItem);
    }
    // Starting from index 0, the index moves before the callback runs, so the first press reports
    // 1 and the third wraps to 0.
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 0}));
    EXPECT_EQ(toggle->getSelectedItem(), toggle->getSubItems()[0]);
    EXPECT_EQ(toggle->getSelectedItem()->getParent(), toggle);
    // Only the selected sub-item is a child of the toggle; this one has been shown and taken out
    // again.
    EXPECT_EQ(toggle->getSubItems()[1]->getParent(), nullptr);

    toggle->setSelectedIndex(9);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    ScopedLogCapture log;
    EXPECT_EQ(MenuItemToggle::create(nullptr, {}), nullptr);
    EXPECT_TRUE(log.contains("MenuItemToggle"));
}

TEST_F(MenuTest, LabelItemDimsWhenDisabledAndRestoresItsColour) {
    Node* label = box(80, 30);
    label->setColor(Color3B{10, 200, 30});
    MenuItemLabel* labelItem = MenuItemLabel::create(label);
    EXPECT_EQ(labelItem->getContentSize(), Size(80, 30));

    labelItem->setEnabled(false);
    EXPECT_EQ(label->getColor(), (Color3B{126, 126, 126}));
    labelItem->setEnabled(true);
    // The label's own colour has to be remembered across the disabled state, since the grey
    // replaces it on the node.
    EXPECT_EQ(label->getColor(), (Color3B{10, 200, 30}));

    labelItem->selected();
    EXPECT_FLOAT_EQ(labelItem->getScale(), MenuItemLabel::kSelectedZoom);
    labelItem->unselected();
    EXPECT_FLOAT_EQ(labelItem->getScale(), 1.0f);
}

TEST_F(MenuTest, SpriteItemNeedsANormalImageAndFallsBackToIt) {
    {
        ScopedLogCapture log;
        EXPECT_EQ(MenuItemSprite::create(nullptr, box(1, 1)), nullptr);
        EXPECT_TRUE(log.contains("no normal image"));
    }
    MenuItemSprite* plain = MenuItemSprite::create(box(30, 40), nullptr);
    // With no selected picture the normal one must stay visible, or the item would vanish while
    // pressed; the disabled state below follows the same rule.
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
    plain->setEnabled(false);
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
    EXPECT_EQ(plain->getContentSize(), Size(30, 40));
}

}  // namespace
