/*
 * Runs the task data model on a five-task fixture and checks what init builds from configuration
 * and cached texts, when a change reaches the settings store and then its file, and how bad input
 * is taken. A test edits a record in place, hands the model its own data back through setData to
 * report the change, and moves the clock on to the next tick. Three texts carry the state: task
 * flags after "ta", condition flags after "con", and progress as "id_value" pieces joined by
 * commas. Cached texts and task files must be in place before init, which reads them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "TaskTestSupport.h"
#include "app/OZEvents.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SettingsStore.h"

namespace coral::test {
namespace {

using engine::Value;
using engine::ValueMap;

class TaskDataModelTest : public TaskSystemTest {
  protected:
    // Leaves init to the tests, so that they can seed the cache, choose other files or start an
    // event log first.
    void SetUp() override {
        TaskSystemTest::SetUp();
        useTaskFiles("Five_");
    }

    /// "tstate" of tasks 0..4 and "finished" of conditions 0..4 as texts.
    std::string taskStates() {
        std::string states;
        // Joined in id order, so the character at position i belongs to task i, just as in the
        // cached text after its prefix.
        for (int i = 0; i < 5; ++i) states += taskRecord(std::to_string(i)).at("tstate").asString();
        return states;
    }
    std::string conditionStates() {
        std::string states;
        for (int i = 0; i < 5; ++i) {
            states += conditionRecord(std::to_string(i)).at("finished").asString();
        }
        return states;
    }
    // Walks the records that exist instead of asking for ids 0 to 4, so a missing or surplus
    // condition also fails the comparison.
    std::map<int, int> progress() {
        std::map<int, int> values;
        for (const auto& [tcid, record] : data().at("conditions").asMap()) {
            values[Value::parseInt(tcid)] = record.asMap().at("value").asInt();
        }
        return values;
    }
    // Seeds the store as an earlier run would have left it. It has no effect on a model that has
    // already run init.
    static void cache(const std::string& tasks, const std::string& states,
                      const std::string& values) {
        auto& store = engine::SettingsStore::getInstance();
        store.setStringForKey(taskKey::kCacheTaskState, tasks);
        store.setStringForKey(taskKey::kCacheConditionState, states);
        store.setStringForKey(taskKey::kCacheConditionData, values);
    }
};

TEST_F(TaskDataModelTest, FirstRunOpensEverythingAndWritesNothingUntilAChange) {
    // The log has to exist before init, because the event is posted while init is still running.
    EventLog events({OZEVENT_TASKDATA_INIT_COMPLETE});
    model()->init();

    EXPECT_EQ(events.of(OZEVENT_TASKDATA_INIT_COMPLETE).size(), 1u) << "posted before init returns";
    EXPECT_EQ(taskStates(), "00000");
    EXPECT_EQ(conditionStates(), "00000");
    EXPECT_EQ(progress(), (std::map<int, int>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));

    const ValueMap& task2 = taskRecord("2");
    EXPECT_EQ(task2.at("tid").asString(), "2");
    const ValueMap& config = task2.at("taskcfg").asMap();
    EXPECT_EQ(config.at("taskbasecfg").asMap().at("taskname").asString(), "Task 2");
    ASSERT_TRUE(config.at("conditioncfg").asMap().contains("2"));
    EXPECT_EQ(config.at("conditioncfg").asMap().at("2").asMap().at("maxvalue").asString(), "100");
    EXPECT_EQ(conditionRecord("2").at("tid").asString(), "2");
    EXPECT_EQ(conditionRecord("2").at("tcid").asString(), "2");

    // Twelve seconds cover the ticks at 5 s and 10 s. Neither may write, since no change was
    // reported.
    advance(12);
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "<absent>");
    EXPECT_EQ(stored(taskKey::kCacheConditionState), "<absent>");
    EXPECT_EQ(stored(taskKey::kCacheConditionData), "<absent>");
    EXPECT_TRUE(asserts.empty());
}

TEST_F(TaskDataModelTest, ACompletedTaskIsWrittenAtTheNextTick) {
    model()->init();
    taskRecord("2")["tstate"] = Value("1");
    conditionRecord("3")["finished"] = Value("1");
    conditionRecord("1")["value"] = Value("40");
    // The records were edited in place, so the model gets the same object back. This call is what
    // marks it as changed.
    model()->setData(model()->getData());

    advance(4);
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "<absent>");
    advance(1);
    // One digit per id follows the prefix: task 2 done gives 00100, and condition 3 finished gives
    // 00010 in the next text.
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta00100");
    EXPECT_EQ(stored(taskKey::kCacheConditionState), "con00010");
    EXPECT_EQ(storedProgress(), (std::map<int, int>{{0, 0}, {1, 40}, {2, 0}, {3, 0}, {4, 0}}));
    // The periodic write clears the flag, in contrast to cacheDataForce, which leaves it set.
    EXPECT_FALSE(model()->isDirty());
}

TEST_F(TaskDataModelTest, TheFileFollowsWithinThirtySecondsOrAtTheNextSavePoint) {
    auto& store = engine::SettingsStore::getInstance();
    model()->init();
    // Reads the file afresh on every call, so it shows what is on disk and not what the store
    // holds in memory.
    auto fileHolds = [&store](const char* key) {
        return engine::plist::readDictionary(store.getFilePath()).at(key).asString();
    };
    // Setting up may already have written the file, so the test compares a difference and not the
    // absolute count.
    const long writesBefore = store.writeCount();
    // Progress on every tick, as during play: one file write per 30 s (on
    // the store's writer thread; each is waited for here, so none is
    // folded into the next).
    for (int tick = 1; tick <= 12; ++tick) {
        conditionRecord("1")["value"] = Value(std::to_string(tick));
        model()->setData(model()->getData());
        advance(5);
        ASSERT_TRUE(store.waitForBackgroundWrites());
        EXPECT_EQ(storedProgress().at(1), tick) << "in the store at every tick";
    }
    // Twelve ticks of 5 s make 60 s, which is two periods of 30 s and so two file writes.
    EXPECT_EQ(store.writeCount() - writesBefore, 2);
    // The second file write falls at 60 s together with the twelfth tick, so it must already carry
    // that tick's progress, 12 for condition 1.
    EXPECT_NE(fileHolds(taskKey::kCacheConditionData).find("1_12"), std::string::npos);

    // A save point of the game writes what the last tick stored.
    taskRecord("2")["tstate"] = Value("1");
    model()->setData(model()->getData());
    advance(5);
    ASSERT_TRUE(store.waitForBackgroundWrites());
    // The tick has put the new text in the store, but just 5 s of the next 30 s period have
    // passed, so the file still holds the old one.
    EXPECT_EQ(fileHolds(taskKey::kCacheTaskState), "ta00000");
    // Adding gold acts as the save point here. It writes the file at once and takes the waiting
    // task text along.
    DataEnvironment::sharedData()->addGold(5);
    EXPECT_EQ(fileHolds(taskKey::kCacheTaskState), "ta00100");
    // ... and the periodic write then has nothing left to write.
    const long writesAfterSave = store.writeCount();
    // Two full periods pass, so a write that was still pending would show in the count.
    advance(60);
    ASSERT_TRUE(store.waitForBackgroundWrites());
    EXPECT_EQ(store.writeCount(), writesAfterSave);
}

TEST_F(TaskDataModelTest, OneWritePerFiveSecondsHoweverManyChanges) {
    model()->init();
    // Reports a change on every call, even when the task was already done, so repeated calls test
    // that changes are gathered and not written one by one.
    auto complete = [this](const char* tid) {
        taskRecord(tid)["tstate"] = Value("1");
        model()->setData(model()->getData());
    };
    complete("0");
    advance(2);
    complete("1");
    complete("1");
    advance(3);  // t = 5: the first write holds both changes
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta11000");

    // The clock is at 6 s here, so the ten changes below fall between the ticks at 5 s and 10 s.
    advance(1);
    for (int i = 0; i < 10; ++i) complete("2");
    advance(3.5f);  // t = 9.5: nothing before the next tick
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta11000");
    advance(0.5f);  // t = 10
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta11100");

    // Nothing changed since: the next ticks do not write.
    engine::SettingsStore::getInstance().removeKey(taskKey::kCacheTaskState);
    // With the key removed, a needless write would show by bringing the text back. The ticks at 15
    // s and 20 s pass here.
    advance(10);
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "<absent>");
}

// Compares the two kinds of write: a forced one ignores the dirty flag and leaves it alone, while
// the periodic one needs the flag and clears it.
TEST_F(TaskDataModelTest, EnteringTheBackgroundWritesAtOnceAndKeepsTheDirtyFlag) {
    model()->init();
    post(OZEVENT_GAME_ENTER_BACKGROUND);
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta00000") << "written even when nothing changed";
    EXPECT_EQ(stored(taskKey::kCacheConditionState), "con00000");
    EXPECT_FALSE(model()->isDirty());

    taskRecord("4")["tstate"] = Value("1");
    model()->setData(model()->getData());
    model()->cacheDataForce();
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta00001");
    EXPECT_TRUE(model()->isDirty()) << "a forced write leaves the flag as it was";

    // Removing the text that was just forced out makes sure that its return below comes from the
    // tick.
    engine::SettingsStore::getInstance().removeKey(taskKey::kCacheTaskState);
    advance(5);
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta00001") << "the periodic write still follows";
    EXPECT_FALSE(model()->isDirty());
}

// One row of the restore test: three cached texts as input and the state that init must make of
// them. The expected flags are bare digits of full length without a prefix, so the same text
// serves for checking the records and, with the prefix added, the text written back.
struct RestoreCase {
    const char* name;
    const char* tasks;
    const char* states;
    const char* values;
    const char* expectedTasks;       // "tstate" of tasks 0..4
    const char* expectedConditions;  // "finished" of conditions 0..4
    std::map<int, int> expectedProgress;
};

class TaskDataRestore : public TaskDataModelTest,
                        public ::testing::WithParamInterface<RestoreCase> {};

// Checks a round trip. Whatever the input looked like, the text written back has the regular form,
// with five flags and a progress value for all five conditions.
TEST_P(TaskDataRestore, RestoresWhatTheCacheHoldsAndWritesItBack) {
    const RestoreCase& c = GetParam();
    cache(c.tasks, c.states, c.values);
    model()->init();

    EXPECT_EQ(taskStates(), c.expectedTasks);
    EXPECT_EQ(conditionStates(), c.expectedConditions);
    EXPECT_EQ(progress(), c.expectedProgress);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(asserts.empty()) << asserts.front();

    // Restoring is not a change, so the test forces the write instead of waiting for a tick.
    model()->cacheDataForce();
    EXPECT_EQ(stored(taskKey::kCacheTaskState), std::string("ta") + c.expectedTasks);
    EXPECT_EQ(stored(taskKey::kCacheConditionState), std::string("con") + c.expectedConditions);
    EXPECT_EQ(storedProgress(), c.expectedProgress);
}

// Progress text that is empty or unusable still leaves an entry of 0 for each of the five
// conditions.
const std::map<int, int> kNoProgress{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};

// Flags missing from a short text count as 0, so "ta11" becomes 11000, and flags beyond the fifth
// are dropped. A flag does not depend on progress: condition 2 is finished with 10 of its 100.
// Progress for an id outside 0 to 4 is ignored. A piece without "_", an id or a number leaves 0,
// while "4_9z" yields its leading number, 9. Values are held between 0 and INT_MAX, so -5 becomes
// 0 and 99999999999 becomes INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Caches, TaskDataRestore,
    ::testing::Values(RestoreCase{"ShortTaskText", "ta11", "con", "", "11000", "00000",
                                  kNoProgress},
                      RestoreCase{"SinglePiece",
                                  "ta01000",
                                  "con00000",
                                  "3_7",
                                  "01000",
                                  "00000",
                                  {{0, 0}, {1, 0}, {2, 0}, {3, 7}, {4, 0}}},
                      RestoreCase{"FlagAndProgressIndependent",
                                  "ta00000",
                                  "con00101",
                                  "0_3,1_0,2_10",
                                  "00000",
                                  "00101",
                                  {{0, 3}, {1, 0}, {2, 10}, {3, 0}, {4, 0}}},
                      RestoreCase{"LongerTextsAreCut", "ta1111111111", "con11111111", "", "11111",
                                  "11111", kNoProgress},
                      RestoreCase{"UnknownIdsIgnored",
                                  "ta00000",
                                  "con00000",
                                  "9_5,-1_3,2_4,17_2",
                                  "00000",
                                  "00000",
                                  {{0, 0}, {1, 0}, {2, 4}, {3, 0}, {4, 0}}},
                      RestoreCase{"Garbage",
                                  "ffffffff",
                                  "xyzzy",
                                  "abc,_5,3_,,1_x,4_9z",
                                  "00000",
                                  "00000",
                                  {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 9}}},
                      RestoreCase{"ProgressOutsideACount",
                                  "ta00000",
                                  "con00000",
                                  "1_-5,2_99999999999,3_-99999999999",
                                  "00000",
                                  "00000",
                                  {{0, 0}, {1, 0}, {2, INT_MAX}, {3, 0}, {4, 0}}},
                      RestoreCase{"OnlyTheTaskEntryPresent", "ta10", "empty", "empty", "10000",
                                  "00000", kNoProgress}),
    [](const ::testing::TestParamInfo<RestoreCase>& testInfo) { return testInfo.param.name; });

TEST_F(TaskDataModelTest, NullDataRaisesTheNoticeAndChangesNothing) {
    model()->init();
    engine::ValueObject* before = model()->getData();

    model()->setData(nullptr);
    // An object holding a text and not a map is refused just like a null pointer, with a notice of
    // its own.
    engine::RefPtr<engine::ValueObject> notAMap(engine::ValueObject::create(Value("text")));
    model()->setData(notAMap.get());

    // Compares pointers: the model must still hold the very object it had before both calls.
    EXPECT_EQ(model()->getData(), before);
    EXPECT_FALSE(model()->isDirty());
    ASSERT_EQ(asserts.size(), 2u);
    // A result of 0 from rfind with start 0 means that the text begins with this prefix. The
    // source line that follows in the message is left open, so moving code does not break the
    // test.
    EXPECT_EQ(asserts[0].rfind("Classes/OZTaskDataModel function:setData line:", 0), 0u);
}

TEST_F(TaskDataModelTest, BeforeInitThereIsNoDataOrConfiguration) {
    EXPECT_EQ(model()->getData(), nullptr);
    EXPECT_EQ(model()->getTaskConfig(), nullptr);
    // Both getters return null and raise one notice per call, in call order.
    ASSERT_EQ(asserts.size(), 2u);
    EXPECT_EQ(asserts[0].rfind("Classes/OZTaskDataModel function:getData line:", 0), 0u);
    EXPECT_EQ(asserts[1].rfind("Classes/OZTaskDataModel function:getTaskConfig line:", 0), 0u);
    model()->cacheDataForce();  // no data: nothing to write, no crash
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "<absent>");
}

// Both functions are static and work on plain texts, so no model or fixture is needed. For
// well-formed text they undo each other.
TEST(TaskConditionText, ParsesAndFormatsPieces) {
    const ValueMap parsed = OZTaskDataModel::convertConditions("0_3,1_0,2_10");
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed.at("2").asMap().at("value").asString(), "10");
    EXPECT_EQ(OZTaskDataModel::makeConditionCacheString(parsed), "0_3,1_0,2_10");

    EXPECT_TRUE(OZTaskDataModel::convertConditions("").empty());
    EXPECT_EQ(OZTaskDataModel::makeConditionCacheString(ValueMap()), "");
    // A text without a comma is one whole piece.
    const ValueMap single = OZTaskDataModel::convertConditions("3_7");
    EXPECT_EQ(single.at("3").asMap().at("value").asString(), "7");
    // Split at the first "_": the rest is the value text.
    EXPECT_EQ(OZTaskDataModel::convertConditions("5_6_7").at("5").asMap().at("value").asString(),
              "6_7");
}

// The configuration is indexed by id at each level, with ids as text keys. An action may have an
// empty event, as action 0 shows.
TEST_F(TaskDataModelTest, ConfigurationFilesRowsUnderTheirIds) {
    model()->init();
    const ValueMap& config = *model()->getTaskConfig();
    EXPECT_EQ(config.at("taskcfg").asMap().size(), 5u);
    EXPECT_EQ(config.at("conditioncfg").asMap().size(), 5u);
    const ValueMap& actions = config.at("actioncfg").asMap();
    EXPECT_EQ(actions.size(), 12u);
    EXPECT_EQ(actions.at("4").asMap().at("actionevent").asString(), "OZEVENT_CATCH_FISH");
    EXPECT_EQ(actions.at("0").asMap().at("actionevent").asString(), "");
}

TEST_F(TaskDataModelTest, IdsWithGapsAreReportedAndTheirFlagsSkipped) {
    // Replaces the files chosen in SetUp, which still works because init has not run yet.
    useTaskFiles("Gaps_");
    engine::ScopedLogCapture log;
    model()->init();

    // A later row with the same id replaces the earlier one.
    const ValueMap& tasks = model()->getTaskConfig()->at("taskcfg").asMap();
    // The ids are 0 and 2, with 0 given twice, so two tasks remain. Flags are placed by id within
    // a text as long as the number of tasks, hence the demand for ids without gaps.
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks.at("0").asMap().at("taskname").asString(), "A2");
    EXPECT_TRUE(log.contains("Gaps_TaskConfig.plist: task ids are not 0..1"));
    EXPECT_TRUE(log.contains("Gaps_TaskConditions.plist: conditions of unknown tasks, ignored: 2"));

    // Task 2 and condition 2 have no flag (2 tasks, 3 conditions): their
    // completion is not written, their progress is.
    taskRecord("2")["tstate"] = Value("1");
    conditionRecord("1")["value"] = Value("6");
    model()->setData(model()->getData());
    advance(5);
    // Two tasks give positions 0 and 1, and id 2 falls outside them. The text keeps its length and
    // task 2 is left out.
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta00");
    EXPECT_EQ(storedProgress(), (std::map<int, int>{{0, 0}, {1, 6}, {2, 0}}));
    // Skipping a flag is not silent, since setflag raises a notice for it. How many notices come
    // is left open.
    ASSERT_FALSE(asserts.empty());
    EXPECT_EQ(asserts[0].rfind("Classes/OZBitSetUtil function:setflag line:", 0), 0u);
}

TEST_F(TaskDataModelTest, UnusableFilesGiveNoTasks) {
    // Covers two kinds of failure at once, a file that does not exist and one whose top level is
    // no array. Init must still finish and leave both maps present but empty.
    OZTaskDataModel::setTaskFiles(fixturePath("tasks/Missing.plist"),
                                  fixturePath("tasks/NotAList.plist"),
                                  fixturePath("tasks/TaskOperations.plist"));
    engine::ScopedLogCapture log;
    model()->init();
    EXPECT_TRUE(data().at("tasklist").asMap().empty());
    EXPECT_TRUE(data().at("conditions").asMap().empty());
    EXPECT_TRUE(log.contains("Missing.plist"));
    EXPECT_TRUE(log.contains("NotAList.plist: the top level is not an array of rows"));

    model()->cacheDataForce();
    // With no tasks the texts shrink to their bare prefixes. They are still written, so the
    // progress entry below is an empty text and not "<absent>".
    EXPECT_EQ(stored(taskKey::kCacheTaskState), "ta");
    EXPECT_EQ(stored(taskKey::kCacheConditionState), "con");
    EXPECT_EQ(stored(taskKey::kCacheConditionData), "");
}

}  // namespace
}  // namespace coral::test
