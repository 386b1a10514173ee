/*
 * Checks two countdown widgets: one shows whole seconds as a pair of digit pictures, the other
 * counts stored double-experience time down as minutes and seconds. In both, setTime is the call
 * made on a tick, but its argument differs: the first takes the time to show, the second takes the
 * seconds that have passed and returns what is left. The second shares its remaining time with
 * DataEnvironment, so that store is filled before the panel is created and read back after the
 * ticks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataEnvironment.h"
#include "engine/Label.h"
#include "engine/SettingsStore.h"
#include "play/OZLevelView.h"
#include "play/OZTimeCountDown.h"
#include "play/OZTimeDownForDoubleExp.h"
#include "play/PlayUiTestSupport.h"

namespace {

using coral::test::showsFrame;

class CountdownTest : public coral::test::PlayUiTest {};

// The expected digits sit next to the input, so a case reads as one row: 59.9 s must show 5, then
// 9.
struct ShownSeconds {
    float seconds;
    int tens;
    int units;
};

class CountdownDigitsTest : public CountdownTest,
                            public ::testing::WithParamInterface<ShownSeconds> {};

TEST_P(CountdownDigitsTest, ShowsWholeSecondsModSixtyAsTwoDigitPictures) {
    const ShownSeconds c = GetParam();
    OZTimeCountDown* countDown = OZTimeCountDown::create();
    ASSERT_NE(countDown, nullptr);
    countDown->setTime(c.seconds);

    const auto& digits = countDown->getDigitsLayer()->getChildren();
    ASSERT_EQ(digits.size(), 2u);
    // Child order matters here: index 0 is the tens picture at x 0, index 1 the units picture one
    // step to its right.
    EXPECT_TRUE(showsFrame(digits[0], OZLevelView::digitFrameName(c.tens))) << c.seconds;
    EXPECT_TRUE(showsFrame(digits[1], OZLevelView::digitFrameName(c.units))) << c.seconds;
    EXPECT_EQ(digits[0]->getPosition(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(digits[1]->getPosition(), engine::Vec2(12.0f * kScale, 0.0f));
    EXPECT_FLOAT_EQ(digits[1]->getScale(), 0.7f * kScale);
}

// The fraction is dropped and whole minutes vanish before the split: 59.9 becomes 59, 125 becomes
// 125 - 2 × 60 = 5 and shows 05, and 60 shows 00. A negative time is held at 00.
INSTANTIATE_TEST_SUITE_P(Seconds, CountdownDigitsTest,
                         ::testing::Values(ShownSeconds{60.0f, 0, 0}, ShownSeconds{59.9f, 5, 9},
                                           ShownSeconds{1.0f, 0, 1}, ShownSeconds{0.5f, 0, 0},
                                           ShownSeconds{125.0f, 0, 5}, ShownSeconds{-3.0f, 0, 0}));

TEST_F(CountdownTest, RepeatedTimesReplaceTheDigitsAndSitOnTheirPlate) {
    OZTimeCountDown* countDown = OZTimeCountDown::create();
    countDown->setTime(42.0f);
    // 42.0 and 42.5 fall in the same second and 17 does not; two children at the end show that new
    // digits replace the old ones on both paths.
    countDown->setTime(42.5f);
    countDown->setTime(17.0f);
    EXPECT_EQ(countDown->getDigitsLayer()->getChildrenCount(), 2u);
    EXPECT_EQ(countDown->getShownNumber(), 17);
    const auto& digits = countDown->getDigitsLayer()->getChildren();
    EXPECT_TRUE(showsFrame(digits[0], OZLevelView::digitFrameName(1)));
    EXPECT_TRUE(showsFrame(digits[1], OZLevelView::digitFrameName(7)));
    // Digits cleared by someone else come back on the next tick, even within
    // the same second.
    countDown->getDigitsLayer()->removeAllChildren();
    countDown->setTime(17.5f);
    EXPECT_EQ(countDown->getDigitsLayer()->getChildrenCount(), 2u);
    EXPECT_EQ(countDown->getDigitsLayer()->getPosition(), engine::Vec2(0.0f, -1.0f));
    EXPECT_TRUE(showsFrame(countDown->getBackground(), OZTimeCountDown::kBackgroundFrame));
    EXPECT_FLOAT_EQ(countDown->getBackground()->getScale(), kScale);
}

struct Clock {
    float seconds;
    const char* text;
};

class DoubleExpFormatTest : public ::testing::TestWithParam<Clock> {};

TEST_P(DoubleExpFormatTest, MinutesAndSeconds) {
    EXPECT_EQ(OZTimeDownForDoubleExp::formatTime(GetParam().seconds), GetParam().text);
}

// Minutes are not folded into hours, so they can take three digits: 7199 = 119 × 60 + 59 gives
// 119:59. The fraction is cut, not rounded: 0.99 gives 00:00.
INSTANTIATE_TEST_SUITE_P(Times, DoubleExpFormatTest,
                         ::testing::Values(Clock{3599.0f, "59:59"}, Clock{75.4f, "01:15"},
                                           Clock{0.0f, "00:00"}, Clock{0.99f, "00:00"},
                                           Clock{7199.0f, "119:59"}, Clock{6000.0f, "100:00"}));

TEST_F(CountdownTest, DoubleExpPanelIsADimBoxWithTheCaption) {
    OZTimeDownForDoubleExp* panel = OZTimeDownForDoubleExp::create();
    ASSERT_NE(panel, nullptr);
    const engine::Size box = panel->getContentSize();
    EXPECT_EQ(box, engine::Size(OZTimeDownForDoubleExp::kWidth * kScale,
                                OZTimeDownForDoubleExp::kHeight * kScale));
    EXPECT_EQ(panel->getOpacity(), 125);
    engine::Label* title = panel->getTitleLabel();
    EXPECT_EQ(title->getString(), "DOUBLE EXP");
    // The caption is readable (22 UI points) and lies wholly inside the box.
    EXPECT_FLOAT_EQ(title->getFontSize(), 22.0f * kScale);
    const engine::Rect caption = title->getBoundingBox();
    EXPECT_GE(caption.getMinX(), 0.0f);
    EXPECT_LE(caption.getMaxX(), box.width);
    EXPECT_LE(caption.getMaxY(), box.height);
    EXPECT_EQ(panel->getTimeLabel()->getString(), "");
    EXPECT_EQ(panel->getTimeLabel()->getColor(), (engine::Color3B{255, 215, 0}));
}

TEST_F(CountdownTest, TwoHoursAddedToAnEmptyPanelAreStoredSavedAndCounted) {
    OZTimeDownForDoubleExp* panel = OZTimeDownForDoubleExp::create();
    EXPECT_FLOAT_EQ(panel->getRemaining(), 0.0f);
    // One call adds 3600 s, and the second must add to the first rather than replace it.
    panel->addTime();
    panel->addTime();
    EXPECT_FLOAT_EQ(panel->getRemaining(), 7200.0f);
    // addTime saves, so the two hours survive a crash right after.
    EXPECT_FLOAT_EQ(engine::SettingsStore::getInstance().getFloatForKey("K_USER_DOUBLE_EXP_TIME"),
                    7200.0f);

    // The argument is time passed, not time to show: 7200 - 1 = 7199, which is returned, drawn and
    // written back to DataEnvironment.
    EXPECT_FLOAT_EQ(panel->setTime(1.0f), 7199.0f);
    EXPECT_EQ(panel->getTimeLabel()->getString(), "119:59");
    EXPECT_FLOAT_EQ(DataEnvironment::sharedData()->getDoubleExpTime(), 7199.0f);
}

TEST_F(CountdownTest, PanelResumesTheSavedTimeAndTurnsDoubleExpOffWhenItRunsOut) {
    DataEnvironment* data = DataEnvironment::sharedData();
    // The panel picks up the stored time when it is created, so both values have to be set first.
    data->setDoubleExpTime(1.0f);
    data->setDoubleExp(2);
    OZTimeDownForDoubleExp* panel = OZTimeDownForDoubleExp::create();
    EXPECT_FLOAT_EQ(panel->getRemaining(), 1.0f);

    // Halves are exact in binary floating point, so two of them bring 1 s to exactly 0.
    EXPECT_FLOAT_EQ(panel->setTime(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(panel->setTime(0.5f), 0.0f);
    EXPECT_EQ(panel->getTimeLabel()->getString(), "00:00");
    EXPECT_EQ(data->getDoubleExp(), 2) << "0 s left is not over yet";

    // Running out means going below zero. The negative result tells the caller so, while the
    // stored time and the label stop at 0 and the factor falls from 2 to 1.
    EXPECT_LT(panel->setTime(0.05f), 0.0f);
    EXPECT_EQ(data->getDoubleExp(), 1);
    EXPECT_FLOAT_EQ(data->getDoubleExpTime(), 0.0f);
    EXPECT_EQ(panel->getTimeLabel()->getString(), "00:00");
}

}  // namespace
