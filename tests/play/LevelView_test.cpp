/*
 * Checks the level badge of the play screen: digit pictures, title text and experience bar. Each
 * test writes a level or an experience total to the shared DataEnvironment, then calls setLevel or
 * setProgress so that the view reads it, and moves time forward where the bar has to fill.
 * Positions are written in unscaled units times kScale. Title placement is checked in three ways:
 * against the plate picture's opaque pixels, in a rendered screenshot, and against the top of the
 * bar.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "engine/HeadlessShell.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/SDLRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "play/OZLevelView.h"
#include "play/PlayUiTestSupport.h"
#include "support/TestPaths.h"

namespace {

using coral::test::showsFrame;

class LevelViewTest : public coral::test::PlayUiTest {
  protected:
    // The base SetUp runs first because the scene used here comes from it.
    void SetUp() override {
        PlayUiTest::SetUp();
        view = OZLevelView::create();
        ASSERT_NE(view, nullptr);
        scene->addChild(view);
    }

    // Returns a copy of the child list, most significant digit first, so a test can keep it and
    // compare the nodes later.
    std::vector<engine::Node*> digits() const { return view->getDigitsLayer()->getChildren(); }
    // Finds the background by its picture, not by its place among the children; the result is null
    // when no child shows that frame, so callers check it.
    engine::Sprite* plate() const {
        for (engine::Node* child : view->getChildren()) {
            if (showsFrame(child, OZLevelView::kBackgroundFrame))
                return static_cast<engine::Sprite*>(child);
        }
        return nullptr;
    }

    OZLevelView* view = nullptr;
};

TEST_F(LevelViewTest, StartsEmptyWithAFullBarUntilTheFirstProgress) {
    EXPECT_EQ(view->getShownLevel(), 0);
    EXPECT_TRUE(digits().empty());
    EXPECT_EQ(view->getDigitsLayer()->getPosition(), engine::Vec2(-120.0f * kScale, 3.0f * kScale));

    engine::ProgressTimer* bar = view->getExpBar();
    // The bar is full before any progress is set, which matters to the fill test below: the first
    // fill must not run down from 100.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.0f);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(-58.0f * kScale, -15.0f * kScale));
    EXPECT_EQ(bar->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(bar->getScaleX(), 1.08f * kScale);
    EXPECT_FLOAT_EQ(bar->getScaleY(), kScale);
    // Midpoint and change rate together make the bar change in width only, starting from its left
    // end.
    EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1.0f, 0.0f));
    EXPECT_TRUE(showsFrame(bar->getSprite(), OZLevelView::kBarFrame));

    engine::Label* title = view->getTitleLabel();
    EXPECT_EQ(title->getString(), "");
    EXPECT_EQ(title->getFontName(), "Bold");
    EXPECT_FLOAT_EQ(title->getFontSize(), 26.0f * kScale);
    EXPECT_FLOAT_EQ(title->getPositionX(), 30.0f * kScale);
    EXPECT_EQ(title->getColor(), (engine::Color3B{6, 164, 47}));
}

// The whole layer shifts with the number of digits: -115 for one, -123 for two. Neither is the
// -120 it has before a level is set.
struct LevelDigits {
    int level;
    float layerX;  // in units of s
    std::vector<int> digits;
};

class LevelDigitsTest : public LevelViewTest, public ::testing::WithParamInterface<LevelDigits> {};

TEST_P(LevelDigitsTest, DigitPicturesEighteenApartFromTheMostSignificant) {
    const LevelDigits c = GetParam();
    DataEnvironment::sharedData()->setCurLevel(c.level);
    view->setLevel();

    EXPECT_EQ(view->getShownLevel(), c.level);
    EXPECT_EQ(view->getDigitsLayer()->getPosition(),
              engine::Vec2(c.layerX * kScale, 3.0f * kScale));
    const std::vector<engine::Node*> shown = digits();
    ASSERT_EQ(shown.size(), c.digits.size());
    float x = 0.0f;
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(showsFrame(shown[i], OZLevelView::digitFrameName(c.digits[i]))) << i;
        EXPECT_FLOAT_EQ(shown[i]->getPositionX(), x) << i;
        EXPECT_FLOAT_EQ(shown[i]->getScale(), kScale);
        // The running position is cut to a whole number after each step, and the next step starts
        // from the cut value. Here 18 × 1.5 is exactly 27, so nothing is lost.
        x = std::trunc(x + 18.0f * kScale);
    }
    EXPECT_EQ(view->getTitleLabel()->getString(), BalanceTables::getCurrentTitle(c.level));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelDigitsTest,
                         ::testing::Values(LevelDigits{1, -115.0f, {1}},
                                           LevelDigits{9, -115.0f, {9}},
                                           LevelDigits{10, -123.0f, {1, 0}},
                                           LevelDigits{40, -123.0f, {4, 0}}));

TEST_F(LevelViewTest, GoingFromNineToTenMovesTheDigitsAndShowsOneThenZero) {
    DataEnvironment* data = DataEnvironment::sharedData();
    data->setCurLevel(9);
    view->setLevel();
    data->setCurLevel(10);
    view->setLevel();
    EXPECT_EQ(view->getDigitsLayer()->getPosition(), engine::Vec2(-123.0f * kScale, 3.0f * kScale));
    // A count of 2 also shows that the 9 has been taken away; if it had stayed there would be
    // three children.
    ASSERT_EQ(digits().size(), 2u);
    EXPECT_TRUE(showsFrame(digits()[0], "0001.png"));
    EXPECT_TRUE(showsFrame(digits()[1], "0000.png"));
    EXPECT_FLOAT_EQ(digits()[1]->getPositionX(), 27.0f);  // int(18 × 1.5)
}

// Every title must sit on the plate's ribbon: solid plate under both ends
// of the text at its mid-line, and clear of the level badge the digits sit
// on (its right edge is 31 units right of the one-digit position).
class LevelTitleTest : public LevelViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelTitleTest, TitleStaysOnThePlate) {
    DataEnvironment::sharedData()->setCurLevel(GetParam());
    view->setLevel();
    engine::Label* title = view->getTitleLabel();
    ASSERT_FALSE(title->getString().empty());

    engine::Sprite* plate = this->plate();
    ASSERT_NE(plate, nullptr);
    const engine::Rect frame = plate->getTextureRect();
    // Taking half the width to each side treats the title's position as its centre.
    const float halfWidth = title->getContentSize().width * title->getScaleX() / 2;
    const float left = title->getPositionX() - halfWidth;
    const float right = title->getPositionX() + halfWidth;
    SCOPED_TRACE(title->getString() + " spans " + std::to_string(left / kScale) + " to " +
                 std::to_string(right / kScale) + " units");

    // The badge ends at -115 + 31 = -84 units, which is -126 at a scale of 1.5.
    EXPECT_GE(left, (-115.0f + 31.0f) * kScale) << "over the level badge";
    // Only a title too wide for the plate is set smaller than 26 s.
    engine::Label* probe = engine::Label::create(title->getString(), "Bold", 26.0f * kScale);
    ASSERT_NE(probe, nullptr);
    // The title is centred at 30 and may reach left to -84, so it has 114 units on each side, 228
    // in all. The probe label is measured at full size because the title itself may already have
    // been shrunk.
    const bool fitsAtFullSize = probe->getContentSize().width <= 2 * (30.0f + 84.0f) * kScale;
    if (fitsAtFullSize) {
        EXPECT_FLOAT_EQ(title->getFontSize(), 26.0f * kScale);
    } else {
        EXPECT_LT(title->getFontSize(), 26.0f * kScale);
        // The lower bound stops a view that shrinks too eagerly: a wide title must end between 22
        // and 26 units.
        EXPECT_GT(title->getFontSize(), 22.0f * kScale) << "shrunk more than needed";
    }
    // The plate picture is centred on the view; pixels count down from its top.
    const int row =
        static_cast<int>(frame.origin.y + frame.size.height / 2 - title->getPositionY() / kScale);
    for (float x : {left, right}) {
        // Dividing by kScale goes back to picture pixels, and half the width moves the origin from
        // the centre of the plate to its left edge.
        const float px = x / kScale + frame.size.width / 2;
        // These bounds come before the lookup, so that alphaAt is not asked for a pixel beyond the
        // sides of the plate's frame.
        ASSERT_GE(px, 0.0f);
        ASSERT_LT(px, frame.size.width);
        EXPECT_EQ(plate->getTexture()->alphaAt(static_cast<int>(frame.origin.x + px), row), 255)
            << "no plate under the text at " << x / kScale;
    }
}

// One level per title band.
INSTANTIATE_TEST_SUITE_P(Titles, LevelTitleTest,
                         ::testing::Values(1, 4, 7, 10, 13, 16, 20, 23, 27, 31, 36, 40));

// On screen the widest title's green ink stays between the badge and the
// plate's right end (the picture goes to CORAL_SCREENSHOT_DIR when set).
TEST_F(LevelViewTest, TheWidestTitleOnScreenStaysOnThePlate) {
    // The shell gets only a bare pointer to the renderer, so the renderer is declared first and
    // outlives it.
    auto renderer = engine::SDLRenderer::createOffscreen(960, 640);
    ASSERT_NE(renderer, nullptr);
    auto shell = std::make_unique<engine::HeadlessShell>(engine::Size(960, 640), renderer.get());
    const engine::Vec2 at(360, 560);
    view->setPosition(at);
    DataEnvironment::sharedData()->setCurLevel(1);  // "Tide Pool Rookie"
    view->setProgress();
    shell->advance(0.5f);

    const char* keep = std::getenv("CORAL_SCREENSHOT_DIR");
    // An empty variable counts as unset, and the picture then goes to a scratch directory.
    const std::string dir = keep && *keep ? keep : coral::test::makeScratchDir("level-view");
    const std::string path = dir + "/level-view.png";
    ASSERT_TRUE(shell->saveScreenshot(path));
    shell.reset();
    const std::optional<engine::ImageData> shot = engine::loadImage(path);
    ASSERT_TRUE(shot.has_value());

    // Rows between the experience bar (also green) and the ribbon's top.
    int inkLeft = shot->width, inkRight = -1;
    // With a scale of 1.5 this covers 21 rows, from y = 560 to 580.
    for (int y = static_cast<int>(at.y); y < static_cast<int>(at.y + 14 * kScale); ++y) {
        for (int x = 0; x < shot->width; ++x) {
            // Scene y counts up from the bottom while image rows count down from the top, hence
            // the flip: y = 560 in a 640-high picture is row 79. Each pixel takes four bytes, red
            // first.
            const uint8_t* p =
                &shot->rgba[(static_cast<size_t>(shot->height - 1 - y) * shot->width + x) * 4];
            // Asks for green clearly above red and blue. The title's own colour (6, 164, 47)
            // passes, as 164 is more than 66 and 87; white or grey does not.
            if (p[1] > p[0] + 60 && p[1] > p[2] + 40) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        }
    }
    ASSERT_GE(inkRight, 0) << "no title ink in " << path;
    EXPECT_GE(inkLeft, at.x + (-115 + 31) * kScale) << "over the badge in " << path;
    ASSERT_NE(plate(), nullptr);
    const float plateRight = at.x + plate()->getContentSize().width * kScale / 2;
    EXPECT_LE(inkRight, plateRight - 4 * kScale) << "past the plate in " << path;
}

TEST_F(LevelViewTest, TheBarFillsToTheExperienceShareInHalfASecond) {
    DataEnvironment::sharedData()->setCurExp(450);  // half of level 1's 900
    view->setProgress();
    advance(0.25);
    const float midway = view->getExpBar()->getPercentage();
    EXPECT_GT(midway, 0.0f);
    // Staying below 50 shows that the fill starts from empty: a bar running down from its initial
    // 100 would still be above 50 here.
    EXPECT_LT(midway, 50.0f);
    advance(0.25);
    EXPECT_FLOAT_EQ(view->getExpBar()->getPercentage(), 50.0f);
}

TEST_F(LevelViewTest, ALevelUpEmptiesTheBarAtOnceThenFillsToTheNewShare) {
    DataEnvironment* data = DataEnvironment::sharedData();
    data->setCurExp(810);
    view->setProgress();
    advance(0.5);
    ASSERT_FLOAT_EQ(view->getExpBar()->getPercentage(), 90.0f);

    // Experience is a running total, and setting it also moves the level. Level 1 takes 900, so
    // 150 remain, and 150 / 1500 is the 10 percent expected below.
    data->setCurExp(900 + 150);  // level 2 with 150 of 1500
    ASSERT_EQ(data->getCurLevel(), 2);
    view->setProgress();
    // Checked before any time passes. Without the jump to 0 the bar would run backwards from 90 to
    // 10.
    EXPECT_FLOAT_EQ(view->getExpBar()->getPercentage(), 0.0f);
    EXPECT_EQ(view->getShownLevel(), 2);
    advance(0.5);
    EXPECT_FLOAT_EQ(view->getExpBar()->getPercentage(), 10.0f);
}

TEST_F(LevelViewTest, ProgressTwiceAtTheSameStateRebuildsNothing) {
    DataEnvironment::sharedData()->setCurExp(300);
    view->setProgress();
    advance(0.5);
    const std::vector<engine::Node*> before = digits();
    view->setProgress();
    // Compares the node pointers, so digits rebuilt with the same pictures would not pass.
    EXPECT_EQ(digits(), before);
    advance(0.5);
    // 300 of 900 is a third: the second call must not leave the bar empty or make it fill further.
    EXPECT_NEAR(view->getExpBar()->getPercentage(), 100.0f / 3.0f, 1e-4);
}

}  // namespace

TEST_F(LevelViewTest, EveryTitleSitsAboveTheExperienceBarDescendersIncluded) {
    engine::ProgressTimer* bar = view->getExpBar();
    // The bar is anchored at its lower left corner, so its top is its position plus the full
    // scaled height.
    const float barTop = bar->getPositionY() + bar->getContentSize().height * bar->getScaleY();
    // Titles with g, p and y (levels 13-15, 20-26, 31-40) and a plain one.
    for (int level : {1, 13, 20, 26, 31, 40}) {
        DataEnvironment::sharedData()->setCurLevel(level);
        view->setProgress();
        engine::Label* title = view->getTitleLabel();
        // The title's box reaches below its position by the anchor's share of the height, and the
        // whole box has to clear the bar.
        const float bottom =
            title->getPositionY() - title->getAnchorPoint().y * title->getContentSize().height;
        EXPECT_GE(bottom, barTop) << "level " << level << ": " << title->getString();
        // Sets a floor for shrinking, 26 × 0.7 = 18.2 units, so a title may not clear the bar by
        // becoming tiny. The 1e-3 allows for float rounding.
        EXPECT_GE(title->getFontSize(), 26.0f * kScale * 0.7f - 1e-3f) << "level " << level;
    }
}
