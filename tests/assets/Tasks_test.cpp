// The task files: dense ids (they index persisted flag strings), every
// condition owned by a task, every kind bound to the event it reads, and
// goals that a player can actually reach.

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>

#include "AssetIndex.h"

namespace coral::test {
namespace {

const std::string kDefaultIcon = "\"\"";  // two double quotes: the default picture

// One row of TaskConfig.plist. A task is timed when timing is above 0, an achievement when achieve
// is 1, and ordinary when both are 0.
struct Task {
    int tid;
    std::string name, tip, icon;
    int award, achieve, timing;
};

// One row of TaskConditions.plist. The field tid names the owning task and actionid picks the
// kind, which decides what aoid, depend and maxvalue mean; badParameters spells that out for each
// kind.
struct Condition {
    int tcid, tid, actionid, aoid, maxvalue, series, depend, net;
};

int num(const engine::ValueMap& row, const char* key) {
    return engine::Value::parseInt(row.at(key).asString());
}

std::vector<Task> tasks() {
    std::vector<Task> out;
    // The named value keeps the parsed file alive while the loop walks an array inside it; a
    // temporary could be gone before the first row is read.
    const engine::Value rows = readData("TaskConfig.plist");
    for (const engine::Value& v : rows.asArray()) {
        const engine::ValueMap& r = v.asMap();
        // The braces fill Task by position, so these values must stay in the order in which its
        // fields are declared.
        out.push_back({num(r, "tid"), r.at("taskname").asString(), r.at("tasktip").asString(),
                       r.at("taskicon").asString(), num(r, "awardcoin"), num(r, "isachieve"),
                       num(r, "timing")});
    }
    return out;
}

std::vector<Condition> conditions() {
    std::vector<Condition> out;
    const engine::Value rows = readData("TaskConditions.plist");
    for (const engine::Value& v : rows.asArray()) {
        const engine::ValueMap& r = v.asMap();
        // All eight fields are ints, so two swapped values would still compile and only show up as
        // wrong data.
        out.push_back({num(r, "tcid"), num(r, "tid"), num(r, "actionid"), num(r, "aoid"),
                       num(r, "maxvalue"), num(r, "series"), num(r, "depend"), num(r, "net")});
    }
    return out;
}

// Sorts the ids and compares them with 0..N-1, so a gap and a repeat both fail: 0, 2, 2 differs
// from 0, 1, 2. File order does not matter, and an empty list passes.
template <typename T, typename Id>
void expectDenseIds(const std::vector<T>& rows, Id id, const char* what) {
    std::vector<int> ids;
    for (const T& r : rows) ids.push_back(id(r));
    std::sort(ids.begin(), ids.end());
    std::vector<int> expected(rows.size());
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ids, expected) << what << " ids must be 0..N-1, each once";
}

TEST(Tasks, FilesAreArraysOfRows) {
    for (const char* file : {"TaskConfig.plist", "TaskConditions.plist", "TaskOperations.plist"}) {
        std::vector<std::string> warnings;
        const engine::Value v = readData(file, &warnings);
        ASSERT_TRUE(v.isArray()) << file;
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(warnings.empty()) << file << ": " << warnings.front();
        for (const engine::Value& row : v.asArray()) EXPECT_TRUE(row.isMap()) << file;
    }
}

TEST(Tasks, IdsAreDense) {
    expectDenseIds(
        tasks(), [](const Task& t) { return t.tid; }, "task");
    expectDenseIds(
        conditions(), [](const Condition& c) { return c.tcid; }, "condition");
}

TEST(Tasks, EveryTaskIsDescribedAndPaysSensibly) {
    bool ordinary = false, achievement = false, timed = false;
    for (const Task& t : tasks()) {
        SCOPED_TRACE("task " + std::to_string(t.tid));
        EXPECT_FALSE(t.tip.empty());
        EXPECT_FALSE(t.name.empty());
        // The default marker is two quote characters, so it counts as filled in; only a field with
        // no text fails.
        EXPECT_FALSE(t.icon.empty());
        EXPECT_GE(t.award, 0);
        EXPECT_TRUE(t.achieve == 0 || t.achieve == 1);
        EXPECT_GE(t.timing, 0);
        // A timed task repeats, an achievement is earned once.
        EXPECT_FALSE(t.achieve == 1 && t.timing > 0);
        // These flags gather over the whole file, so one task of each sort is enough for the check
        // after the loop.
        ordinary |= t.achieve == 0 && t.timing == 0;
        achievement |= t.achieve == 1;
        timed |= t.timing > 0;
    }
    EXPECT_TRUE(ordinary && achievement && timed) << "the set mixes all three sorts of task";
}

TEST(Tasks, EveryConditionBelongsToATaskAndEveryTaskHasOne) {
    const std::vector<Task> ts = tasks();
    std::map<int, int> perTask;
    for (const Condition& c : conditions()) {
        // With dense ids the number of tasks is also the upper bound for a valid tid.
        EXPECT_TRUE(c.tid >= 0 && c.tid < static_cast<int>(ts.size()))
            << "condition " << c.tcid << " names task " << c.tid;
        ++perTask[c.tid];
    }
    // Looking up a task that no condition named inserts a count of 0, which then fails with the
    // task's id.
    for (const Task& t : ts)
        EXPECT_GT(perTask[t.tid], 0) << "task " << t.tid << " has no condition";
}

TEST(Tasks, AllTwelveKindsAreUsed) {
    std::set<int> kinds;
    for (const Condition& c : conditions()) kinds.insert(c.actionid);
    std::set<int> all;
    for (int k = 0; k < 12; ++k) all.insert(k);
    // Comparing whole sets catches a kind that no condition uses as well as one outside 0..11.
    EXPECT_EQ(kinds, all);
}

/// Why a condition can never be met, is met before the player does anything,
/// or cannot count, or "" when its parameters make sense.
std::string badParameters(const Condition& c, const std::vector<Task>& ts) {
    // The tid is used as an index into the task list, so the caller must rule out any value
    // outside it first.
    const bool timed = ts[static_cast<size_t>(c.tid)].timing > 0;
    auto fishKind = [](int k) { return k >= 1 && k <= 19; };
    auto source = [](int d) { return d >= 0 && d <= 3; };  // 0 the laser, 1..3 a magic item
    switch (c.actionid) {
        case 0:
            if (timed) return "play time has no countdown gate, so it cannot be timed";
            // The goal is in seconds: 180 passes as three minutes, 90 does not.
            return c.maxvalue > 0 && c.maxvalue % 60 == 0 ? "" : "goal must be whole minutes";
        case 1:
            return c.maxvalue > 1 && c.maxvalue <= 40 ? "" : "level goal outside 2..40";
        // These five kinds share one rule, a goal above zero; their other parameters are not
        // looked at.
        case 2:
        case 3:
        case 6:
        case 8:
        case 9:
            return c.maxvalue > 0 ? "" : "goal must be positive";
        case 4:
            if (c.aoid != -1 && !fishKind(c.aoid)) return "target must be -1 or a fish kind";
            if (c.depend < 0 || c.depend > 12) return "required cannon outside 0..12";
            return c.maxvalue > 0 ? "" : "goal must be positive";
        case 5:
            // With -1 the condition counts completed tasks and needs a positive goal. Any other
            // aoid names one particular task to wait for, and maxvalue is then not checked.
            if (c.aoid == -1) return c.maxvalue > 0 ? "" : "count goal must be positive";
            if (c.aoid == c.tid) return "a task cannot wait for itself";
            // With 20 tasks, targets 0 to 19 pass and 20 does not.
            return c.aoid >= 0 && c.aoid < static_cast<int>(ts.size()) ? "" : "unknown target task";
        case 7:
            // With a goal of 0 the condition would count as met from the start.
            if (c.maxvalue <= 0) return "goal must be positive";
            return c.aoid >= 2 && c.aoid <= 4 ? "" : "target must be fishery 2..4";
        case 10:
            if (c.aoid != -1 && !fishKind(c.aoid)) return "target must be -1 or a fish kind";
            if (!source(c.depend)) return "source must be 0 (laser) or a magic item 1..3";
            return c.maxvalue > 0 ? "" : "goal must be positive";
        case 11:
            if (!source(c.depend)) return "source must be 0 (laser) or a magic item 1..3";
            return c.maxvalue > 0 ? "" : "goal must be positive";
        default:
            return "no such kind";
    }
}

TEST(Tasks, ConditionParametersMakeSense) {
    const std::vector<Task> ts = tasks();
    for (const Condition& c : conditions()) {
        // The skip also keeps badParameters from indexing past the task list.
        if (c.tid < 0 || c.tid >= static_cast<int>(ts.size())) continue;  // reported above
        // Comparing with the empty text, and not with a bool, makes a failure print the reason
        // itself.
        EXPECT_EQ(badParameters(c, ts), "")
            << "condition " << c.tcid << " (kind " << c.actionid << ")";
    }
}

TEST(Tasks, EveryKindIsBoundToTheEventItReads) {
    // The event whose payload each condition kind is written for.
    const std::map<int, std::string> kBindings = {
        {0, ""},
        {1, "OZEVENT_LEVEL_UP"},
        {2, "OZEVENT_COIN_ADD"},
        {3, "OZEVENT_COIN_COST"},
        {4, "OZEVENT_CATCH_FISH"},
        {5, "OZEVENT_TASK_COMPLETE"},
        {6, "OZEVENT_ACCOUNT_CHANGE"},
        {7, "OZEVENT_OPEN_ISLAND"},
        {8, "OZEVENT_CATCH_FISH"},
        {9, "OZEVENT_CATCH_FISH"},
        {10, "OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER"},
        {11, "OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER"},
    };
    std::map<int, std::string> bound;
    const engine::Value rows = readData("TaskOperations.plist");
    for (const engine::Value& v : rows.asArray()) {
        const engine::ValueMap& r = v.asMap();
        const int id = num(r, "actionid");
        // The count has to come before the assignment, which would overwrite an earlier binding
        // and hide the duplicate.
        EXPECT_FALSE(bound.count(id)) << "action id " << id << " bound twice";
        bound[id] = r.at("actionevent").asString();
    }
    // Whole maps are compared, so a missing kind, an extra one and a wrong event all fail.
    EXPECT_EQ(bound, kBindings);
}

TEST(TaskPictures, IconsAreFramesOfThePlaySheets) {
    for (const Task& t : tasks()) {
        // The marker for the default picture is not a frame name, so looking it up would fail for
        // no reason.
        if (t.icon == kDefaultIcon) continue;
        EXPECT_NE(SheetIndex::built().find(t.icon), nullptr)
            << "task " << t.tid << " icon " << t.icon;
    }
}

}  // namespace
}  // namespace coral::test
