#include "tasks/OZTaskBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TaskTestSupport.h"
#include "app/OZEvents.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace coral::test {
namespace {

using engine::Label;
using engine::Size;
using engine::Sprite;
using engine::ValueMap;

constexpr float kScale = 1.5f;

class TaskBoardTest : public TaskSystemTest {
  protected:
    void SetUp() override {
        TaskSystemTest::SetUp();
        DataEnvironment::sharedData()->setScaleX(kScale);
        board = OZTaskBoard::create();
        ASSERT_NE(board.get(), nullptr);
    }
    void TearDown() override {
        board = nullptr;
        TaskSystemTest::TearDown();
    }

    static ValueMap entry(const char* time = "90") {
        return payload({{"time", time},
                        {"tid", "3"},
                        {"tname", "Catch 2 minnows in 90 seconds!"},
                        {"ticon", "Archivelogo.png"},
                        {"maxvalue", "2"},
                        {"aoid", "1"}});
    }
    static void count(const char* aoid, const char* value, const char* tid) {
        post(OZEVENT_TIMING_TASK_CATCH_AOID,
             payload({{"aoid", aoid}, {"value", value}, {"tid", tid}}));
    }
    std::string progressText() const { return board->getProgressLabel()->getString(); }

    engine::RefPtr<OZTaskBoard> board;
};

TEST_F(TaskBoardTest, LaysOutAroundItsBackground) {
    const Size picture = board->getBackground()->getContentSize();
    ASSERT_GT(picture.width, 0) << "task_board.png should load";
    const float w = picture.width * kScale, h = picture.height * kScale;
    const float s = kScale;
    EXPECT_EQ(board->getContentSize(), Size(w, h));
    EXPECT_FLOAT_EQ(board->getBackground()->getScale(), s);
    EXPECT_EQ(board->getBackground()->getPosition(), engine::Vec2(w / 2, h / 2));

    struct Expected {
        Label* label;
        const char* text;
        float fontSize;
        Size box;
        engine::Vec2 position;
        engine::TextHAlignment alignment;
        bool visible;
        int z;
    };
    const Expected labels[] = {
        {board->getTimeLabel(), "00:00", 24 * s, Size(w - 30 * s, 40 * s),
         engine::Vec2(w / 2, h - 26 * s), engine::TextHAlignment::Left, true, 1},
        {board->getProgressLabel(), "0/0", 24 * s, Size(w - 30 * s, 40 * s),
         engine::Vec2(w / 2, h - 26 * s), engine::TextHAlignment::Right, false, 1},
        {board->getTitleLabel(), "", 20 * s, Size(w - 30 * s, h - 60 * s),
         engine::Vec2(w / 2, h / 2 - 20 * s), engine::TextHAlignment::Left, true, 0},
    };
    for (const Expected& e : labels) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(e.label->getString(), e.text);
        EXPECT_EQ(e.label->getFontName(), "Thonburi");
        EXPECT_FLOAT_EQ(e.label->getFontSize(), e.fontSize);
        EXPECT_EQ(e.label->getDimensions(), e.box);
        EXPECT_EQ(e.label->getPosition(), e.position);
        EXPECT_EQ(e.label->getHorizontalAlignment(), e.alignment);
        EXPECT_EQ(e.label->getColor(), (engine::Color3B{255, 215, 0}));
        EXPECT_EQ(e.label->isVisible(), e.visible);
        EXPECT_EQ(e.label->getZOrder(), e.z);
    }
    EXPECT_EQ(board->getTimeLabel()->getVerticalAlignment(), engine::TextVAlignment::Top);
    EXPECT_FALSE(board->getIcon()->isVisible());
    EXPECT_EQ(board->getIcon()->getPosition(), engine::Vec2(w / 2 + 50 * s, h - 26 * s));
}

TEST_F(TaskBoardTest, ShowsAnEntryAndCountsDownFromIt) {
    board->setData(entry());
    EXPECT_EQ(board->getTitleLabel()->getString(), "Catch 2 minnows in 90 seconds!");
    EXPECT_EQ(board->getTimeLabel()->getString(), "00:00") << "until the first frame";
    EXPECT_TRUE(board->getProgressLabel()->isVisible());
    EXPECT_EQ(progressText(), "0/2");
    EXPECT_EQ(board->getGoal(), 2);
    EXPECT_EQ(board->getTarget(), 1);

    Sprite* icon = board->getIcon();
    EXPECT_TRUE(icon->isVisible());
    const Size frame = icon->getContentSize();
    ASSERT_GT(frame.width, 0);
    EXPECT_FLOAT_EQ(icon->getScale(),
                    std::min(30 * kScale / frame.height, 50 * kScale / frame.width));

    EXPECT_FLOAT_EQ(board->setTime(1.0f / 60), 90 - 1.0f / 60);
    EXPECT_EQ(board->getTimeLabel()->getString(), "01:29");
}

TEST(TaskBoardTime, FormatsMinutesAndSecondsAsTwoDigitsEach) {
    const std::pair<float, const char*> cases[] = {
        {75.4f, "01:15"}, {89.99f, "01:29"}, {0.5f, "00:00"}, {59.99f, "00:59"},
        {60.0f, "01:00"}, {600.0f, "10:00"}, {0.0f, "00:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(OZTaskBoard::formatTime(seconds), text) << seconds;
    }
}

TEST_F(TaskBoardTest, TheLastHalfSecondShowsZeroAndThenTurnsNegative) {
    board->setData(entry("0.5"));
    EXPECT_FLOAT_EQ(board->setTime(0.25f), 0.25f);
    EXPECT_EQ(board->getTimeLabel()->getString(), "00:00");
    board->getTimeLabel()->setString("marker");
    EXPECT_LT(board->setTime(0.5f), 0.0f) << "the play scene removes the board on this";
    EXPECT_EQ(board->getTimeLabel()->getString(), "marker") << "a negative time is not shown";
}

TEST_F(TaskBoardTest, CountsOnlyItsOwnTaskUpToTheGoal) {
    board->setData(entry());
    count("1", "1", "3");
    EXPECT_EQ(progressText(), "1/2");
    count("1", "2", "0");  // another task aiming at the same fish kind
    EXPECT_EQ(progressText(), "1/2");
    count("4", "2", "3");  // another fish kind
    EXPECT_EQ(progressText(), "1/2");
    count("1", "3", "3");  // above the goal
    EXPECT_EQ(progressText(), "1/2");
    count("1", "2", "3");
    EXPECT_EQ(progressText(), "2/2");

    board->setFinishNumber(0);
    board->removeEvent();
    count("1", "1", "3");
    EXPECT_EQ(progressText(), "0/2") << "no longer listening";
}

TEST_F(TaskBoardTest, FollowsTheTimedConditionThroughTheTaskSystem) {
    launch(true);
    board->setData(OZTimingTaskManager::sharedInstance()->getTimedTaskList()[0].asMap());
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    post(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, payload({{"tid", "3"}}));
    post(OZEVENT_CATCH_FISH, payload({{"fishid", "1,5"}, {"paolevel", "1"}, {"coin", "3"}}));
    EXPECT_EQ(progressText(), "1/2");
}

}  // namespace
}  // namespace coral::test
