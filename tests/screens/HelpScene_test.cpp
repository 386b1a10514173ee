/*
 * Drives the help screen with taps, swipes, the back key, keyboard focus and direct pager calls,
 * then checks the page number, the content offset, the arrows and the scene stack. Most tests
 * start in openFromMenu, which taps Help in a new main menu and keeps that menu, so that a test
 * can prove the very same object returns. Page moves take time, so a test advances the shell
 * before it reads a resting offset, which is (1 - page) * 960. The installed host decides whether
 * a controls page follows the pictures, so tests that need another host install it before help
 * opens.
 */
#include "screens/HelpScene.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/OZUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuFocus.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "screens/MainScene.h"
#include "screens/MainViewController.h"
#include "screens/OZHelpController.h"
#include "screens/OZHelpControlsPage.h"
#include "screens/OZMainView.h"
#include "screens/ScreenTestSupport.h"

namespace {

using coral::test::PlayStandIn;
using coral::test::ScreenTest;

class HelpSceneTest : public ScreenTest {
  protected:
    // Help as the main menu opens it.
    HelpScene* openFromMenu() {
        // Kept in the fixture so that tests can compare pointers after Back. Without a menu the
        // null result lets the caller's ASSERT end the test before anything is tapped.
        menu = open<MainScene>(kSceneTagMainMenu);
        if (!menu) return nullptr;
        tap(menu->getController()->getView()->getHelpItem());
        return running<HelpScene>();
    }
    static engine::MenuItem* arrow(engine::Menu* menu) {
        // The arrow has to be the first child of its menu. The cast gives null when that child is
        // no menu item, and front() needs at least one child.
        return dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
    }
    static float contentX(OZHelpController* pager) {
        // The pager turns pages by shifting this one layer: x is 0 on page 1 and -1920 on page 3.
        return pager->getContentLayer()->getPositionX();
    }
    void swipe(float dx) {
        // Starting in the middle leaves 480 points to either side in a 960 wide window: -400 ends
        // at x 80, while -900 ends beyond the left edge, at -420.
        const engine::Vec2 from{win().width / 2, win().height / 2};
        drag(from, from + engine::Vec2(dx, 0));
        // Lets the page movement finish, so that callers read the settled offset and not one from
        // the middle of the move.
        shell().advance(0.5f);
    }

    MainScene* menu = nullptr;
};

TEST_F(HelpSceneTest, OpensOnPageOneOfSevenWindowWidePages) {
    HelpScene* help = openFromMenu();
    ASSERT_NE(help, nullptr);
    OZHelpController* pager = help->getController();
    // Page numbers count from 1, while the children of the content layer are indexed from 0.
    EXPECT_EQ(pager->getCurrentScreen(), 1);
    EXPECT_EQ(pager->getPageCount(), 7);
    EXPECT_EQ(pager->getPageWidth(), 960);
    EXPECT_EQ(pager->getZOrder(), HelpScene::kControllerZOrder);
    // Nothing lies to the left of page 1, so only the right arrow shows.
    EXPECT_FALSE(pager->getLeftMenu()->isVisible());
    EXPECT_TRUE(pager->getRightMenu()->isVisible());

    const std::vector<engine::Node*>& pages = pager->getContentLayer()->getChildren();
    // An ASSERT, because the loop below indexes seven children and must not run on a shorter list.
    ASSERT_EQ(pages.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        // Pages stand side by side in one row: page 1 at x 0, page 2 at 960, page 7 at 5760.
        EXPECT_EQ(pages[k]->getPosition(), engine::Vec2(k * 960.0f, 0)) << "page " << k + 1;
        auto* picture = dynamic_cast<engine::Sprite*>(pages[k]->getChildren().front());
        ASSERT_NE(picture, nullptr);
        char file[32];
        // The two-digit padding gives howtoplay01.jpg for k = 0 and howtoplay07.jpg for k = 6.
        std::snprintf(file, sizeof file, "howtoplay%02d.jpg", k + 1);
        // Compares texture pointers, so it relies on the cache handing out the same texture for a
        // file already loaded.
        EXPECT_EQ(picture->getTexture(), engine::TextureCache::getInstance().addImage(file));
        EXPECT_EQ(picture->getPosition(), engine::Vec2(480, 320));
    }
    EXPECT_EQ(help->getBackItem()->getPosition(), engine::Vec2(960 - 160, 50));
}

// One swipe with the page before it and the page expected after it, both counted from 1. The name
// becomes part of the test name, so it may hold only letters and digits.
struct SwipeCase {
    const char* name;
    int startPage;
    float dx;  // finger movement; negative = towards the next page
    int endPage;
};

class HelpSwipeTest : public HelpSceneTest, public ::testing::WithParamInterface<SwipeCase> {};

// Walks to the start page through the pager itself, then makes one real drag, so that only the
// drag decides the end page.
TEST_P(HelpSwipeTest, TurnsOnlyPastAHundredPoints) {
    const SwipeCase& c = GetParam();
    HelpScene* help = openFromMenu();
    ASSERT_NE(help, nullptr);
    OZHelpController* pager = help->getController();
    // Makes startPage - 1 moves with no wait between them: none for page 1, six for page 7. The
    // ASSERT below confirms that every move counted.
    for (int p = 1; p < c.startPage; ++p) pager->moveToNextPage();
    shell().advance(0.5f);
    ASSERT_EQ(pager->getCurrentScreen(), c.startPage);

    swipe(c.dx);
    EXPECT_EQ(pager->getCurrentScreen(), c.endPage);
    // Page 1 rests at 0, page 3 at -1920 and page 7 at -5760. A swipe that turns nothing must
    // bring the layer back to where it started.
    EXPECT_FLOAT_EQ(contentX(pager), (1 - c.endPage) * 960.0f) << "settled on the page";
    EXPECT_EQ(running<HelpScene>(), help) << "a swipe never leaves the screen";
}

// The limit is exclusive: 100 points stay and 101 turn, in both directions. At either end even 400
// points come back, and 900 points still turn a single page.
INSTANTIATE_TEST_SUITE_P(Cases, HelpSwipeTest,
                         ::testing::Values(SwipeCase{"LeftByExactlyAHundredStays", 1, -100, 1},
                                           SwipeCase{"LeftByAHundredAndOneTurns", 1, -101, 2},
                                           SwipeCase{"RightByExactlyAHundredStays", 3, 100, 3},
                                           SwipeCase{"RightByAHundredAndOneTurnsBack", 3, 101, 2},
                                           SwipeCase{"LeftOnTheLastPageBouncesBack", 7, -400, 7},
                                           SwipeCase{"RightOnTheFirstPageBouncesBack", 1, 400, 1},
                                           SwipeCase{"ALongSwipeTurnsOnePage", 2, -900, 3}),
                         [](const ::testing::TestParamInfo<SwipeCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// Goes through all pages with real taps and checks at each stop that the left arrow has appeared
// and that the right one goes away on page 7 only.
TEST_F(HelpSceneTest, ArrowsReachTheLastPageAndComeBack) {
    HelpScene* help = openFromMenu();
    ASSERT_NE(help, nullptr);
    OZHelpController* pager = help->getController();
    for (int page = 2; page <= 7; ++page) {
        tap(arrow(pager->getRightMenu()));
        shell().advance(0.4f);
        EXPECT_EQ(pager->getCurrentScreen(), page);
        EXPECT_TRUE(pager->getLeftMenu()->isVisible());
        EXPECT_EQ(pager->getRightMenu()->isVisible(), page < 7);
    }
    EXPECT_FLOAT_EQ(contentX(pager), -6 * 960.0f);
    // Called directly because the right arrow is hidden by now; this tests the handler's own stop
    // at the last page.
    pager->forwardRight(nullptr);  // on the last page: only the click
    shell().advance(0.4f);
    EXPECT_EQ(pager->getCurrentScreen(), 7);

    tap(arrow(pager->getLeftMenu()));
    shell().advance(0.4f);
    EXPECT_EQ(pager->getCurrentScreen(), 6);
    EXPECT_TRUE(pager->getRightMenu()->isVisible());
    EXPECT_FLOAT_EQ(contentX(pager), -5 * 960.0f);
    EXPECT_EQ(clicks(), 1 + 6 + 1 + 1) << "Help, six right taps, the call, one left tap";
}

// The second tap must count from the page already asked for, not from where the layer happens to
// be: 1 to 2 to 3, resting at -1920.
TEST_F(HelpSceneTest, QuickArrowTapsEndOnTheLastPageAsked) {
    HelpScene* help = openFromMenu();
    OZHelpController* pager = help->getController();
    tap(arrow(pager->getRightMenu()));
    tap(arrow(pager->getRightMenu()));  // the first move still runs
    shell().advance(0.5f);
    EXPECT_EQ(pager->getCurrentScreen(), 3);
    EXPECT_FLOAT_EQ(contentX(pager), -2 * 960.0f);
}

// Each round opens a new menu through openFromMenu, so the pointer compared is the one from the
// same round. A stack of one shows that help was popped and no second menu was pushed.
TEST_F(HelpSceneTest, BackButtonAndBackKeyReturnToTheSameMenu) {
    for (bool key : {false, true}) {
        HelpScene* help = openFromMenu();
        ASSERT_NE(help, nullptr);
        if (key) {
            shell().pressBack();
        } else {
            tap(help->getBackItem());
        }
        EXPECT_EQ(running<MainScene>(), menu) << (key ? "key" : "button");
        EXPECT_EQ(director().getSceneStackSize(), 1u);
        EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagMainMenu);
    }
}

// Pushing help leaves the current scene tag at the play scene. The tag is checked both while help
// is open and after Back.
TEST_F(HelpSceneTest, BackOverThePlaySceneReturnsToIt) {
    PlayStandIn* play = open<PlayStandIn>(kSceneTagPlay);
    ASSERT_NE(play, nullptr);
    OZSceneManager::pushPlay(kSceneTagHelp);
    HelpScene* help = running<HelpScene>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagPlay);
    shell().pressBack();
    EXPECT_EQ(running<PlayStandIn>(), play);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagPlay);
}

// Both inputs are sent with no advance between them. If each of them popped a scene, the menu
// would go too.
TEST_F(HelpSceneTest, BackTwiceInOneFrameLeavesOnlyOnce) {
    HelpScene* help = openFromMenu();
    ASSERT_NE(help, nullptr);
    shell().tap(windowCentre(help->getBackItem()));
    shell().pressBack();
    EXPECT_EQ(running<MainScene>(), menu);
    EXPECT_EQ(director().getSceneStackSize(), 1u) << "the menu underneath stays";
}

// With no scene to return to, Back has to open a main menu. The fixture's menu pointer was never
// set here, so any running MainScene will do.
TEST_F(HelpSceneTest, HelpWithNothingUnderneathLeavesToTheMainMenu) {
    OZSceneManager::pushPlay(kSceneTagHelp);  // the first scene
    ASSERT_NE(running<HelpScene>(), nullptr);
    shell().pressBack();
    EXPECT_NE(running<MainScene>(), nullptr);
}

// A host where keys and gamepads play too, as the desktop's.
class ControlsHost : public coral::test::RecordingHost {
  public:
    // This answer is what adds the controls page: eight pages instead of seven.
    bool offersKeyboardAndGamepad() const override { return true; }
};

struct HostCase {
    const char* name;
    int host;  // 0: none installed, 1: a host without keys, 2: one with keys and gamepads
    int pages;
};

class HelpPagesByHostTest : public HelpSceneTest, public ::testing::WithParamInterface<HostCase> {
  protected:
    // The host is installed by its address, so it is a member and not a temporary in the test
    // body.
    ControlsHost controlsHost;
};

// Installs the host first, then compares the static page count with the pager that was really
// built, since both must follow the same host.
TEST_P(HelpPagesByHostTest, ControlsPageFollowsThePicturesOnlyWhereTheHostOffersIt) {
    const HostCase& c = GetParam();
    // The cast to the base class settles the type of the nested conditional.
    AdsAndroid::setHost(c.host == 0   ? nullptr
                        : c.host == 1 ? static_cast<OZHostServices*>(&host)
                                      : &controlsHost);
    HelpScene* help = openFromMenu();
    ASSERT_NE(help, nullptr);
    OZHelpController* pager = help->getController();
    EXPECT_EQ(HelpScene::pageCount(), c.pages);
    ASSERT_EQ(pager->getPageCount(), c.pages);
    const std::vector<engine::Node*>& pages = pager->getContentLayer()->getChildren();
    int controlsPages = 0;
    for (engine::Node* page : pages)
        controlsPages += dynamic_cast<OZHelpControlsPage*>(page) ? 1 : 0;
    // Page total less the pictures: 7 - 7 = 0 without keys, 8 - 7 = 1 with them.
    EXPECT_EQ(controlsPages, c.pages - HelpScene::kPicturePageCount);
    if (controlsPages) {
        EXPECT_NE(dynamic_cast<OZHelpControlsPage*>(pages.back()), nullptr) << "after the pictures";
    }

    // Six moves end on the last picture. The right arrow shows there only when the controls page
    // still follows.
    for (int p = 1; p < HelpScene::kPicturePageCount; ++p) pager->moveToNextPage();
    shell().advance(0.5f);
    EXPECT_EQ(pager->getRightMenu()->isVisible(), c.pages > HelpScene::kPicturePageCount)
        << "on the last picture";
    // The same swipe bounces back to page 7, at -5760, or turns to page 8, at -6720, depending on
    // the host.
    swipe(-400);
    EXPECT_EQ(pager->getCurrentScreen(), c.pages);
    EXPECT_FLOAT_EQ(contentX(pager), (1 - c.pages) * 960.0f);
    EXPECT_FALSE(pager->getRightMenu()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Hosts, HelpPagesByHostTest,
                         ::testing::Values(HostCase{"NoHost", 0, 7}, HostCase{"PlainHost", 1, 7},
                                           HostCase{"KeysAndGamepadHost", 2, 8}),
                         [](const ::testing::TestParamInfo<HostCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

class HelpControlsPageTest : public HelpSceneTest {
  protected:
    // Runs after the base set-up, so nothing done there can replace this host, and before a test
    // opens help.
    void SetUp() override {
        HelpSceneTest::SetUp();
        AdsAndroid::setHost(&controlsHost);
    }
    // The page's labels by their text.
    static std::vector<const engine::Label*> labels(const engine::Node* page) {
        std::vector<const engine::Label*> out;
        for (const engine::Node* child : page->getChildren()) {
            // Looks at direct children only; a label nested deeper would not be found.
            if (auto* label = dynamic_cast<const engine::Label*>(child)) out.push_back(label);
        }
        return out;
    }
    ControlsHost controlsHost;
};

// Compares the labels with the text table instead of fixed strings, so rewording a text needs no
// change in the first half. The control names near the end are fixed and must stay in the texts.
TEST_F(HelpControlsPageTest, ShowsTheTitleAndEveryControlLineFromTheTextTable) {
    HelpScene* help = openFromMenu();
    ASSERT_NE(help, nullptr);
    OZHelpController* pager = help->getController();
    const engine::Node* page = pager->getContentLayer()->getChildren().back();
    const std::vector<const engine::Label*> shown = labels(page);
    std::string all;
    for (const char* key : {OZHelpControlsPage::kTitleKey, OZHelpControlsPage::kKeyboardKey,
                            OZHelpControlsPage::kKeyboardLinesKey, OZHelpControlsPage::kGamepadKey,
                            OZHelpControlsPage::kGamepadLinesKey}) {
        const std::string text = OZUtils::getLocaleString(key);
        // Stops here, because an empty text would make the comparison with the labels meaningless.
        ASSERT_FALSE(text.empty()) << key << " is missing from the text table";
        int found = 0;
        for (const engine::Label* label : shown) {
            if (label->getString() == text) {
                ++found;
                EXPECT_GE(label->getFontSize(), 22.0f) << key;
                EXPECT_FALSE(label->getPlateName().empty()) << key << " lies on a plate";
            }
        }
        // Exactly one: zero means the text is not shown, two that it is drawn twice.
        EXPECT_EQ(found, 1) << key;
        all += text + "\n";
    }
    int numbered = 0;
    for (const engine::Label* label : shown) numbered += label->getString() == "8" ? 1 : 0;
    EXPECT_EQ(numbered, 1) << "the ribbon numbers the page, as the pictures do";
    // Each control the shells map, one line per control.
    std::istringstream lines(all);
    std::vector<std::string> split;
    // A text may hold several lines. The newline added after each text keeps its last line from
    // running into the first line of the next.
    for (std::string line; std::getline(lines, line);) split.push_back(line);
    for (const char* control :
         {"A, D", "Space", "Q / E", "1, 2, 3", "Tab", "Enter", "Esc", "F1", "F11", "F12",
          "Stick or d-pad", "A: fire", "LB, RB", "X, Y, B", "Start", "Back: back", "B backs out"}) {
        bool onALine = false;
        for (const std::string& line : split) onALine |= line.find(control) != std::string::npos;
        EXPECT_TRUE(onALine) << control;
    }
}

// Moves by keyboard focus up to page 8 and one page back, then repeats the last step with swipes.
TEST_F(HelpControlsPageTest, ArrowsAndKeyboardFocusReachTheControlsPageAndComeBack) {
    HelpScene* help = openFromMenu();
    ASSERT_NE(help, nullptr);
    OZHelpController* pager = help->getController();
    const std::vector<engine::Node*>& pages = pager->getContentLayer()->getChildren();
    engine::MenuItem* right = arrow(pager->getRightMenu());
    engine::MenuItem* left = arrow(pager->getLeftMenu());

    engine::MenuFocus focus;
    for (int page = 2; page <= 8; ++page) {
        // At most four moves to reach the arrow, so a focus that never gets there fails the ASSERT
        // below instead of looping for ever.
        for (int i = 0; i < 4 && focus.focused() != right; ++i) {
            focus.move(engine::FocusDirection::Right);
        }
        ASSERT_EQ(focus.focused(), right) << "on page " << page - 1;
        ASSERT_TRUE(focus.activate());
        shell().advance(0.4f);
        ASSERT_EQ(pager->getCurrentScreen(), page);
        // Index k holds page k + 1, so on page 3 only pages[2] may be visible.
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(pages[k]->isVisible(), k + 1 == page) << "at rest only the page shown";
        }
    }
    EXPECT_FLOAT_EQ(contentX(pager), -7 * 960.0f);
    EXPECT_FALSE(pager->getRightMenu()->isVisible());
    EXPECT_EQ(focus.focused(), nullptr) << "the hidden arrow cannot keep the focus";

    for (int i = 0; i < 4 && focus.focused() != left; ++i) focus.move(engine::FocusDirection::Left);
    ASSERT_EQ(focus.focused(), left);
    ASSERT_TRUE(focus.activate());
    shell().advance(0.4f);
    EXPECT_EQ(pager->getCurrentScreen(), 7);
    EXPECT_TRUE(pager->getRightMenu()->isVisible());
    EXPECT_TRUE(pages[6]->isVisible());
    EXPECT_FALSE(pages[7]->isVisible());
    swipe(-400);
    EXPECT_EQ(pager->getCurrentScreen(), 8) << "a swipe reaches it too";
    swipe(400);
    EXPECT_EQ(pager->getCurrentScreen(), 7);
}

class HelpScreenshot : public coral::test::ScreenshotTest {};

TEST_F(HelpScreenshot, Saved) {
    ASSERT_NE(open<MainScene>(kSceneTagMainMenu), nullptr);
    OZSceneManager::pushPlay(kSceneTagHelp);
    HelpScene* help = running<HelpScene>();
    ASSERT_NE(help, nullptr);
    help->getController()->moveToNextPage();  // page 2: both arrows show
    // The picture is taken after the move has ended, so it shows page 2 at rest.
    shell().advance(0.5f);
    shoot("help");
}

}  // namespace
