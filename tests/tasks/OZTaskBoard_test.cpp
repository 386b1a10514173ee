/*
 * Checks the timed task board: its layout, the entry it shows, its countdown and its catch count.
 * The fixture sets a UI scale and creates a board for each test, which then feeds it with setData,
 * setTime or posted events and reads its labels back. A second, parameterised fixture adds the
 * fish sheets and measures that the count stays clear of the icon; the last test checks the same
 * on a rendered screenshot.
 */
#include "tasks/OZTaskBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "TaskTestSupport.h"
#include "app/OZEvents.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/SDLRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/TestPaths.h"

namespace coral::test {
namespace {

using engine::Label;
using engine::Size;
using engine::Sprite;
using engine::ValueMap;

// Not 1, so that a size or position that misses the scale shows up.
constexpr float kScale = 1.5f;

class TaskBoardTest : public TaskSystemTest {
  protected:
    void SetUp() override {
        TaskSystemTest::SetUp();
        // Set before create, since the board is already laid out at this scale when create
        // returns.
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
    // Time and count share one box and differ in alignment, so they sit at opposite ends of one
    // line. The title's box reaches up to h - 50 * s (centre h / 2 - 20 * s plus half of h - 60 *
    // s), 4 * s below the bottom of theirs.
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
    // Fits the picture into 30 units of height and 50 of width and keeps its shape: that is 45 and
    // 75 pixels at this scale, so a 100 by 100 picture gets min(0.45, 0.75) = 0.45.
    EXPECT_FLOAT_EQ(icon->getScale(),
                    std::min(30 * kScale / frame.height, 50 * kScale / frame.width));

    // setTime takes the seconds elapsed and returns those left: 90 less one sixtieth is 89.98,
    // which is cut, not rounded, to 01:29.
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
    // 0.25 already reads 00:00, so the marker is what tells whether the next call, at 0.25 - 0.5 =
    // -0.25, writes the label.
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
    // Dropped rather than cut down to 2: the label keeps 1/2.
    count("1", "3", "3");  // above the goal
    EXPECT_EQ(progressText(), "1/2");
    // The value replaces the count: adding it to the 1 already there would give 3.
    count("1", "2", "3");
    EXPECT_EQ(progressText(), "2/2");

    // Back to 0 first, so that a count still being heard would show as 1/2.
    board->setFinishNumber(0);
    board->removeEvent();
    count("1", "1", "3");
    EXPECT_EQ(progressText(), "0/2") << "no longer listening";
}

TEST_F(TaskBoardTest, FollowsTheTimedConditionThroughTheTaskSystem) {
    launch(true);
    // The task comes from the manager's own list, and no count is posted here: it has to follow
    // from the fish catch, which names fish 1 and 5 yet raises it by one only.
    board->setData(OZTimingTaskManager::sharedInstance()->getTimedTaskList()[0].asMap());
    post(OZEVENT_GAME_ENTER_MAIN_VIEW);
    post(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, payload({{"tid", "3"}}));
    post(OZEVENT_CATCH_FISH, payload({{"fishid", "1,5"}, {"paolevel", "1"}, {"coin", "3"}}));
    EXPECT_EQ(progressText(), "1/2");
}

// The shipped timed tasks: their fish icons and goals. The count, at its
// widest ("goal/goal"), must end clear of the icon on its left.
struct ShippedBoard {
    const char* icon;
    int goal;
};

class TaskBoardCountTest : public TaskBoardTest,
                           public ::testing::WithParamInterface<ShippedBoard> {
  protected:
    void SetUp() override {
        TaskBoardTest::SetUp();
        for (const char* sheet : {"fish01.plist", "fish02.plist", "fish03.plist"}) {
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet));
        }
    }
    void TearDown() override {
        // The frame cache is shared by the process, so the sheets must not stay for the next test.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        TaskBoardTest::TearDown();
    }
};

TEST_P(TaskBoardCountTest, CountStaysClearOfTheIcon) {
    const ShippedBoard c = GetParam();
    const std::string goal = std::to_string(c.goal);
    board->setData(payload({{"time", "90"},
                            {"tid", "3"},
                            {"tname", "Catch them"},
                            {"ticon", c.icon},
                            {"maxvalue", goal},
                            {"aoid", "1"}}));
    board->setFinishNumber(c.goal);
    ASSERT_EQ(progressText(), goal + "/" + goal);

    Sprite* icon = board->getIcon();
    ASSERT_GT(icon->getContentSize().width, 0) << c.icon << " should load";
    // Positions are centres, so half the scaled width leads to the edge. The icon is at most 50 *
    // s wide around w / 2 + 50 * s, so this is at most w / 2 + 75 * s, or w / 2 + 112.5 pixels.
    const float iconRight =
        icon->getPositionX() + icon->getContentSize().width * icon->getScale() / 2;

    // The count is right-aligned in its box; its ink is as wide as the same
    // text set without a box.
    Label* count = board->getProgressLabel();
    Label* probe = Label::create(count->getString(), count->getFontName(), count->getFontSize());
    ASSERT_NE(probe, nullptr);
    // The box is w - 30 * s wide around w / 2, so its right edge is w - 15 * s, 22.5 pixels inside
    // the board.
    const float countRight = count->getPositionX() + count->getDimensions().width / 2;
    const float countLeft = countRight - probe->getContentSize().width;
    EXPECT_GT(countLeft, iconRight) << progressText() << " over " << c.icon;
    EXPECT_LE(countRight, board->getContentSize().width) << "past the board";
}

INSTANTIATE_TEST_SUITE_P(Shipped, TaskBoardCountTest,
                         ::testing::Values(ShippedBoard{"fish03_01.png", 8},
                                           ShippedBoard{"fish04_01.png", 5},
                                           ShippedBoard{"fish01_01.png", 20},
                                           ShippedBoard{"fish06_01.png", 3}),
                         [](const ::testing::TestParamInfo<ShippedBoard>& testInfo) {
                             return "goal" + std::to_string(testInfo.param.goal);
                         });

// What the player sees (the picture goes to CORAL_SCREENSHOT_DIR when set):
// the yellow count's ink starts right of the icon.
TEST_F(TaskBoardCountTest, OnScreenTheCountStartsRightOfTheIcon) {
    auto renderer = engine::SDLRenderer::createOffscreen(960, 640);
    ASSERT_NE(renderer, nullptr);
    auto shell = std::make_unique<engine::HeadlessShell>(engine::Size(960, 640), renderer.get());
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    board->setPosition(10 * kScale, 640 - 200 * kScale);
    scene->addChild(board.get());
    board->setData(payload({{"time", "90"},
                            {"tid", "3"},
                            {"tname", "Catch twenty clownfish"},
                            {"ticon", "fish01_01.png"},
                            {"maxvalue", "20"},
                            {"aoid", "1"}}));
    board->setFinishNumber(20);
    board->setTime(0);
    shell->advance(0.1f);

    const char* keep = std::getenv("CORAL_SCREENSHOT_DIR");
    const std::string dir = keep && *keep ? keep : makeScratchDir("task-board");
    const std::string path = dir + "/task-board.png";
    ASSERT_TRUE(shell->saveScreenshot(path));
    shell.reset();
    const std::optional<engine::ImageData> shot = engine::loadImage(path);
    ASSERT_TRUE(shot.has_value());

    // Yellow ink (255, 215, 0) right of the board's middle in the count's
    // row, scanning leftwards from the board's right edge to the icon.
    Sprite* icon = board->getIcon();
    // Adding the board's position turns the icon's place on the board into scene coordinates, one
    // unit to a pixel of the 960 by 640 picture.
    const float iconRight = board->getPositionX() + icon->getPositionX() +
                            icon->getContentSize().width * icon->getScale() / 2;
    // The band reaches 12 pixels above and below the icon's centre line, which is the count's too:
    // both sit 26 * s below the board's top.
    const int rowTop = static_cast<int>(board->getPositionY() + icon->getPositionY() + 8 * kScale);
    const int rowBottom =
        static_cast<int>(board->getPositionY() + icon->getPositionY() - 8 * kScale);
    // Without a match this keeps the picture's width, which is not below `to` while the board fits
    // on screen, so the assertion after the loop fails.
    int inkLeft = shot->width;
    // The range begins left of the icon's centre at w / 2 + 50 * s, so ink drawn over the icon is
    // found too.
    const int from = static_cast<int>(board->getPositionX() + board->getContentSize().width / 2);
    const int to = static_cast<int>(board->getPositionX() + board->getContentSize().width);
    for (int y = rowBottom; y <= rowTop; ++y) {
        for (int x = from; x < to; ++x) {
            // Scene rows count up from the bottom, picture rows down from the top: y = 0 is row
            // 639.
            const uint8_t* p =
                &shot->rgba[(static_cast<size_t>(shot->height - 1 - y) * shot->width + x) * 4];
            // Loose bounds around the label's colour; an edge pixel half blended with black, about
            // (128, 108, 0), is left out.
            if (p[0] > 200 && p[1] > 160 && p[2] < 90) inkLeft = std::min(inkLeft, x);
        }
    }
    ASSERT_LT(inkLeft, to) << "no count on screen in " << path;
    EXPECT_GT(inkLeft, iconRight) << "count over the icon in " << path;
}

}  // namespace
}  // namespace coral::test
