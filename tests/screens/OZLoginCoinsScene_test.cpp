/*
 * Tests the daily login reward through the real scene, with a fixed clock and the settings store:
 * the day counted, the gold paid, the look of the five cells and the way on to the next scene.
 * Building the screen is what compares today's stamp with the stored PreLogDay, moves ConLogDay on
 * and pays, so a test sets clock and settings first, notes the gold, then opens the scene.
 * Settings carry over from one opening to the next within a test, which is how a run of days is
 * played.
 */
#include "screens/OZLoginCoinsScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "screens/OZLoginCoinController.h"
#include "screens/OZLoginCoinsView.h"
#include "screens/OZSeeChooseScene.h"
#include "screens/ScreenTestSupport.h"
#include "support/ScopedState.h"

namespace {

using coral::test::ScreenTest;

constexpr long kDay = 86400;

class LoginCoinsTest : public ScreenTest {
  protected:
    // Opening has side effects, as the reward is paid while the scene is built, so read gold()
    // before calling this. A scene that fails to open gives null, which the tests assert on before
    // using the view.
    OZLoginCoinsView* openReward() {
        OZLoginCoinsScene* scene = open<OZLoginCoinsScene>(kSceneTagLoginReward);
        EXPECT_NE(scene, nullptr);
        return scene ? scene->getController()->getView() : nullptr;
    }
    static int stored(const char* key) {
        return engine::SettingsStore::getInstance().getIntegerForKey(key);
    }
    // The value is cut to int, which holds day stamps of 2024 (about 1.71 billion, against a limit
    // of 2147483647) but not those after January 2038; the test past 2038 reads the key as 64 bits
    // instead.
    static void store(const char* key, long long value) {
        engine::SettingsStore::getInstance().setIntegerForKey(key, static_cast<int>(value));
    }
    static int gold() { return DataEnvironment::sharedData()->getCurGold(); }
    // Pictures are compared by pointer, so this relies on the cache handing out the same texture
    // for a file name that the view loaded.
    static engine::Texture2D* picture(const std::string& file) {
        return engine::TextureCache::getInstance().addImage(file);
    }
    // The midnight stamp of a March 2024 day, by the screen's own rule.
    static std::time_t stampOf(int day) {
        // The clock stays on this day after the call, so a screen opened next sees the same today
        // as the stamp returned.
        engine::Clock::setFixedLocal(2024, 3, day, 15);
        return OZLoginCoinsView::todayStamp();
    }
};

TEST_F(LoginCoinsTest, DayStampIsLocalMidnightAndDaysAreADayApart) {
    engine::Clock::setFixedLocal(2024, 3, 10, 23, 59, 59);
    const std::time_t late = OZLoginCoinsView::todayStamp();
    engine::Clock::setFixedLocal(2024, 3, 10, 0, 0, 1);
    EXPECT_EQ(OZLoginCoinsView::todayStamp(), late);
    std::tm parts{};
    const std::time_t stamp = late;
    localtime_r(&stamp, &parts);
    EXPECT_EQ(parts.tm_mday, 10);
    EXPECT_EQ(parts.tm_min, 0);
    EXPECT_EQ(stampOf(11) - stampOf(10), kDay);
}

TEST_F(LoginCoinsTest, DaysStayADayApartAcrossASummerTimeChange) {
    const coral::test::ScopedTimeZone berlin("Europe/Berlin");
    // Summer time starts at 2:00 on 31 March 2024 and ends at 3:00 on 27
    // October: those days last 23 and 25 hours by the wall clock.
    const auto dayAfter = [](int month, int day) {
        engine::Clock::setFixedLocal(2024, month, day, 15);
        const std::time_t first = OZLoginCoinsView::todayStamp();
        // For 31 March this asks for day 32, which has to roll over into 1 April.
        engine::Clock::setFixedLocal(2024, month, day + 1, 15);
        return long(OZLoginCoinsView::todayStamp() - first);
    };
    const long spring = dayAfter(3, 31);
    const long autumn = dayAfter(10, 27);
    // The true distance between the two midnights is 82800 seconds in spring and 90000 in autumn;
    // the stamps must still differ by 86400, or the day after a clock change would not count as
    // exactly one day later.
    EXPECT_EQ(spring, kDay);
    EXPECT_EQ(autumn, kDay);
}

TEST_F(LoginCoinsTest, DailyStartsCountAndPayARunOfSixDays) {
    struct Day {
        int index;
        int gold;
    };
    // The sixth day, index 5, is the last of a run; the seventh start begins again at index 0 with
    // 20 gold.
    const Day run[] = {{0, 20}, {1, 40}, {2, 80}, {3, 80}, {4, 100}, {5, 100}, {0, 20}, {1, 40}};
    // The days follow one another from 10 March, and each pass after the first depends on the
    // settings the pass before it stored.
    for (int d = 0; d < int(std::size(run)); ++d) {
        const std::time_t today = stampOf(10 + d);
        const int before = gold();
        OZLoginCoinsView* view = openReward();
        ASSERT_NE(view, nullptr);
        const Day& expected = run[d];
        SCOPED_TRACE("day " + std::to_string(d + 1));

        EXPECT_EQ(view->getBoxIndex(), expected.index);
        EXPECT_EQ(gold() - before, expected.gold) << "paid as the screen is built";
        EXPECT_EQ(stored("ConLogDay"), expected.index);
        EXPECT_EQ(stored("PreLogDay"), static_cast<int>(today));
        EXPECT_EQ(view->getTitleLabel()->getString(),
                  "Daily reward: " + std::to_string(expected.gold) + " gold!");

        for (int i = 0; i < OZLoginCoinsView::kCellCount; ++i) {
            // On index 5 this holds for all five cells, so the sixth day shows every box open.
            const bool revealed = i <= expected.index;
            EXPECT_EQ(view->getBox(i)->getTexture(),
                      picture(revealed ? "Day" + std::to_string(i + 1) + ".png" : "unknow.png"))
                << "box " << i;
            EXPECT_EQ(view->getPlate(i)->getTexture(),
                      picture(revealed ? "DayGrey.png" : "dayGreen.png"))
                << "plate " << i;
        }
        // There are five cells for six days, so the sixth day marks the last cell, number 4.
        const int marked = expected.index == 5 ? 4 : expected.index;
        EXPECT_EQ(view->getMarkedCell(), marked);
        EXPECT_EQ(view->getMarker()->getPosition(), view->getBox(marked)->getPosition());
        EXPECT_EQ(view->getMarker()->getParent(), view);
        // Day 6 of a run must not look like day 5: the last box says so.
        EXPECT_EQ(view->getCaption(4)->getString(),
                  expected.index == 5 ? "Day 6+" : std::string("Day 5"));
    }
    // The count survives a restart: it was flushed to the settings file.
    engine::SettingsStore::getInstance().reload();
    EXPECT_EQ(stored("ConLogDay"), 1);
}

// Day stamps pass the 32-bit range on 2038-01-19; the run of days goes on
// across it and after it, also through a restart (the file keeps them).
TEST_F(LoginCoinsTest, TheRunOfDaysGoesOnPast2038) {
    struct Day {
        int year, month, day;
        int expectedIndex;
    };
    // The first day finds nothing stored and starts at 0, the next three count on across the
    // limit, the jump to June 2039 breaks the run, and the day after that counts again.
    const Day days[] = {{2038, 1, 17, 0}, {2038, 1, 18, 1}, {2038, 1, 19, 2},
                        {2038, 1, 20, 3}, {2039, 6, 1, 0},  {2039, 6, 2, 1}};
    for (const Day& d : days) {
        engine::Clock::setFixedLocal(d.year, d.month, d.day, 15);
        const int before = gold();
        OZLoginCoinsView* view = openReward();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getBoxIndex(), d.expectedIndex) << d.year << "-" << d.month << "-" << d.day;
        EXPECT_EQ(gold() - before, BalanceTables::getGoldLogin(d.expectedIndex));
        engine::SettingsStore::getInstance().reload();
        // Read as 64 bits, since the stamp of 20 January 2038 is about 2147558400 and no longer
        // fits a 32-bit int.
        EXPECT_EQ(engine::SettingsStore::getInstance().getInteger64ForKey("PreLogDay"),
                  static_cast<int64_t>(OZLoginCoinsView::todayStamp()));
    }
}

struct StoredCase {
    const char* name;
    int preDaysAgo;  // the stored day relative to today; 99 = nothing stored
    int storedIndex;
    int expectedIndex;
    bool pays = true;  // false: a day already paid for
};

class LoginCoinsStoredTest : public LoginCoinsTest,
                             public ::testing::WithParamInterface<StoredCase> {};

TEST_P(LoginCoinsStoredTest, CountsAgainstTheStoredDay) {
    const StoredCase& c = GetParam();
    const std::time_t today = stampOf(20);
    // For yesterday this stores today minus 86400; with 99 the key stays unset, as on a first
    // start.
    if (c.preDaysAgo != 99) store("PreLogDay", today - c.preDaysAgo * kDay);
    store("ConLogDay", c.storedIndex);
    const int before = gold();
    OZLoginCoinsView* view = openReward();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getBoxIndex(), c.expectedIndex);
    EXPECT_EQ(stored("ConLogDay"), c.expectedIndex);
    // The last paid day never moves back.
    EXPECT_EQ(stored("PreLogDay"), static_cast<int>(today - std::min(c.preDaysAgo, 0) * kDay));
    EXPECT_EQ(gold() - before, c.pays ? BalanceTables::getGoldLogin(c.expectedIndex) : 0);
    EXPECT_EQ(view->getRewardGold(), c.pays ? BalanceTables::getGoldLogin(c.expectedIndex) : 0);
}

// From yesterday, index 3 moves on to 4 and 5 wraps to 0, while a gap of two days or more restarts
// at 0. A stored 9 or -4 lies outside 0 to 5 and gives the same result as a stored 0 counted on by
// a day, which is 1. A stored day that is today or later leaves the index alone and pays nothing.
INSTANTIATE_TEST_SUITE_P(Cases, LoginCoinsStoredTest,
                         ::testing::Values(StoredCase{"FirstRunEver", 99, 0, 0},
                                           StoredCase{"Yesterday", 1, 3, 4},
                                           StoredCase{"YesterdayAfterTheLastBox", 1, 5, 0},
                                           StoredCase{"OneDayMissed", 2, 3, 0},
                                           StoredCase{"ManyDaysMissed", 30, 4, 0},
                                           StoredCase{"SameDayAgain", 0, 3, 3, false},
                                           StoredCase{"ClockSetBack", -2, 2, 2, false},
                                           StoredCase{"DamagedIndexStartsANewRun", 1, 9, 1},
                                           StoredCase{"NegativeIndexStartsANewRun", 1, -4, 1}),
                         [](const ::testing::TestParamInfo<StoredCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

class LoginCoinsLayoutTest : public LoginCoinsTest,
                             public ::testing::WithParamInterface<engine::Size> {
  protected:
    void SetUp() override { startGame(GetParam()); }
};

TEST_P(LoginCoinsLayoutTest, LaysOutFiveCellsInARowWithTheirCaptions) {
    OZLoginCoinsView* view = openReward();
    ASSERT_NE(view, nullptr);
    const float W = win().width;
    const float H = win().height;
    const float k = s();
    EXPECT_EQ(view->getZOrder(), OZLoginCoinsScene::kViewZOrder);
    engine::Label* title = view->getTitleLabel();
    EXPECT_EQ(title->getPosition(), engine::Vec2(W / 2, H / 2 + 160 * k));
    EXPECT_EQ(title->getColor(), (engine::Color3B{102, 51, 0}));
    // s once, in the font size: the title is drawn 28·s high, not 28·s².
    EXPECT_FLOAT_EQ(title->getFontSize() * title->getScale(), 28 * k);

    const float l = k * view->getBox(0)->getContentSize().width;
    // The first centre is worked out as if the cells touched; the gap of 5, which is not scaled,
    // comes only with each step. With W 960 and l 100 the centres are 280, 385, 490, 595 and 700.
    float x = (W - 5 * l) / 2 + l / 2;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_FLOAT_EQ(view->getBox(i)->getScale(), k);
        EXPECT_NEAR(view->getBox(i)->getPositionX(), x, 1e-3);
        EXPECT_FLOAT_EQ(view->getBox(i)->getPositionY(), H / 2 - 80 * k);
        EXPECT_FLOAT_EQ(view->getPlate(i)->getScale(), 1.2f * k);
        EXPECT_EQ(view->getCaption(i)->getString(), "Day " + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(view->getCaption(i)->getFontSize(), 27 * k);
        EXPECT_EQ(view->getCaption(i)->getPosition(), view->getPlate(i)->getPosition());
        EXPECT_GT(view->getPlate(i)->getBoundingBox().getMinY(),
                  view->getBox(i)->getBoundingBox().getMaxY())
            << "the plate sits above its box";
        x += l + 5;
    }
    // Today's marker frames the box; the check mark sits in its upper right
    // corner, clear of the amount printed along the box's bottom.
    const engine::Rect box = view->getBox(0)->getBoundingBox();
    const engine::Rect check = view->getCheckMark()->getBoundingBox();
    EXPECT_EQ(view->getMarker()->getPosition(), view->getBox(0)->getPosition());
    EXPECT_NEAR(check.getMaxY(), box.getMaxY(), 1e-3);
    EXPECT_GT(check.getMinY(), box.getMidY() - 1e-3);
    EXPECT_LE(check.getMaxX(), box.getMaxX() + 1e-3);
    EXPECT_GT(check.getMinX(), box.getMidX());
    EXPECT_EQ(view->getOkItem()->getPosition(), engine::Vec2(W - 200 * k, 60 * k));
}

INSTANTIATE_TEST_SUITE_P(Frames, LoginCoinsLayoutTest,
                         ::testing::Values(engine::Size(960, 640), engine::Size(1280, 720)));

TEST_F(LoginCoinsTest, CaptionsByCell) {
    // Cells outside 0 to 4 have no caption here; the sixth day's text on cell 4 does not come from
    // getDay(5).
    const std::pair<int, std::string> cases[] = {
        {0, "Day 1"}, {2, "Day 3"}, {4, "Day 5"}, {5, ""}, {-1, ""}};
    for (const auto& [cell, caption] : cases) {
        EXPECT_EQ(OZLoginCoinsView::getDay(cell), caption) << "cell " << cell;
    }
}

TEST_F(LoginCoinsTest, OkLeadsToTheFisherySelectionAndTheBackKeyIsIgnored) {
    OZLoginCoinsView* view = openReward();
    ASSERT_NE(view, nullptr);
    shell().pressBack();
    // The same view still running shows that the key neither closed the screen nor opened it
    // afresh.
    EXPECT_EQ(running<OZLoginCoinsScene>()->getController()->getView(), view);
    EXPECT_EQ(host.quits, 0);

    tap(view->getOkItem());
    EXPECT_EQ(clicks(), 1);
    EXPECT_NE(running<OZSeeChooseScene>(), nullptr);
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagFisherySelect);
}

TEST_F(LoginCoinsTest, ViewWithoutDelegateIgnoresOk) {
    engine::RefPtr<OZLoginCoinsView> view = OZLoginCoinsView::create();
    ASSERT_NE(view, nullptr);
    view->seeChooseCallBack(nullptr);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(director().getSceneStackSize(), 0u);
}

class LoginCoinsScreenshot : public coral::test::ScreenshotTest {};

TEST_F(LoginCoinsScreenshot, Saved) {
    // The third day of a run: three boxes open, the third one marked.
    engine::Clock::setFixedLocal(2024, 3, 9, 15);
    // The stamp is taken while the clock stands on the 9th, and the clock moves on before the
    // scene opens; the stored index 1 then counts as yesterday's and becomes 2.
    engine::SettingsStore::getInstance().setIntegerForKey(
        "PreLogDay", static_cast<int>(OZLoginCoinsView::todayStamp()));
    engine::SettingsStore::getInstance().setIntegerForKey("ConLogDay", 1);
    engine::Clock::setFixedLocal(2024, 3, 10, 15);
    auto* scene = open<OZLoginCoinsScene>(kSceneTagLoginReward);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getController()->getView()->getBoxIndex(), 2);
    shoot("login_reward");
}

}  // namespace
