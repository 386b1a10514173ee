#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/DataEnvironment.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "play/OZLevelView.h"
#include "play/PlayUiTestSupport.h"

namespace {

using coral::test::showsFrame;

class LevelViewTest : public coral::test::PlayUiTest {
  protected:
    void SetUp() override {
        PlayUiTest::SetUp();
        view = OZLevelView::create();
        ASSERT_NE(view, nullptr);
        scene->addChild(view);
    }

    std::vector<engine::Node*> digits() const { return view->getDigitsLayer()->getChildren(); }

    OZLevelView* view = nullptr;
};

TEST_F(LevelViewTest, StartsEmptyWithAFullBarUntilTheFirstProgress) {
    EXPECT_EQ(view->getShownLevel(), 0);
    EXPECT_TRUE(digits().empty());
    EXPECT_EQ(view->getDigitsLayer()->getPosition(), engine::Vec2(-120.0f * kScale, 3.0f * kScale));

    engine::ProgressTimer* bar = view->getExpBar();
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.0f);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(-58.0f * kScale, -15.0f * kScale));
    EXPECT_EQ(bar->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(bar->getScaleX(), 1.08f * kScale);
    EXPECT_FLOAT_EQ(bar->getScaleY(), kScale);
    EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1.0f, 0.0f));
    EXPECT_TRUE(showsFrame(bar->getSprite(), OZLevelView::kBarFrame));

    engine::Label* title = view->getTitleLabel();
    EXPECT_EQ(title->getString(), "");
    EXPECT_EQ(title->getFontName(), "Bold");
    EXPECT_FLOAT_EQ(title->getFontSize(), 26.0f * kScale);
    EXPECT_EQ(title->getPosition(), engine::Vec2(30.0f * kScale, 2.0f));
    EXPECT_EQ(title->getColor(), (engine::Color3B{6, 164, 47}));
}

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
        x = std::trunc(x + 18.0f * kScale);
    }
    EXPECT_EQ(view->getTitleLabel()->getString(), DataEnvironment::getCurrentTitle(c.level));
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
    ASSERT_EQ(digits().size(), 2u);
    EXPECT_TRUE(showsFrame(digits()[0], "0001.png"));
    EXPECT_TRUE(showsFrame(digits()[1], "0000.png"));
    EXPECT_FLOAT_EQ(digits()[1]->getPositionX(), 27.0f);  // int(18 × 1.5)
}

TEST_F(LevelViewTest, TheBarFillsToTheExperienceShareInHalfASecond) {
    DataEnvironment::sharedData()->setCurExp(450);  // half of level 1's 900
    view->setProgress();
    advance(0.25);
    const float midway = view->getExpBar()->getPercentage();
    EXPECT_GT(midway, 0.0f);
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

    data->setCurExp(900 + 150);  // level 2 with 150 of 1500
    ASSERT_EQ(data->getCurLevel(), 2);
    view->setProgress();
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
    EXPECT_EQ(digits(), before);
    advance(0.5);
    EXPECT_NEAR(view->getExpBar()->getPercentage(), 100.0f / 3.0f, 1e-4);
}

}  // namespace
