/*
 * Tests the task list shown over the play scene: which cards each tab holds, what a card says, and
 * how starting a task or closing the list reaches the rest of the game. The fixture loads task
 * files into the shared data model, tests change that data in place, and open() then builds the
 * controller and its view from it, so such changes must come first. From there taps and bus events
 * drive the view, and the results are read from the cards, the bus log, the timing manager and the
 * play scene's state.
 */
#include "screens/OZMissionView.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PanelTestSupport.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "screens/OZMissionCell.h"
#include "screens/OZMissionController.h"
#include "tasks/OZTaskAssert.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskKeys.h"
#include "tasks/OZTimingTaskManager.h"

namespace coral::test::panel {
namespace {

using engine::ValueMap;
using engine::Vec2;

// The fixture's tasks, in file order: 0 "Clown Catcher", 1 "Minnow Rush"
// (timed, icon "Icon.png"), 2 (no name, unknown icon), 3 achievement, 4,
// 5 achievement, 6.

/// Bus events of the given names, in order, with their payloads.
class BusLog {
  public:
    // The listeners capture this, so a log must stay in place while they are connected, and it has
    // to exist before the action whose events it should catch. The name is captured by value
    // because the list it comes from may be gone by the time an event arrives.
    explicit BusLog(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            _connections.push_back(
                OZEventBus::addEventListener(name, [this, name](engine::Ref* record) {
                    events.emplace_back(name, OZEventBus::payloadOf(record));
                }));
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& event : events) out.push_back(event.first);
        return out;
    }
    std::vector<std::pair<std::string, ValueMap>> events;

  private:
    std::vector<engine::Connection> _connections;
};

class MissionScreenTest : public PanelTest {
  protected:
    // The order matters: both singletons are reset before they are set up anew, the files are
    // named before init() runs, and the hook is in place so that whatever init() asserts is
    // recorded. The states come last because they write into the loaded task list; state 1 means
    // done for task 0 and earned for achievement 3.
    void SetUp() override {
        PanelTest::SetUp();
        OZTimingTaskManager::resetForTesting();
        OZTaskDataModel::resetForTesting();
        OZTaskDataModel::setTaskFiles(fixturePath("missions/TaskConfig.plist"),
                                      fixturePath("missions/TaskConditions.plist"),
                                      fixturePath("missions/TaskOperations.plist"));
        _previousAssertHook = OZTaskAssert::setMessageBoxHook(
            [this](const std::string&, const std::string& text) { asserts.push_back(text); });
        OZTaskDataModel::sharedInstance()->init();
        OZTimingTaskManager::sharedInstance()->init();
        setState("0", "1");
        setState("3", "1");
    }
    // The controller is released before the task data is reset, and the previous hook goes back
    // only after the resets, so that anything they assert still lands in this fixture's list. It
    // must go back before the fixture is destroyed, because the test's hook captures this.
    void TearDown() override {
        controller = nullptr;
        OZTimingTaskManager::resetForTesting();
        OZTaskDataModel::resetForTesting();
        OZTaskDataModel::setTaskFiles("", "", "");
        OZTaskAssert::setMessageBoxHook(std::move(_previousAssertHook));
        PanelTest::TearDown();
    }

    // Returns the live list inside the shared model, not a copy, so writes show in the next
    // open(). It needs a model that has been initialised.
    static ValueMap& taskList() {
        return OZTaskDataModel::sharedInstance()
            ->getData()
            ->getValue()
            .asMap()[taskKey::kTaskList]
            .asMap();
    }
    static void setState(const std::string& tid, const char* state) {
        taskList()[tid].asMap()[taskKey::kTstate] = engine::Value(state);
    }
    /// Appends a task record as the data model shapes them.
    static void addTask(const std::string& tid, int timing) {
        // With a timing of 0 the card is there only to fill the list; 60 gives it a start button,
        // since the record is added in state 0, not yet done.
        ValueMap base{{taskKey::kTid, engine::Value(tid)},
                      {taskKey::kTaskName, engine::Value("Extra " + tid)},
                      {taskKey::kTaskTip, engine::Value("tip")},
                      {taskKey::kTaskIcon, engine::Value("\"\"")},
                      {taskKey::kIsAchieve, engine::Value("0")},
                      {taskKey::kTiming, engine::Value(std::to_string(timing))}};
        ValueMap config{{taskKey::kTaskBaseCfg, engine::Value(base)}};
        taskList()[tid] = engine::Value(ValueMap{{taskKey::kTid, engine::Value(tid)},
                                                 {taskKey::kTstate, engine::Value("0")},
                                                 {taskKey::kTaskCfg, engine::Value(config)}});
    }

    /// Opens the list as the play scene's task button does.
    void open() {
        // A failed assertion here leaves only open(), not the test that called it.
        controller = engine::makeRef<OZMissionController>();
        view = controller->getView();
        ASSERT_NE(view, nullptr);
        // The play scene moves down by one window height and the list sits one height up inside
        // it, so the list lands at 0 on screen: -kWinH + kWinH. Closing has to undo this shift.
        play->setPosition(0, -kWinH);
        showOverPlay(view, 302, Vec2(0, kWinH));
    }
    std::vector<OZMissionCell*> cards() const {
        std::vector<OZMissionCell*> out;
        for (engine::Node* child : view->getContainer()->getChildren()) {
            if (auto* cell = dynamic_cast<OZMissionCell*>(child)) out.push_back(cell);
        }
        return out;
    }
    OZMissionCell* card(const std::string& tid) const {
        for (OZMissionCell* cell : cards()) {
            if (cell->getTaskId() == tid) return cell;
        }
        ADD_FAILURE() << "no card for task " << tid;
        return nullptr;
    }
    std::vector<std::string> cardIds() const {
        std::vector<std::string> out;
        for (OZMissionCell* cell : cards()) out.push_back(cell->getTaskId());
        return out;
    }
    /// Whether a tab shows its highlighted picture ("UnSelectedSeg.png").
    static bool highlighted(engine::MenuItemToggle* tab) {
        // Both pictures are checked, since a tab whose two pictures were visible at once would not
        // count as highlighted; a tab item of another type gives false.
        auto* picture = dynamic_cast<engine::MenuItemSprite*>(tab->getSelectedItem());
        return picture && picture->getSelectedImage()->isVisible() &&
               !picture->getNormalImage()->isVisible();
    }
    // The view has left its parent by now and can still be read because the fixture keeps holding
    // the controller.
    void expectClosed() {
        EXPECT_EQ(view->getParent(), nullptr);
        EXPECT_EQ(play->getPosition(), Vec2(0, 0));
        EXPECT_FALSE(director().isPaused());
        EXPECT_FALSE(data()->isShowDialog());
        EXPECT_FALSE(data()->isNotTouchMainLayer());
    }

    engine::RefPtr<OZMissionController> controller;
    OZMissionView* view = nullptr;
    std::vector<std::string> asserts;

  private:
    OZTaskAssert::MessageBoxHook _previousAssertHook;
};

TEST_F(MissionScreenTest, FiveTasksFillRowsOfTwoFromTheTop) {
    open();
    EXPECT_TRUE(view->isTasksTabActive());
    EXPECT_EQ(cardIds(), (std::vector<std::string>{"0", "1", "2", "4", "6"}));
    std::vector<Vec2> positions;
    for (OZMissionCell* cell : cards()) positions.push_back(cell->getPosition());
    const float right = kWinW / 2 - 25;
    const float row = OZMissionView::kRowHeight;
    // Heights count from the bottom, so five tasks in three rows begin at 2 * row, and the fifth
    // stands alone in the left column at 0.
    EXPECT_EQ(positions, (std::vector<Vec2>{Vec2(0, 2 * row), Vec2(right, 2 * row), Vec2(0, row),
                                            Vec2(right, row), Vec2(0, 0)}));
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, 3 * row);

    // The top row shows at the top of the list.
    engine::ScrollView* scroll = view->getScrollView();
    const float viewTop = scroll->convertToWorldSpace(Vec2(0, scroll->getViewSize().height)).y;
    EXPECT_FLOAT_EQ(view->getContainer()->convertToWorldSpace(Vec2(0, 3 * row)).y, viewTop);
    EXPECT_EQ(scroll->getViewSize(), engine::Size(kWinW - 23, kWinH - 160));
    EXPECT_EQ(scroll->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 28));
    EXPECT_TRUE(data()->isNotTouchMainLayer());
}

struct CardCase {
    const char* tid;
    const char* text;
    bool mark;
    bool start;
};

class MissionCardTest : public MissionScreenTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(MissionCardTest, TheTasksTabShowsDoneMarksAndStartButtonsButNoLock) {
    const CardCase& c = GetParam();
    open();
    OZMissionCell* cell = card(c.tid);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getTextLabel()->getString(), c.text);
    EXPECT_EQ(cell->getDoneMark() != nullptr, c.mark);
    EXPECT_EQ(cell->getStartMenu() != nullptr, c.start);
    EXPECT_EQ(cell->getLock(), nullptr);
    if (c.mark) {
        EXPECT_EQ(cell->getDoneMark()->getPosition(), Vec2(kWinW / 2 - 60, 30));
    }
    if (c.start) {
        EXPECT_EQ(cell->getStartMenu()->getPosition(), Vec2(kWinW / 2 - 60, 30));
    }
}

// Task 0 is done, so it has a mark and nothing to start; task 1 is timed and not done, so it has
// the button. Task 2 has no name and shows what it asks for in its place, and task 4 has neither
// mark nor button.
INSTANTIATE_TEST_SUITE_P(Tasks, MissionCardTest,
                         ::testing::Values(CardCase{"0", "Clown Catcher", true, false},
                                           CardCase{"1", "Minnow Rush", false, true},
                                           CardCase{"2", "Spend 100 gold.", false, false},
                                           CardCase{"4", "Marathon", false, false}),
                         [](const auto& testInfo) {
                             return std::string("Task") + testInfo.param.tid;
                         });

/// Sets a condition's count so far in the task data, as the conditions write it.
void setProgress(const std::string& tcid, const char* value, const char* finished = "0") {
    engine::ValueMap& record = OZTaskDataModel::sharedInstance()
                                   ->getData()
                                   ->getValue()
                                   .asMap()[taskKey::kConditions]
                                   .asMap()[tcid]
                                   .asMap();
    record[taskKey::kValue] = engine::Value(value);
    record[taskKey::kFinished] = engine::Value(finished);
}

// Task 0 has no count set here and still shows 100/100, because its state is done; task 6 is below
// its target and shows its count of 37 as it is.
TEST_F(MissionScreenTest, CardsShowGoalProgressAndRewardFromTheTaskData) {
    setProgress("6", "37");
    setProgress("4", "250");     // counted past the target: shows the target
    setProgress("2", "5", "1");  // finished: its whole target
    open();
    struct Expected {
        const char* tid;
        const char* name;
        const char* goal;
        const char* progress;
        const char* reward;
    };
    for (const Expected& e : {
             Expected{"6", "Sharpshooter", "Fire 50 shots.", "37/100", "Reward: 10 gold"},
             Expected{"4", "Marathon", "Play for 2 minutes.", "100/100", "Reward: 20 gold"},
             Expected{"2", "Spend 100 gold.", "", "100/100", "Reward: 20 gold"},
             Expected{"0", "Clown Catcher", "Catch 3 clownfish.", "100/100", "Reward: 50 gold"},
             Expected{"1", "Minnow Rush", "Catch 2 minnows in 90 seconds!", "0/2",
                      "Reward: 30 gold"},
         }) {
        SCOPED_TRACE(e.tid);
        OZMissionCell* cell = card(e.tid);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getTextLabel()->getString(), e.name);
        EXPECT_EQ(cell->getGoalLabel()->getString(), e.goal);
        EXPECT_EQ(cell->getProgressLabel()->getString(), e.progress);
        EXPECT_EQ(cell->getRewardLabel()->getString(), e.reward);
        // The lines, top to bottom, all on the card and none cut off.
        const std::vector<engine::Label*> lines{cell->getTextLabel(), cell->getGoalLabel(),
                                                cell->getProgressLabel(), cell->getRewardLabel()};
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_LE(lines[i]->getBoundingBox().getMaxY(),
                      lines[i - 1]->getBoundingBox().getMinY());
        }
        for (engine::Label* label : lines) {
            const engine::Rect box = label->getBoundingBox();
            EXPECT_GE(box.getMinY(), 0);
            EXPECT_LE(box.getMaxY(), cell->getCardHeight());
            // The text as drawn may be at most 1 higher than its box; more would mean that part of
            // it is cut off.
            EXPECT_LE(label->getTextRect().size.height, label->getDimensions().height + 1);
        }
        // The progress line stops short of the done mark or start button.
        if (engine::Node* corner = cell->getDoneMark()
                                       ? static_cast<engine::Node*>(cell->getDoneMark())
                                   : cell->getStartMenu() ? cell->getStartMenu()->getChildren()[0]
                                                          : nullptr) {
            const engine::Rect mark = corner->getBoundingBox();
            // The mark lies in the card's own coordinates, but the start button's box is relative
            // to its menu, so the menu's x is added before the comparison. A card with neither has
            // no corner and skips this block.
            const float left = corner == cell->getDoneMark()
                                   ? mark.getMinX()
                                   : cell->getStartMenu()->getPositionX() + mark.getMinX();
            EXPECT_LE(cell->getProgressLabel()->getBoundingBox().getMaxX(), left);
            EXPECT_LE(cell->getRewardLabel()->getBoundingBox().getMaxX(), left);
        }
    }
}

TEST_F(MissionScreenTest, TheLockOfAnAchievementNeverHidesItsTexts) {
    setProgress("5", "64");
    open();
    tap(view->getRightTab());
    OZMissionCell* cell = card("5");
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->getLock(), nullptr);
    EXPECT_EQ(cell->getGoalLabel()->getString(), "Spend 1000 gold.");
    EXPECT_EQ(cell->getProgressLabel()->getString(), "64/100");
    EXPECT_EQ(cell->getRewardLabel()->getString(), "Reward: 100 gold");
    // The lock covers the middle of the card, so a label stays readable only if it is drawn later,
    // which a higher z order gives.
    for (engine::Label* label : {cell->getTextLabel(), cell->getGoalLabel(),
                                 cell->getProgressLabel(), cell->getRewardLabel()}) {
        EXPECT_GT(label->getZOrder(), cell->getLock()->getZOrder());
    }
}

TEST_F(MissionScreenTest, IconsComeFromTheTaskOrFallBackToTheLogo) {
    // The capture has to start before open(), because the warning is logged while the cards are
    // built.
    engine::ScopedLogCapture capture;
    open();
    const engine::Size logo = card("0")->getIcon()->getContentSize();
    EXPECT_EQ(logo, engine::Size(80, 80)) << "no icon named: the logo picture";
    EXPECT_EQ(card("0")->getIcon()->getPosition(), Vec2(90, card("0")->getCardHeight() / 2));

    engine::Sprite* named = card("1")->getIcon();
    EXPECT_EQ(named->getContentSize(), engine::Size(144, 144));
    // One factor on both sides, the tighter one: the round ring stays round.
    EXPECT_FLOAT_EQ(named->getScaleX(), 68.0f / 144);
    EXPECT_FLOAT_EQ(named->getScaleY(), 68.0f / 144);

    engine::Sprite* unknown = card("2")->getIcon();
    EXPECT_EQ(unknown->getContentSize(), logo);
    EXPECT_FLOAT_EQ(unknown->getScaleX(), 1.0f);
    bool warned = false;
    for (const std::string& line : capture.lines()) {
        warned |= line.find("no_such_icon.png") != std::string::npos;
    }
    EXPECT_TRUE(warned) << "an unknown icon is reported";
}

TEST_F(MissionScreenTest, TheAchievementsTabLocksWhatIsNotEarned) {
    open();
    EXPECT_TRUE(highlighted(view->getLeftTab()));
    EXPECT_FALSE(highlighted(view->getRightTab()));

    tap(view->getRightTab());
    EXPECT_FALSE(view->isTasksTabActive());
    EXPECT_TRUE(highlighted(view->getRightTab()));
    EXPECT_FALSE(highlighted(view->getLeftTab()));
    EXPECT_EQ(cardIds(), (std::vector<std::string>{"3", "5"}));
    EXPECT_EQ(card("3")->getLock(), nullptr) << "earned";
    engine::Sprite* lock = card("5")->getLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getPosition(), Vec2(kWinW / 4 + 10, card("5")->getCardHeight() / 2));
    // Unlike the icons, the lock is stretched by a factor of its own for each side, so that it
    // covers the card exactly in height and kWinW / 2 - 60 in width.
    EXPECT_FLOAT_EQ(lock->getScaleY() * lock->getContentSize().height, card("5")->getCardHeight());
    EXPECT_FLOAT_EQ(lock->getScaleX() * lock->getContentSize().width, kWinW / 2 - 60);
    // Even the earned achievement gets no done mark: on this tab the absence of the lock says it.
    for (OZMissionCell* cell : cards()) {
        EXPECT_EQ(cell->getDoneMark(), nullptr);
        EXPECT_EQ(cell->getStartMenu(), nullptr);
    }

    tap(view->getLeftTab());
    EXPECT_EQ(cardIds(), (std::vector<std::string>{"0", "1", "2", "4", "6"}));
}

TEST_F(MissionScreenTest, TheActiveTabKeepsItsHighlightWhileAFingerPlaysOnIt) {
    open();
    const Vec2 left = centreOf(view->getLeftTab());
    // A finger that goes down on the active tab, slides off to y 300 and lifts there must not
    // leave the tab in its plain picture.
    shell->touchBegan(0, left);
    shell->touchMoved(0, Vec2(left.x, 300));
    shell->touchEnded(0, Vec2(left.x, 300));
    EXPECT_TRUE(highlighted(view->getLeftTab()));

    const Vec2 right = centreOf(view->getRightTab());
    // A cancelled touch on the other tab counts as no tap: neither the highlight nor the list may
    // change.
    shell->touchBegan(0, right);
    shell->touchCancelled(0, right);
    EXPECT_TRUE(highlighted(view->getLeftTab()));
    EXPECT_FALSE(highlighted(view->getRightTab()));
    EXPECT_TRUE(view->isTasksTabActive());
    EXPECT_EQ(cards().size(), 5u);
}

TEST_F(MissionScreenTest, StartingATimedTaskHandsItOnAndClosesTheList) {
    BusLog bus(
        {OZEVENT_OPEN_TIMING_TASK_IN_BOARD, OZEVENT_BEGIN_TIMING_TASK, OZEVENT_CLOSE_TASK_BOARD});
    open();
    tap(card("1")->getStartMenu()->getChildren()[0]);

    // The manager starts the task while the open request is delivered, so
    // its begin event arrives inside it; the close request comes last.
    ASSERT_EQ(bus.events.size(), 3u);
    EXPECT_EQ(bus.names().back(), OZEVENT_CLOSE_TASK_BOARD);
    EXPECT_TRUE(bus.events.back().second.empty());
    // Only the close event's place is fixed. Whether the log hears the open or the begin event
    // first depends on which listener is called first, so the two are told apart by name here.
    for (const auto& [name, payload] : bus.events) {
        if (name == OZEVENT_OPEN_TIMING_TASK_IN_BOARD) {
            EXPECT_EQ(payload, (ValueMap{{"tid", engine::Value("1")}}));
        }
        if (name == OZEVENT_BEGIN_TIMING_TASK) {
            EXPECT_EQ(payload.at("tid").asString(), "1");
        }
    }
    EXPECT_TRUE(OZTimingTaskManager::sharedInstance()->isRunning());
    EXPECT_EQ(OZTimingTaskManager::sharedInstance()->getCurrentTaskId(), 1);
    expectClosed();
    EXPECT_EQ(clickSounds(), 1);

    // Had the listener survived, this second close event would play another click and the count
    // would be 2.
    OZEventBus::dispatchEvent(OZEVENT_CLOSE_TASK_BOARD);
    EXPECT_EQ(clickSounds(), 1) << "a closed list no longer listens";
}

struct MissionCloseCase {
    const char* name;
    int way;  // 0 close button, 1 back key, 2 the close event
};

class MissionCloseTest : public MissionScreenTest,
                         public ::testing::WithParamInterface<MissionCloseCase> {};

TEST_P(MissionCloseTest, ClosingPutsThePlaySceneBackAndResumes) {
    open();
    switch (GetParam().way) {
        case 0:
            tap(view->getCloseMenu()->getChildren()[0]);
            break;
        case 1:
            shell->pressBack();
            break;
        default:
            OZEventBus::dispatchEvent(OZEVENT_CLOSE_TASK_BOARD);
    }
    shell->step();
    expectClosed();
    EXPECT_EQ(clickSounds(), 1);
    EXPECT_FALSE(OZTimingTaskManager::sharedInstance()->isRunning());
}

INSTANTIATE_TEST_SUITE_P(Ways, MissionCloseTest,
                         ::testing::Values(MissionCloseCase{"CloseButton", 0},
                                           MissionCloseCase{"BackKey", 1},
                                           MissionCloseCase{"CloseEvent", 2}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MissionScreenTest, AnyTouchOnTheListBlocksThePlayLayerAgain) {
    open();
    // open() has already raised the flag, so it is lowered by hand first; otherwise the check
    // would pass without any touch.
    data()->setNotTouchMainLayer(false);
    // y 5 is below the lower edge of the scroll area at 28, so the touch meets the view and not a
    // card.
    tapAt(Vec2(kWinW / 2, 5));
    EXPECT_TRUE(data()->isNotTouchMainLayer());
}

TEST_F(MissionScreenTest, NoTasksGiveAnEmptyList) {
    taskList().clear();
    open();
    EXPECT_TRUE(cards().empty());
    // No tasks mean no rows, so the content height is 0 and not that of one empty row; the
    // achievements tab must cope as well.
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, 0);
    tap(view->getRightTab());
    EXPECT_TRUE(cards().empty());
}

TEST_F(MissionScreenTest, WithoutTaskDataTheListIsEmpty) {
    // Undoes the init() of the set-up, so the view asks a model that holds no tasks. The fixture's
    // hook takes the resulting message, which is how the test can see it.
    OZTaskDataModel::resetForTesting();  // never initialised
    open();
    EXPECT_TRUE(view->getTaskList().empty());
    EXPECT_TRUE(cards().empty());
    EXPECT_FALSE(asserts.empty()) << "the task system notes the missing data";
}

TEST_F(MissionScreenTest, AStartButtonScrolledOutOfSightCannotBeTapped) {
    // Together with the five tasks of the fixture, these and task 99 make twelve cards in six
    // rows, enough to scroll.
    for (int i = 0; i < 6; ++i) addTask(std::to_string(10 + i), 0);
    addTask("99", 60);  // twelfth: bottom row, right
    BusLog bus({OZEVENT_OPEN_TIMING_TASK_IN_BOARD});
    open();
    OZMissionCell* last = card("99");
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->getStartMenu(), nullptr);

    // Its button just below the list's lower edge, still on screen.
    view->getScrollView()->setContentOffset(Vec2(0, -44));
    const Vec2 button = centreOf(last->getStartMenu()->getChildren()[0]);
    // These two check the set-up, not the list: the button's centre must lie between the screen
    // edge at 0 and the list's edge at 28, or the tap below would prove nothing.
    ASSERT_LT(button.y, 28);
    ASSERT_GT(button.y, 0);
    tapAt(button);
    EXPECT_TRUE(bus.events.empty());

    view->getScrollView()->setContentOffset(Vec2(0, 0));
    // The same button answers once it is back in sight, so the silence before came from its place
    // outside the list and not from a dead button.
    tap(last->getStartMenu()->getChildren()[0]);
    EXPECT_EQ(bus.events.size(), 1u);
}

TEST_F(MissionScreenTest, Screenshot) {
    open();
    OZMissionCell* cell = card("0");
    const engine::Color4B mark = screenshotPixel("missions", centreOf(cell->getDoneMark()));
    // The second point is on the same card and in the same column, 70 above the mark's centre, so
    // the mark is what should set the two pixels apart.
    const engine::Color4B bare =
        screenshotPixel("missions", cell->convertToWorldSpace(Vec2(kWinW / 2 - 60, 100)));
    EXPECT_NE(mark, bare) << "the done mark is drawn on the card";
    tap(view->getRightTab());
    const auto middle = [](OZMissionCell* c) {
        return c->convertToWorldSpace(Vec2(kWinW / 4 + 10, c->getCardHeight() / 2 + 20));
    };
    const engine::Color4B locked = screenshotPixel("missions_achievements", middle(card("5")));
    const engine::Color4B earned = screenshotPixel("missions_achievements", middle(card("3")));
    EXPECT_NE(locked, earned) << "the lock covers the card not yet earned";
}

}  // namespace
}  // namespace coral::test::panel
