/*
 * Gives task tests a known starting state and ways to observe what the task code does. The fixture
 * resets the process-wide singletons, points them at fixture files and installs hooks that append
 * to its vectors. A test then calls launch, posts bus events or advances time, and checks the
 * vectors, the live data maps or the stored text. EventLog stands apart from the fixture and
 * listens to the bus by name. Since singletons outlive a single test, TearDown undoes the setup.
 */
#pragma once
// A clean task system per test: fixture task files, an empty settings
// store, a fresh player data store, captured assertion notices and task
// notices, fixture texts, and time advanced through the frame scheduler.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZEventBus.h"
#include "app/OZUtils.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/SettingsStore.h"
#include "engine/Value.h"
#include "support/TestPaths.h"
#include "tasks/OZTaskAssert.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskKeys.h"
#include "tasks/OZTaskManager.h"
#include "tasks/OZTimingTaskManager.h"
#include "tasks/TaskNotice.h"

namespace coral::test {

/// A payload of texts.
inline engine::ValueMap payload(
    std::initializer_list<std::pair<const char*, std::string>> entries) {
    engine::ValueMap map;
    for (const auto& [key, value] : entries) map.set(key, engine::Value(value));
    return map;
}

/// Records the payloads of bus events, by name, while it lives.
class EventLog {
  public:
    // Each handler holds its own copy of the name but a bare pointer to this log, so the log must
    // stay at one address while it is connected.
    explicit EventLog(std::vector<std::string> names) : _names(std::move(names)) {
        for (const std::string& name : _names) {
            _connections[name] =
                OZEventBus::addEventListener(name, [this, name](engine::Ref* record) {
                    _events.emplace_back(name, OZEventBus::payloadOf(record));
                });
        }
    }
    // A copy would carry connections whose handlers still write to the original. Declaring these
    // also suppresses the implicit moves.
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Returns copies in posting order. The result is also empty for a name that was not given to
    // the constructor, so a misspelt name looks like an event that never fired.
    std::vector<engine::ValueMap> of(const std::string& name) const {
        std::vector<engine::ValueMap> found;
        for (const auto& [event, map] : _events) {
            if (event == name) found.push_back(map);
        }
        return found;
    }
    /// The names in the order they were posted.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const auto& entry : _events) names.push_back(entry.first);
        return names;
    }
    void clear() { _events.clear(); }

  private:
    std::vector<std::string> _names;
    std::vector<std::pair<std::string, engine::ValueMap>> _events;
    // Declared last so that it is destroyed first, before the event list the handlers append to.
    std::map<std::string, engine::Connection> _connections;  // one per name
};

class TaskSystemTest : public ::testing::Test {
  protected:
    struct Notice {
        std::string image;
        std::string text;
        bool isFrame;
    };

    void SetUp() override {
        engine::Director::getInstance().resetForTesting();
        engine::SettingsStore::getInstance().clear();
        DataEnvironment::resetForTesting();
        OZTimingTaskManager::resetForTesting();
        OZTaskDataModel::resetForTesting();
        useTaskFiles("");
        OZUtils::setStringsFile(fixturePath("tasks/strings.plist"));
        // A fixed seed makes the drand48 family give the same sequence in every test.
        srand48(7);
        _previousAssertHook = OZTaskAssert::setMessageBoxHook(
            [this](const std::string& title, const std::string& text) {
                // A non-fatal check, so the text is recorded even when the title differs. A
                // captured assertion does not fail the test by itself; the test has to inspect the
                // vector.
                EXPECT_EQ(title, "Assert error");
                asserts.push_back(text);
            });
        _previousNotice = TaskNotice::setHandler(
            [this](const std::string& image, const std::string& text, bool isFrame) {
                notices.push_back({image, text, isFrame});
            });
        // Built before any task listener exists, so its start-up events
        // reach no condition.
        DataEnvironment::sharedData();
    }

    // The hooks capture this fixture, so they must be replaced before it is destroyed. They go
    // last, which means anything raised while the singletons reset and the pool drains is still
    // captured.
    void TearDown() override {
        manager = nullptr;
        OZTimingTaskManager::resetForTesting();
        OZTaskDataModel::resetForTesting();
        OZTaskDataModel::setTaskFiles("", "", "");
        DataEnvironment::resetForTesting();
        engine::Director::getInstance().resetForTesting();
        engine::AutoreleasePool::getInstance().drain();
        OZUtils::setStringsFile(OZUtils::kStringsFile);
        OZTaskAssert::setMessageBoxHook(std::move(_previousAssertHook));
        TaskNotice::setHandler(std::move(_previousNotice));
    }

    /// Reads tests/fixtures/tasks/<prefix>TaskConfig.plist and so on; the
    /// operations file is always the shared one.
    void useTaskFiles(const std::string& prefix) {
        // With the prefix "Alt" the first two paths end in AltTaskConfig.plist and
        // AltTaskConditions.plist; an empty prefix picks the plain names.
        OZTaskDataModel::setTaskFiles(fixturePath("tasks/" + prefix + "TaskConfig.plist"),
                                      fixturePath("tasks/" + prefix + "TaskConditions.plist"),
                                      fixturePath("tasks/TaskOperations.plist"));
    }

    OZTaskDataModel* model() { return OZTaskDataModel::sharedInstance(); }

    /// The launch sequence: task manager, data model, timed-task manager.
    void launch(bool withTimedTasks = false) {
        manager = engine::makeRef<OZTaskManager>();
        manager->init();
        model()->init();
        if (withTimedTasks) OZTimingTaskManager::sharedInstance()->init();
    }

    // Refers to the model's own map rather than a snapshot, so a test can also write through it to
    // prepare a state.
    engine::ValueMap& data() { return model()->getData()->getValue().asMap(); }
    engine::ValueMap& taskRecord(const std::string& tid) {
        return data()[taskKey::kTaskList].asMap()[tid].asMap();
    }
    engine::ValueMap& conditionRecord(const std::string& tcid) {
        return data()[taskKey::kConditions].asMap()[tcid].asMap();
    }

    /// Advances the frame scheduler in steps of at most `step` seconds.
    void advance(float seconds, float step = 1.0f) {
        engine::Scheduler* scheduler = engine::Director::getInstance().getScheduler();
        // advance(2.5f) makes updates of 1, 1 and 0.5 seconds. The small threshold keeps a float
        // rounding remainder from causing an extra tiny update. The step must be positive, since
        // with zero the remaining time would never shrink.
        while (seconds > 1e-6f) {
            const float dt = seconds < step ? seconds : step;
            scheduler->update(dt);
            seconds -= dt;
        }
    }

    static void post(const char* name) { OZEventBus::dispatchEvent(name); }
    static void post(const char* name, const engine::ValueMap& map) {
        OZEventBus::dispatchEvent(name, &map);
    }

    static std::string stored(const char* key) {
        // The marker lets a test tell a missing key from a stored empty text.
        return engine::SettingsStore::getInstance().getStringForKey(key, "<absent>");
    }
    /// The stored condition data text as tcid -> progress.
    static std::map<int, int> storedProgress() {
        std::map<int, int> progress;
        const engine::ValueMap pieces =
            OZTaskDataModel::convertConditions(stored(taskKey::kCacheConditionData));
        for (const auto& [tcid, entry] : pieces) {
            // Ids become integers so that a test can compare the whole result with a literal map.
            progress[engine::Value::parseInt(tcid)] = entry.asMap().at(taskKey::kValue).asInt();
        }
        return progress;
    }

    static int gold() { return DataEnvironment::sharedData()->getCurGold(); }

    // GoogleTest builds a new fixture object for each test, so these vectors start empty without
    // being cleared in SetUp.
    std::vector<std::string> asserts;
    std::vector<Notice> notices;
    engine::RefPtr<OZTaskManager> manager;

  private:
    OZTaskAssert::MessageBoxHook _previousAssertHook;
    TaskNotice::Handler _previousNotice;
};

}  // namespace coral::test
