/*
 * Plays the notice panel through frames of 0.1 s and checks its position, text, pictures and
 * queue. A notice shown on an idle panel starts at once; later ones wait and start three seconds
 * apart. Each notice chooses its side as it starts: from the top, or from the right while the ad
 * banner shows. The panel belongs to the running scene, so the fixture starts a scene before it
 * asks for the shared popup.
 */
#include "app/OZTopPopup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/AdsAndroid.h"
#include "app/OZHostServices.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/SceneTestSupport.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

float topRightX(engine::Size win, float w) {
    // The panel picture is centred at w / 2 and drawn 1.2 times as large, so its right edge lies
    // at w / 2 + 0.6 w = 1.1 w from the node. In a window 960 wide with a panel 400 wide, x is 960
    // - 440 - 10 = 510 and the drawn edge is at 950.
    return win.width - w * 1.1f - 10.0f;
}

constexpr float kStep = 0.1f;

class OZTopPopupTest : public coral::test::SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        AdsAndroid::setHost(nullptr);
        scene = runNewScene();
        popup = OZTopPopup::sharedPopup();
        ASSERT_NE(popup, nullptr);
        // The expected positions are computed from these sizes, so they hold for whatever window
        // and panel picture the test runs with.
        win = director().getWinSize();
        w = popup->getPanelWidth();
        h = popup->getPanelHeight();
    }
    void TearDown() override {
        // A host set by a test is a local of its body, so the pointer to it is dropped here and
        // does not reach the next test.
        AdsAndroid::setHost(nullptr);
        SceneGraphTest::TearDown();
    }

    void advance(float seconds) {
        // Rounds instead of truncating, because a quotient such as 23.9999 for 2.4 s must still
        // give 24 frames.
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) director().mainLoop(kStep);
    }

    /// Notices from the top sit along the top right: the drawn panel (1.2
    /// times the picture, about its centre) ends 10 points from the edge.
    float topX() const { return topRightX(win, w); }

    void expectAt(float x, float y, const char* when) {
        EXPECT_NEAR(popup->getPositionX(), x, 1e-3) << when;
        EXPECT_NEAR(popup->getPositionY(), y, 1e-3) << when;
    }

    engine::Scene* scene = nullptr;
    OZTopPopup* popup = nullptr;
    engine::Size win;
    float w = 0.0f;
    float h = 0.0f;
};

// A host whose only service is the banner.
class BannerHost : public OZHostServices {};

TEST_F(OZTopPopupTest, IsBuiltFromItsPicturesAndJoinsTheRunningScene) {
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(popup->getZOrder(), OZTopPopup::kZOrder);
    EXPECT_TRUE(popup->checkInfoArr());
    EXPECT_FALSE(popup->isBusy());
    EXPECT_GT(w, 250.0f) << "the text sits at x = 250 inside the panel";
    EXPECT_GT(h, 0.0f);
    ASSERT_NE(popup->getPanel()->getTexture(), nullptr);
    EXPECT_EQ(popup->getPanel()->getTexture(),
              engine::TextureCache::getInstance().getTextureForKey("FinishPanel.png"));
    EXPECT_FLOAT_EQ(popup->getPanel()->getScale(), 1.2f);
    EXPECT_EQ(popup->getPanel()->getPosition(), engine::Vec2(w / 2.0f, h / 2.0f));
    for (engine::Sprite* picture : {popup->getPictureSprite(), popup->getFrameSprite()}) {
        EXPECT_FALSE(picture->isVisible());
        // Both sprites are centred on the panel's left edge, so half of the picture sticks out to
        // the left of it.
        EXPECT_EQ(picture->getPosition(), engine::Vec2(0.0f, h / 2.0f));
        EXPECT_EQ(picture->getZOrder(), 2);
    }
    EXPECT_EQ(popup->getPictureSprite()->getTexture(),
              engine::TextureCache::getInstance().getTextureForKey("Icon.png"));
    engine::Label* label = popup->getTextLabel();
    EXPECT_EQ(label->getFontName(), "Bold");
    EXPECT_FLOAT_EQ(label->getFontSize(), 22.0f);
    // The text box starts right of the picture (h wide, centred on x = 0)
    // and ends inside the drawn panel, 1.2 times the picture's width.
    const engine::Rect box = label->getBoundingBox();
    EXPECT_GE(box.getMinX(), h / 2.0f + 1.0f) << "clear of the picture";
    EXPECT_LE(box.getMaxX(), w * 1.1f);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Center);
    EXPECT_FLOAT_EQ(label->getPositionY(), h / 2.0f);
    EXPECT_EQ(label->getZOrder(), 2);
}

TEST_F(OZTopPopupTest, ThreeNoticesInOneFrameShowAtZeroThreeAndSixSeconds) {
    popup->showImageAndText("Icon.png", "first", false);
    popup->showImageAndText("Icon.png", "second", false);
    popup->showImageAndText("Icon.png", "third", false);
    // The first notice starts inside its own call and never waits, so only two of the three are
    // queued.
    EXPECT_EQ(popup->queuedCount(), 2u);

    // Entry 0 is read before any frame runs, since the first text is set by the call itself. After
    // that a pair is added only when the text changes, with the number of the frame that changed
    // it.
    std::vector<std::pair<int, std::string>> shown{{0, popup->getTextLabel()->getString()}};
    for (int frame = 1; frame <= 100; ++frame) {
        director().mainLoop(kStep);
        const std::string& text = popup->getTextLabel()->getString();
        if (text != shown.back().second) shown.emplace_back(frame, text);
        // Each notice slides in fully even though the last one was sliding out.
        if (frame == 35 || frame == 65) expectAt(topX(), win.height - h - 3, "shown");
    }
    // Frames of 0.1 s: 30 frames are 3 s.
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{
                         {0, "first"}, {30, "second"}, {60, "third"}}));
    // The third notice starts at frame 60, ends at 90 and has slid out by 95, so by frame 100 the
    // panel is idle and at rest above the window.
    EXPECT_FALSE(popup->isBusy());
    EXPECT_EQ(popup->queuedCount(), 0u);
    expectAt(topX(), win.height + 10, "after the last notice left");
}

TEST_F(OZTopPopupTest, FontSizeFollowsTheTextsByteLength) {
    const std::string threeBytes = "\xE6\x8D\x95";  // one CJK character
    std::string tenWide;
    for (int i = 0; i < 10; ++i) tenWide += threeBytes;
    const std::pair<std::string, float> cases[] = {
        {"", 30.0f},
        {std::string(30, 'a'), 30.0f},
        {std::string(31, 'a'), 22.0f},
        {tenWide, 30.0f},        // 10 characters, 30 bytes
        {tenWide + "!", 22.0f},  // 11 characters, 31 bytes
        {tenWide + threeBytes, 22.0f},
    };
    for (const auto& [text, size] : cases) {
        popup->showImageAndText("Icon.png", text.c_str(), false);
        EXPECT_EQ(popup->getTextLabel()->getString(), text);
        EXPECT_FLOAT_EQ(popup->getTextLabel()->getFontSize(), size) << text.size() << " bytes";
        // Ends the notice at once. Otherwise the next text would wait in the queue and the label
        // would still show this one.
        popup->close(0.0f);
    }
}

// One side the panel can come in from. The corners are functions and not values, because the
// window and panel sizes are known only after the fixture has built the panel.
struct EntryCase {
    const char* name;
    bool adBanner;
    const char* panelPicture;
    // Lower-left corner on entry, once in, and once gone, in terms of the
    // window size (W, H) and the panel size (w, h).
    engine::Vec2 (*start)(engine::Size win, float w, float h);
    engine::Vec2 (*shown)(engine::Size win, float w, float h);
    engine::Vec2 (*gone)(engine::Size win, float w, float h);
};

const EntryCase kEntries[] = {
    {"FromTopWithoutBanner", false, "FinishPanel.png",
     [](engine::Size s, float w, float) { return engine::Vec2(topRightX(s, w), s.height); },
     [](engine::Size s, float w, float h) {
         // In a window 640 high with a panel 100 high, y is 537, which puts the panel's unscaled
         // top edge 3 points below the window's top.
         return engine::Vec2(topRightX(s, w), s.height - h - 3);
     },
     [](engine::Size s, float w, float) { return engine::Vec2(topRightX(s, w), s.height + 10); }},
    {"FromTheRightWhileTheBannerShows", true, "FinishPanelRight.png",
     [](engine::Size s, float, float h) { return engine::Vec2(s.width, s.height - h - 100); },
     // In to the same right edge as from the top: the text stays on screen.
     [](engine::Size s, float w, float h) {
         return engine::Vec2(topRightX(s, w), s.height - h - 100);
     },
     [](engine::Size s, float, float h) { return engine::Vec2(s.width + 50, s.height - h - 100); }},
};

class OZTopPopupEntryTest : public OZTopPopupTest,
                            public ::testing::WithParamInterface<EntryCase> {};

TEST_P(OZTopPopupEntryTest, SlidesInStaysThreeSecondsAndSlidesOutTheSameSide) {
    const EntryCase& c = GetParam();
    BannerHost host;
    AdsAndroid::setHost(&host);
    // The banner state has to be set before the notice is shown, because the panel picks its side
    // and its picture at that moment.
    AdsAndroid::showAndroidAds(c.adBanner);

    popup->showImageAndText("Icon.png", "notice", false);
    EXPECT_EQ(popup->isFromTop(), !c.adBanner);
    EXPECT_EQ(popup->getPanel()->getTexture(),
              engine::TextureCache::getInstance().getTextureForKey(c.panelPicture));
    const engine::Vec2 start = c.start(win, w, h);
    const engine::Vec2 shown = c.shown(win, w, h);
    const engine::Vec2 gone = c.gone(win, w, h);
    expectAt(start.x, start.y, "on entry");
    advance(0.5f);
    expectAt(shown.x, shown.y, "after the slide-in");
    // 0.5 s and 2.4 s make 2.9 s, one frame short of the end. The next frame reaches 3 s, where
    // isBusy() turns false although the panel still needs half a second to slide out.
    advance(2.4f);
    expectAt(shown.x, shown.y, "just before three seconds");
    EXPECT_TRUE(popup->isBusy());
    advance(0.1f);
    EXPECT_FALSE(popup->isBusy());
    advance(0.5f);
    expectAt(gone.x, gone.y, "after the slide-out");
}

INSTANTIATE_TEST_SUITE_P(Entries, OZTopPopupEntryTest, ::testing::ValuesIn(kEntries),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(OZTopPopupTest, EachQueuedNoticeChoosesItsSideWhenItStarts) {
    BannerHost host;
    AdsAndroid::setHost(&host);
    popup->showImageAndText("Icon.png", "top", false);
    popup->showImageAndText("Icon.png", "side", false);
    EXPECT_TRUE(popup->isFromTop());
    // The banner appears while the first notice is up. That notice keeps its side, and the queued
    // one sees the banner when it starts at 3 s.
    AdsAndroid::showAndroidAds(true);
    advance(3.0f);
    EXPECT_EQ(popup->getTextLabel()->getString(), "side");
    EXPECT_FALSE(popup->isFromTop());
}

TEST_F(OZTopPopupTest, PictureComesFromAFileOrAFrameScaledToThePanelHeight) {
    popup->showImageAndText("Icon.png", "file", false);
    engine::Sprite* picture = popup->getPictureSprite();
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(popup->getFrameSprite()->isVisible());
    EXPECT_EQ(picture->getTexture(),
              engine::TextureCache::getInstance().getTextureForKey("Icon.png"));
    // The scale is chosen so that the picture's width equals the panel height: a picture 50 wide
    // on a panel 100 high would be scaled by 2.
    EXPECT_NEAR(picture->getContentSize().width * picture->getScale(), h, 1e-3);
    popup->close(0.0f);

    // A frame name that is also a picture file resolves to that picture.
    popup->showImageAndText("Icon.png", "frame", true);
    engine::Sprite* frame = popup->getFrameSprite();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(picture->isVisible());
    ASSERT_NE(frame->getTexture(), nullptr);
    EXPECT_NEAR(frame->getContentSize().width * frame->getScale(), h, 1e-3);
    popup->close(0.0f);

    // The frame sprite still holds the picture of the notice before, so the null texture checked
    // next shows that a missing frame clears it and does not leave the old picture up.
    popup->showImageAndText("no_such_frame_01.png", "missing", true);
    EXPECT_EQ(frame->getTexture(), nullptr) << "a missing frame leaves the sprite empty";
    EXPECT_EQ(frame->getContentSize(), engine::Size());
    EXPECT_EQ(popup->getTextLabel()->getString(), "missing");
}

TEST_F(OZTopPopupTest, OnePanelPerRunningScene) {
    EXPECT_EQ(OZTopPopup::sharedPopup(), popup);

    // Moved into a layer of the scene (as the play scene does), it is still
    // the scene's panel.
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    // Removing the panel drops its parent's reference, so this extra one keeps it alive until the
    // layer has taken its own.
    popup->retain();
    popup->removeFromParent(false);
    layer->addChild(popup, 2000);
    popup->release();
    EXPECT_EQ(OZTopPopup::sharedPopup(), popup);

    // One notice playing and one queued leave the old panel busy when the scene changes. The new
    // scene's panel must inherit neither.
    popup->showImageAndText("Icon.png", "old scene", false);
    popup->showImageAndText("Icon.png", "queued in the old scene", false);
    // Holding a reference keeps the old panel's memory in use, so the new one cannot get the same
    // address and the pointer comparison below is meaningful.
    const engine::RefPtr<OZTopPopup> old = popup;
    engine::Scene* next = engine::Scene::create();
    director().replaceScene(next);
    // A frame of no length applies the scene change without moving any notice forward.
    director().mainLoop(0.0f);

    OZTopPopup* fresh = OZTopPopup::sharedPopup();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.get());
    EXPECT_EQ(fresh->getParent(), next);
    EXPECT_FALSE(fresh->isBusy());
    fresh->showImageAndText("Icon.png", "new scene", false);
    EXPECT_EQ(fresh->getTextLabel()->getString(), "new scene");
}

}  // namespace
