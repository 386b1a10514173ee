#include "screens/OZStoreView.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "app/AdsAndroid.h"
#include "engine/Clock.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "screens/OZStoreController.h"
#include "screens/OZStoreModelData.h"

namespace coral::test::panel {
namespace {

using engine::Vec2;

// Listed in button order: the id at index i belongs to the gold button tagged 100 + i, and
// likewise 200 + i for the tools below.
const std::vector<std::string> kGoldIds = {"com.fishing.glod1", "com.fishing.glod2",
                                           "com.fishing.glod3", "com.fishing.glod4",
                                           "com.fishing.glod5", "com.fishing.glod6"};
const std::vector<std::string> kToolIds = {"com.fishing.magic1", "com.fishing.magic2",
                                           "com.fishing.magic3"};

// Holds the controller by reference and the view as a plain pointer. Tests still ask the view for
// its parent after closing, so it has to outlive its removal from the play layer.
class StorePanelTest : public PanelTest {
  protected:
    void TearDown() override {
        // Drops the fixture's reference before the base class resets the director and drains the
        // autorelease pool.
        controller = nullptr;
        OZStoreModelData::setStoreFile("");
        PanelTest::TearDown();
    }
    // Settings that affect the first draw, such as host prices, the store file or the scale, must
    // be in place before this call.
    void open() {
        controller = engine::makeRef<OZStoreController>();
        view = controller->getView();
        // A fatal assertion leaves only this function, not the test that called it.
        ASSERT_NE(view, nullptr);
        showOverPlay(view, 304);
    }
    /// A store file whose gold list has `count` products ("g0", "g1", ...).
    void useGoldProducts(int count) {
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><array>";
        for (int i = 0; i < count; ++i) {
            // The icon number wraps after six, so g0 uses store_gold1.png and g6 would use it
            // again.
            xml += "<dict><key>purchaseId</key><string>g" + std::to_string(i) +
                   "</string><key>purchaseIconNo</key><string>store_gold" +
                   std::to_string(i % 6 + 1) +
                   ".png</string><key>purchase91dou</key><string>1</string></dict>";
        }
        xml += "</array><array/><array/></array></plist>";
        const std::string path = makeScratchDir("store-view") + "/StoreModel.plist";
        std::ofstream(path) << xml;
        // Takes effect for whatever reads the products next. Called before open() it decides the
        // first draw; called afterwards it leaves the buttons already on screen as they are.
        OZStoreModelData::setStoreFile(path);
    }

    // A row that was not built is a null menu. Treating it as empty lets the tests compare tags
    // without checking for it first.
    static std::vector<engine::Node*> items(engine::Menu* menu) {
        return menu ? menu->getChildren() : std::vector<engine::Node*>{};
    }
    static std::vector<int> tags(engine::Menu* menu) {
        std::vector<int> out;
        for (engine::Node* item : items(menu)) out.push_back(item->getTag());
        return out;
    }
    // Returns the text of the first label among the button's children. The fallback text matches
    // no price, so a missing label fails the comparison with a readable message.
    static std::string priceOf(engine::Node* button) {
        for (engine::Node* child : button->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label->getString();
        }
        return "<no price label>";
    }
    // Counts from 0 while getCurrentTab() counts from 1, so tab(1) leads to tab number 2.
    engine::Node* tab(size_t index) { return view->getTabMenu()->getChildren()[index]; }

    engine::RefPtr<OZStoreController> controller;
    OZStoreView* view = nullptr;
};

TEST_F(StorePanelTest, OpensOnTheGoldTabInTwoRowsAndAsksForPricesAfterBuilding) {
    open();
    EXPECT_EQ(host.priceQueries, 1);
    EXPECT_EQ(view->getCurrentTab(), 1);
    // A tag is the tab number times 100 plus the product's index in its list. The index runs on
    // into the second row, so the first button there is 103 and not 100.
    EXPECT_EQ(tags(view->getListMenu()), (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(tags(view->getSecondRowMenu()), (std::vector<int>{103, 104, 105}));
    EXPECT_EQ(view->getListMenu()->getPosition(), Vec2(kWinW / 2 + 80, kWinH / 2 + 40));
    EXPECT_EQ(view->getSecondRowMenu()->getPosition(), Vec2(kWinW / 2 + 80, kWinH / 2 - 120));
    EXPECT_EQ(view->getHighlight()->getPosition(), Vec2(kWinW / 2 - 260, kWinH / 2 + 100));
    // Products sit side by side 10 apart.
    const std::vector<engine::Node*> row = items(view->getListMenu());
    EXPECT_FLOAT_EQ(row[1]->getBoundingBox().getMinX() - row[0]->getBoundingBox().getMaxX(), 10);
    // The literal is split because a hex escape takes in every hex digit that follows: joined, the
    // 1 would become part of the last escape.
    EXPECT_EQ(priceOf(row[0]),
              "\xEF\xBF\xA5"
              "1");
}

TEST_F(StorePanelTest, HostPricesShowExactlyAsStoredAndFallBackWhenEmptied) {
    AdsAndroid::setPrice("com.fishing.glod1", "HK$ 8.00");
    open();
    EXPECT_EQ(priceOf(items(view->getListMenu())[0]),
              "\xEF\xBF\xA5"
              "HK$ 8.00");

    // Read again at the next draw: the host cleared its price meanwhile.
    AdsAndroid::setPrice("com.fishing.glod1", "");
    // Leaving the gold tab and coming back rebuilds its rows, which makes the buttons fetch their
    // prices again.
    tap(tab(1));
    tap(tab(0));
    EXPECT_EQ(priceOf(items(view->getListMenu())[0]),
              "\xEF\xBF\xA5"
              "1");
}

// A product count for the gold list and the tags expected in each row.
struct RowsCase {
    int products;
    std::vector<int> upper;
    std::vector<int> lower;
};

class StoreRowsTest : public StorePanelTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(StoreRowsTest, TheGoldTabPutsThreeProductsInTheUpperRow) {
    useGoldProducts(GetParam().products);
    open();
    EXPECT_EQ(tags(view->getListMenu()), GetParam().upper);
    EXPECT_EQ(tags(view->getSecondRowMenu()), GetParam().lower);
}

// Five products fill the upper row and leave two for the lower one. With two or none, the lower
// row must hold no buttons, whether its menu is absent or empty.
INSTANTIATE_TEST_SUITE_P(Counts, StoreRowsTest,
                         ::testing::Values(RowsCase{5, {100, 101, 102}, {103, 104}},
                                           RowsCase{2, {100, 101}, {}}, RowsCase{0, {}, {}}),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param.products) + "Products";
                         });

TEST_F(StorePanelTest, SwitchingTabsRebuildsTheRowsAndMovesTheHighlight) {
    open();
    // These references keep the old menus alive after the view lets go of them. Their parents can
    // then still be checked, and a rebuilt menu cannot land at the same address and pass for the
    // old one.
    engine::RefPtr<engine::Menu> goldRow(view->getListMenu());
    engine::RefPtr<engine::Menu> goldLower(view->getSecondRowMenu());

    tap(tab(1));
    EXPECT_EQ(view->getCurrentTab(), 2);
    EXPECT_EQ(tags(view->getListMenu()), (std::vector<int>{200, 201, 202}));
    // The tools need one row only, so it sits at mid-height instead of 40 above it.
    EXPECT_EQ(view->getListMenu()->getPosition(), Vec2(kWinW / 2 + 80, kWinH / 2));
    EXPECT_EQ(view->getSecondRowMenu(), nullptr);
    EXPECT_EQ(goldRow->getParent(), nullptr);
    EXPECT_EQ(goldLower->getParent(), nullptr);
    EXPECT_FALSE(view->getMenus().contains(goldRow.get())) << "taken menus are unregistered";
    EXPECT_FLOAT_EQ(view->getHighlight()->getPositionY(), kWinH / 2 + 29);
    EXPECT_FLOAT_EQ(view->getHighlight()->getPositionX(), kWinW / 2 - 260);

    tap(tab(0));
    EXPECT_EQ(tags(view->getListMenu()), (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(tags(view->getSecondRowMenu()), (std::vector<int>{103, 104, 105}));
    EXPECT_NE(view->getListMenu(), goldRow.get()) << "rebuilt, not reused";
    EXPECT_FLOAT_EQ(view->getHighlight()->getPositionY(), kWinH / 2 + 100);

    view->otherBtnClick(nullptr);  // no button leads here, but the tab works
    EXPECT_TRUE(items(view->getListMenu()).empty());
    EXPECT_FLOAT_EQ(view->getHighlight()->getPositionY(), kWinH / 2 - 41);
}

TEST_F(StorePanelTest, TappingAProductBuysItThroughTheHostAndKeepsTheStoreOpen) {
    open();
    const int gold = data()->getCurGold();
    // Upper row first, then lower, which gives the order of kGoldIds. The pointers are collected
    // once, so buying must not rebuild the rows while the loop runs.
    std::vector<engine::Node*> gold6 = items(view->getListMenu());
    for (engine::Node* item : items(view->getSecondRowMenu())) gold6.push_back(item);
    for (engine::Node* product : gold6) tap(product);
    EXPECT_EQ(host.bought, kGoldIds) << "the fourth button buys index 3, and so on";

    host.bought.clear();
    tap(tab(1));
    for (engine::Node* product : items(view->getListMenu())) tap(product);
    EXPECT_EQ(host.bought, kToolIds);

    EXPECT_EQ(view->getParent(), play);
    EXPECT_TRUE(director().isPaused());
    EXPECT_EQ(data()->getCurGold(), gold) << "only the host's callback credits";
}

// Two taps are two purchases only if the host was asked twice: while a
// product's purchase is asked and not answered its button ignores taps
// (other products still buy); the answer credits it and the store tells
// what it credited; then the product can be bought again. A purchase never
// answered (the player cancelled it at the host) stops blocking after
// the wait.
TEST_F(StorePanelTest, APurchaseInFlightIgnoresTapsAndEachCreditIsTold) {
    std::time_t now = 1710504000;
    // The source captures the variable by reference, so adding to it later moves the clock the
    // game sees.
    engine::Clock::setSource([&now] { return now; });
    open();
    engine::Node* pack1 = items(view->getListMenu())[0];
    engine::Node* pack2 = items(view->getListMenu())[1];
    const int gold = data()->getCurGold();
    ASSERT_NE(view->getPurchaseNotice(), nullptr);
    EXPECT_FALSE(view->getPurchaseNotice()->isVisible());

    // Calls the shell directly because the fixture's tap() also steps a frame. Both taps thus
    // arrive before any frame runs, and the tap after the step covers a later frame. All three may
    // cause only one purchase.
    shell->tap(centreOf(pack1));
    shell->tap(centreOf(pack1));  // the same frame
    shell->step();
    tap(pack1);
    tap(pack2);
    EXPECT_EQ(host.bought, (std::vector<std::string>{kGoldIds[0], kGoldIds[1]}));

    // Plays the host's answer for the first pack only. It adds 250 gold and frees that pack's
    // button, while the second pack's request stays open.
    ASSERT_TRUE(AdsAndroid::creditPurchase(kGoldIds[0], 1));
    EXPECT_EQ(data()->getCurGold(), gold + 250);
    EXPECT_TRUE(view->getPurchaseNotice()->isVisible());
    EXPECT_EQ(view->getPurchaseNotice()->getString(), "Purchase complete: 250 gold added.");
    tap(pack1);
    tap(pack2);
    EXPECT_EQ(host.bought, (std::vector<std::string>{kGoldIds[0], kGoldIds[1], kGoldIds[0]}))
        << "answered: bought again; the second pack is still waiting";

    // The second pack was asked for at the old time, so exactly the full wait has now passed. The
    // block must end on reaching the wait, not only beyond it.
    now += AdsAndroid::kPurchaseAnswerWait.count();
    tap(pack2);
    EXPECT_EQ(host.bought.back(), kGoldIds[1]) << "a request never answered stops blocking";

    // This tool was never tapped, and another tab is showing than the one used for buying. The
    // notice must still report the credit.
    tap(tab(1));
    ASSERT_TRUE(AdsAndroid::creditPurchase(kToolIds[2], 1));
    EXPECT_EQ(view->getPurchaseNotice()->getString(), "Purchase complete: 6 Ice Crystals added.");
    engine::Clock::setSource(nullptr);
}

TEST_F(StorePanelTest, AProductGoneFromTheFileSinceTheDrawBuysNothing) {
    open();
    // This button is tagged 105, so it stands for index 5. Once the file has shrunk to two
    // products that index is past the end, and the tap must be dropped instead of buying something
    // else.
    engine::Node* sixth = items(view->getSecondRowMenu())[2];
    useGoldProducts(2);
    tap(sixth);
    EXPECT_TRUE(host.bought.empty());
}

struct StoreCloseCase {
    const char* name;
    bool backKey;
};

class StoreCloseTest : public StorePanelTest,
                       public ::testing::WithParamInterface<StoreCloseCase> {};

// Both ways out must have the same effects: the view is removed, the game resumes, the dialog flag
// is cleared and one click sounds. Sounds from the setup do not count, as the recording was
// cleared there.
TEST_P(StoreCloseTest, ClosingClicksAndResumesTheGame) {
    open();
    if (GetParam().backKey) {
        shell->pressBack();
    } else {
        tap(view->getCloseMenu()->getChildren()[0]);
    }
    shell->step();
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(data()->isShowDialog());
    EXPECT_EQ(clickSounds(), 1);
    EXPECT_TRUE(host.bought.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, StoreCloseTest,
                         ::testing::Values(StoreCloseCase{"CloseButton", false},
                                           StoreCloseCase{"BackKey", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(StorePanelTest, TheCloseButtonSitsInTheScaledMenu) {
    const float s = 0.8f;
    // Replaces the factor of 1 stored by the base setup, and has to come before open() because the
    // panel is laid out while it is built.
    data()->setScaleX(s);
    open();
    engine::Node* close = view->getCloseMenu()->getChildren()[0];
    const Vec2 at = centreOf(close);
    // With s = 0.8 the centre is expected at x = 480 + 172 + 96 = 748 and, on the next line, y =
    // 320 + 120 + 64 = 504.
    EXPECT_NEAR(at.x, kWinW / 2 + 215 * s + 0.1f * kWinW, 0.01f);
    EXPECT_NEAR(at.y, kWinH / 2 + 150 * s + 0.1f * kWinH, 0.01f);
    // The button's own scale multiplies with that of its menu: 0.96 * 0.8 = 0.768 on screen.
    EXPECT_FLOAT_EQ(close->getScale() * view->getCloseMenu()->getScale(), 0.96f * s);
    // Taps the computed screen point, so hit testing has to follow the scaled position too.
    tapAt(at);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(StorePanelTest, ThePlaySceneUnderTheStoreHearsNothing) {
    open();
    // The point is the centre of the play scene's own button. The store must swallow the touch
    // before either that button or the layer's touch counter gets it.
    tapAt(PlayLayerStandIn::kButtonAt);
    EXPECT_EQ(play->buttonTaps, 0);
    EXPECT_EQ(play->touchesSeen, 0);
}

TEST_F(StorePanelTest, Screenshot) {
    open();
    engine::Node* first = items(view->getListMenu())[0];
    const engine::Color4B icon = screenshotPixel("store", centreOf(first));
    // This point, (560, 290), lies between the two rows, whose menus are at heights 360 and 200,
    // so it shows bare panel. Both calls write the same image name, and the second overwrites the
    // first.
    const engine::Color4B panel = screenshotPixel("store", Vec2(kWinW / 2 + 80, kWinH / 2 - 30));
    EXPECT_NE(icon, panel) << "the product icon is drawn on the panel";
}

}  // namespace
}  // namespace coral::test::panel
