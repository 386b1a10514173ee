#include "screens/OZAboutScene.h"

#include <gtest/gtest.h>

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
        play->addChild(panel, 10);
        OZSceneManager::pushPlay(kSceneTagAbout);
        OZAboutScene* about = running<OZAboutScene>();
        return about ? about->getPopView() : nullptr;
    }

    PlayStandIn* play = nullptr;
    engine::Layer* panel = nullptr;
};

TEST_F(AboutSceneTest, ShowsTheTextTheMailButtonAndClose) {
    OZAboutPopView* view = openOverPlay();
    ASSERT_NE(view, nullptr);
    const float cx = win().width / 2;
    const float cy = win().height / 2;
    EXPECT_EQ(view->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(view->getOpacity(), 125);
    EXPECT_EQ(view->getPanel()->getPosition(), engine::Vec2(cx, cy));
    EXPECT_EQ(view->getMailItem()->getPosition(), engine::Vec2(cx - 180, cy));
    EXPECT_EQ(view->getCloseItem()->getPosition(), engine::Vec2(cx + 270, cy + 240));

    engine::Label* text = view->getTextLabel();
    EXPECT_EQ(text->getString(), OZUtils::getLocaleString("ABOAT_CONTENT"));
    EXPECT_NE(text->getString().find('\n'), std::string::npos) << "line breaks from the table";
    EXPECT_EQ(text->getFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(text->getFontSize(), 28);
    EXPECT_EQ(text->getDimensions(), engine::Size(360, 440));
    EXPECT_EQ(text->getHorizontalAlignment(), engine::TextHAlignment::Left);
    EXPECT_EQ(text->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(text->getPosition(), engine::Vec2(cx + 40, cy - 25));
    // The box's left edge lies on the paper's edge; the text keeps clear.
    const engine::Texture2D* pixels = text->getTexture();
    ASSERT_NE(pixels, nullptr);
    int firstInk = pixels->getPixelsWide();
    for (int y = 0; y < pixels->getPixelsHigh(); ++y) {
        for (int x = 0; x < firstInk; ++x) {
            if (pixels->alphaAt(x, y) > 0) firstInk = x;
        }
    }
    EXPECT_GE(firstInk * 360.0f / pixels->getPixelsWide(), 16.0f);
    // Drawn over the panel picture.
    EXPECT_GT(std::find(view->getChildren().begin(), view->getChildren().end(), text),
              std::find(view->getChildren().begin(), view->getChildren().end(), view->getPanel()));
}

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

TEST_F(AboutSceneTest, MailWithoutAHostDoesNothing) {
    AdsAndroid::setHost(nullptr);
    OZAboutPopView* view = openOverPlay();
    ASSERT_NE(view, nullptr);
    tap(view->getMailItem());
    EXPECT_EQ(host.mails, 0);
    EXPECT_NE(running<OZAboutScene>(), nullptr);
}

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
    ASSERT_NE(open<PlayStandIn>(kSceneTagPlay), nullptr);
    OZSceneManager::pushPlay(kSceneTagAbout);
    ASSERT_NE(running<OZAboutScene>(), nullptr);
    shoot("about");
}

}  // namespace
