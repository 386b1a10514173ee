#include "screens/OZAboutScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "screens/OZAboutPopView.h"
#include "screens/ScreenTestSupport.h"

namespace {

using coral::test::PlayStandIn;
using coral::test::ScreenTest;

class AboutSceneTest : public ScreenTest {
  protected:
    // About pushed over the play scene, as the settings panel opens it.
    OZAboutPopView* openOverPlay() {
        play = open<PlayStandIn>(kSceneTagPlay);
        if (!play) return nullptr;
        panel = engine::Layer::create();  // stands for the open settings panel
        // Attached to the play scene, so a later look at its parent shows whether the panel
        // survived the visit to the about screen.
        play->addChild(panel, 10);
        OZSceneManager::pushPlay(kSceneTagAbout);
        OZAboutScene* about = running<OZAboutScene>();
        // Null when the about screen did not open; the calling test then stops at its ASSERT.
        return about ? about->getPopView() : nullptr;
    }

    PlayStandIn* play = nullptr;
    engine::Layer* panel = nullptr;
};

/// A node's box in the scene (design space), from its corners.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // Converting two opposite corners takes in the position and scale of every parent. The minimum
    // and the absolute values below keep the box valid if an axis is mirrored.
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y));
}

// A node is seen only if it and all its parents are visible. A null node would count as shown, so
// callers check for null first.
bool shown(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    // Allows one point of overhang on each side for rounding in the conversion.
    constexpr float kRounding = 1.0f;
    return inner.getMinX() >= outer.getMinX() - kRounding &&
           inner.getMaxX() <= outer.getMaxX() + kRounding &&
           inner.getMinY() >= outer.getMinY() - kRounding &&
           inner.getMaxY() <= outer.getMaxY() + kRounding;
}

class AboutSceneSizeTest : public AboutSceneTest,
                           public ::testing::WithParamInterface<engine::Size> {
  protected:
    // Replaces the default start, so every case runs in its own window size.
    void SetUp() override { startGame(GetParam()); }
};

// Checks the parts against the window first, then against each other, and taps the buttons last.
TEST_P(AboutSceneSizeTest, EverythingIsShownOnTheScreenApartAndTheButtonsWork) {
    OZAboutPopView* view = openOverPlay();
    ASSERT_NE(view, nullptr);
    const engine::Rect screen(0, 0, win().width, win().height);
    EXPECT_GT(view->getOpacity(), 0) << "the screen behind is dimmed";
    EXPECT_LT(view->getOpacity(), 255) << "and still seen";

    engine::Label* text = view->getTextLabel();
    // Named parts, so that a failure tells which one is missing, hidden or off the screen.
    const struct {
        const char* what;
        const engine::Node* node;
    } parts[] = {{"panel", view->getPanel()},
                 {"text", text},
                 {"mail", view->getMailItem()},
                 {"close", view->getCloseItem()}};
    for (const auto& part : parts) {
        ASSERT_NE(part.node, nullptr) << part.what;
        EXPECT_TRUE(shown(part.node)) << part.what;
        EXPECT_TRUE(inside(worldBox(part.node), screen)) << part.what << " off the screen";
    }
    EXPECT_EQ(text->getString(), OZUtils::getLocaleString("ABOAT_CONTENT"));
    EXPECT_NE(text->getString().find('\n'), std::string::npos) << "line breaks from the table";
    EXPECT_TRUE(inside(worldBox(text), worldBox(view->getPanel()))) << "the text is on the paper";
    // Compares places in the child list: the text has to come after the panel, or the panel
    // picture would cover it.
    EXPECT_GT(std::find(view->getChildren().begin(), view->getChildren().end(), text),
              std::find(view->getChildren().begin(), view->getChildren().end(), view->getPanel()))
        << "drawn over the panel picture";
    // Where the label's texture has ink, in the scene.
    const engine::Texture2D* pixels = text->getTexture();
    ASSERT_NE(pixels, nullptr);
    const int w = pixels->getPixelsWide(), h = pixels->getPixelsHigh();
    // The bounds start inside out, so the first drawn pixel sets all four. A blank texture leaves
    // right at -1, below left, and fails the ASSERT after the loop.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (pixels->alphaAt(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left) << "the text is drawn";
    const engine::Size box = text->getContentSize();
    // Points per texture pixel, as the texture may have another resolution than the label's box.
    const float kx = box.width / float(w), ky = box.height / float(h);
    // Texture rows count down from the top while node y counts up, hence the subtraction. The + 1
    // takes the far edge of the last pixel: with a box 100 high, ky = 1 and bottom = 79, the ink
    // ends at y = 20.
    const engine::Vec2 inkLow =
        text->convertToWorldSpace(engine::Vec2(left * kx, box.height - (bottom + 1) * ky));
    const engine::Vec2 inkHigh =
        text->convertToWorldSpace(engine::Vec2((right + 1) * kx, box.height - top * ky));
    const engine::Rect ink(inkLow.x, inkLow.y, inkHigh.x - inkLow.x, inkHigh.y - inkLow.y);
    // The text box's left edge lies on the paper's edge; the ink keeps clear.
    EXPECT_GE(ink.getMinX() - worldBox(text).getMinX(), 16.0f * s());

    const engine::Rect mail = worldBox(view->getMailItem());
    const engine::Rect close = worldBox(view->getCloseItem());
    EXPECT_FALSE(mail.intersectsRect(close)) << "the buttons apart";
    // Measured against the ink, not the label's box, whose empty margin may reach under a button.
    EXPECT_FALSE(mail.intersectsRect(ink)) << "mail clear of the text";
    EXPECT_FALSE(close.intersectsRect(ink)) << "close clear of the text";

    // Mail comes first because closing leaves the screen and its buttons.
    tap(view->getMailItem());
    EXPECT_EQ(host.mails, 1);
    tap(view->getCloseItem());
    EXPECT_EQ(running<PlayStandIn>(), play) << "close goes back";
}

INSTANTIATE_TEST_SUITE_P(Windows, AboutSceneSizeTest,
                         ::testing::Values(engine::Size(960, 640), engine::Size(1280, 720),
                                           engine::Size(800, 480), engine::Size(1920, 1080),
                                           engine::Size(2400, 1080)),
                         [](const ::testing::TestParamInfo<engine::Size>& testInfo) {
                             // Names each case by its window, such as 960x640.
                             return std::to_string(int(testInfo.param.width)) + "x" +
                                    std::to_string(int(testInfo.param.height));
                         });

// The setting is written before the screen opens, and the count is reset so that each round stands
// alone. With the wall hidden the tap must not reach the host.
TEST_F(AboutSceneTest, MailAsksTheHostUnlessTheWallIsHidden) {
    for (bool hidden : {false, true}) {
        host.mails = 0;
        engine::SettingsStore::getInstance().setBoolForKey("K_USER_HIDE_WALL", hidden);
        OZAboutPopView* view = openOverPlay();
        ASSERT_NE(view, nullptr);
        tap(view->getMailItem());
        EXPECT_EQ(host.mails, hidden ? 0 : 1) << (hidden ? "hidden" : "shown");
        EXPECT_EQ(running<OZAboutScene>()->getPopView(), view) << "mail does not leave";
    }
}

// The recording host is taken out but still exists, so its count of 0 shows that nothing reached
// it; the about screen stays open.
TEST_F(AboutSceneTest, MailWithoutAHostDoesNothing) {
    AdsAndroid::setHost(nullptr);
    OZAboutPopView* view = openOverPlay();
    ASSERT_NE(view, nullptr);
    tap(view->getMailItem());
    EXPECT_EQ(host.mails, 0);
    EXPECT_NE(running<OZAboutScene>(), nullptr);
}

// Tries both ways out, each on a new play scene and panel.
TEST_F(AboutSceneTest, CloseAndTheBackKeyReturnToThePlaySceneWithItsPanel) {
    for (bool key : {false, true}) {
        OZAboutPopView* view = openOverPlay();
        ASSERT_NE(view, nullptr);
        if (key) {
            shell().pressBack();
        } else {
            tap(view->getCloseItem());
        }
        EXPECT_EQ(running<PlayStandIn>(), play) << (key ? "key" : "button");
        EXPECT_EQ(panel->getParent(), play) << "the settings panel is still open";
        EXPECT_EQ(director().getSceneStackSize(), 1u);
        EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagPlay);
    }
}

// Tap and back key follow each other with no advance between them. Only the first may pop, or the
// play scene would be lost as well.
TEST_F(AboutSceneTest, CloseAndBackKeyInOneFramePopOnlyTheAboutScreen) {
    OZAboutPopView* view = openOverPlay();
    ASSERT_NE(view, nullptr);
    shell().tap(windowCentre(view->getCloseItem()));
    shell().pressBack();
    EXPECT_EQ(running<PlayStandIn>(), play);
    EXPECT_EQ(director().getSceneStackSize(), 1u);
}

class AboutScreenshot : public coral::test::ScreenshotTest {};

TEST_F(AboutScreenshot, Saved) {
    // Gives the about screen something to lie over, since its dimmed background lets the scene
    // behind show through.
    ASSERT_NE(open<PlayStandIn>(kSceneTagPlay), nullptr);
    OZSceneManager::pushPlay(kSceneTagAbout);
    ASSERT_NE(running<OZAboutScene>(), nullptr);
    shoot("about");
}

}  // namespace
