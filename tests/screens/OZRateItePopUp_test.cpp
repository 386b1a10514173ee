/*
 * Checks that either answer on the rating prompt is written to the settings file straight away,
 * and that answering closes the prompt and resumes the game. A second fixture compares screenshot
 * pixels to confirm that the prompt is drawn and the window behind it dimmed.
 */
#include "screens/OZRateItePopUp.h"

#include <gtest/gtest.h>

#include "PanelTestSupport.h"

namespace coral::test::panel {
namespace {

struct RateCase {
    const char* name;
    size_t button;  // 0 later (left), 1 rate it (right)
    int stored;
};

class RatePromptTest : public PanelTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RatePromptTest, StoresTheAnswerAtOnceAndCloses) {
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    // 7 is neither answer nor the -1 fallback used below, so the check passes only if the tap
    // itself wrote the value.
    settings.setIntegerForKey(dataKey::kDataRated, 7);
    settings.flush();
    // The reference keeps the prompt alive after it closes, so its parent can still be read.
    engine::RefPtr<OZRateItePopUp> prompt(OZRateItePopUp::create());
    showOverPlay(prompt.get(), 305);

    tap(prompt->getMenu()->getChildren()[GetParam().button]);
    settings.reload();  // what the file holds
    EXPECT_EQ(settings.getIntegerForKey(dataKey::kDataRated, -1), GetParam().stored);
    EXPECT_EQ(prompt->getParent(), nullptr);
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(data()->isShowDialog());
}

INSTANTIATE_TEST_SUITE_P(Answers, RatePromptTest,
                         ::testing::Values(RateCase{"RateIt", 1, 1}, RateCase{"Later", 0, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class RatePromptLookTest : public PanelTest {};

TEST_F(RatePromptLookTest, Screenshot) {
    showOverPlay(OZRateItePopUp::create(), 305);
    const engine::Color4B centre =
        screenshotPixel("rate_prompt", engine::Vec2(kWinW / 2, kWinH / 2));
    const engine::Color4B corner = screenshotPixel("rate_prompt", engine::Vec2(5, 5));
    EXPECT_NE(centre, corner) << "the prompt's picture covers the middle";
    EXPECT_LT(corner.b, PlayLayerStandIn::kTint.b) << "the window is dimmed";
}

}  // namespace
}  // namespace coral::test::panel
