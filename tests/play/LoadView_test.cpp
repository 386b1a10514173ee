/*
 * Checks the loading screen on a real scene: its look, its progress bar, its timed fill and the
 * way it keeps input from the play layer. The fixture builds on PlayUiTest, so the UI scale is
 * 1.5, and it puts a fresh view in the running scene before each test. Progress is read from the
 * bar's horizontal scale, and the input block from a flag in the shared DataEnvironment that other
 * code sets too.
 */
#include <gtest/gtest.h>

#include "app/DataEnvironment.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "play/OZFishLoadView.h"
#include "play/PlayUiTestSupport.h"

namespace {

class LoadViewTest : public coral::test::PlayUiTest {
  protected:
    void SetUp() override {
        PlayUiTest::SetUp();
        view = OZFishLoadView::create();
        ASSERT_NE(view, nullptr);
        scene->addChild(view, OZFishLoadView::kZOrder);
        bar = view->getProgressBar();
    }

    OZFishLoadView* view = nullptr;
    engine::Sprite* bar = nullptr;
};

TEST_F(LoadViewTest, CoversTheWindowInBlackAndBlocksPlayInput) {
    const engine::Size win = director().getWinSize();
    EXPECT_EQ(view->getContentSize(), win);
    EXPECT_EQ(view->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(view->getOpacity(), 255);
    EXPECT_TRUE(DataEnvironment::sharedData()->isNotTouchMainLayer());

    const engine::Size barSize = bar->getContentSize();
    ASSERT_GT(barSize.width, 0.0f) << "loading_progress.png";
    EXPECT_EQ(bar->getTexture(),
              engine::TextureCache::getInstance().getTextureForKey("loading_progress.png"));
    EXPECT_EQ(bar->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(bar->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(bar->getScaleY(), kScale);
    // The anchor is the lower left corner, so half the scaled picture is taken off each axis. The
    // bar thus grows rightwards from a fixed edge and is centred only when full.
    EXPECT_FLOAT_EQ(bar->getPositionX(), win.width / 2 - kScale * barSize.width / 2);
    EXPECT_FLOAT_EQ(bar->getPositionY(),
                    win.height / 2 - kScale * barSize.height / 2 - 51.0f * kScale);
    EXPECT_EQ(bar->getZOrder(), 2);
}

struct Progress {
    int done;
    int total;
    float share;
};

class LoadViewProgressTest : public LoadViewTest, public ::testing::WithParamInterface<Progress> {};

TEST_P(LoadViewProgressTest, BarRunsOneStepAheadUntilDone) {
    view->setProgress(GetParam().done, GetParam().total);
    EXPECT_FLOAT_EQ(bar->getScaleX(), kScale * GetParam().share);
}

// The share is (done + 1) / total, capped at 1: 0 of 8 already shows an eighth, a scale of 0.1875,
// and 7 of 8 is full. A total of 0 gives an empty bar.
INSTANTIATE_TEST_SUITE_P(Steps, LoadViewProgressTest,
                         ::testing::Values(Progress{0, 8, 1.0f / 8}, Progress{1, 8, 2.0f / 8},
                                           Progress{7, 8, 1.0f}, Progress{8, 8, 1.0f},
                                           Progress{10, 10, 1.0f}, Progress{3, 0, 0.0f}));

TEST_F(LoadViewTest, TheTimedFillTakesElevenTenthsThenTheViewGoesAndInputReturns) {
    // Removal drops the scene's reference, so this one keeps the view alive for the checks after
    // it.
    engine::RefPtr<OZFishLoadView> keep(view);
    view->scheduler();
    advance(1.0, 0.1f);
    EXPECT_EQ(view->getParent(), scene);
    EXPECT_FLOAT_EQ(bar->getScaleX(), kScale) << "the tenth step fills the bar";
    EXPECT_TRUE(DataEnvironment::sharedData()->isNotTouchMainLayer());

    // The eleventh frame removes the view, so the full bar stays up for one step.
    advance(0.1, 0.1f);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_TRUE(view->isRemoved());
    EXPECT_FALSE(DataEnvironment::sharedData()->isNotTouchMainLayer());
}

TEST_F(LoadViewTest, RemoveWorksOnlyOnce) {
    engine::RefPtr<OZFishLoadView> keep(view);
    view->remove();
    EXPECT_FALSE(DataEnvironment::sharedData()->isNotTouchMainLayer());
    // Something else blocks play input later (a laser shot): a second remove
    // must not lift that.
    DataEnvironment::sharedData()->setNotTouchMainLayer(true);
    view->remove();
    EXPECT_TRUE(DataEnvironment::sharedData()->isNotTouchMainLayer());
}

TEST_F(LoadViewTest, TapsOnWhatItCoversAreSwallowed) {
    int fired = 0;
    engine::Menu* menu = engine::Menu::create({engine::MenuItemSprite::create(
        engine::Sprite::create("Icon.png"), nullptr, [&](engine::Ref*) { ++fired; })});
    scene->addChild(menu);
    engine::HeadlessShell shell;
    const engine::Vec2 centre(director().getWinSize().width / 2,
                              director().getWinSize().height / 2);
    shell.tap(centre);
    EXPECT_EQ(fired, 0);
    // The same tap fires once the view is gone, which proves that the first one was swallowed and
    // did not simply miss the item.
    view->remove();
    shell.tap(centre);
    EXPECT_EQ(fired, 1);
}

}  // namespace
