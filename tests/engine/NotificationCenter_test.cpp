#include "engine/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Value.h"

using engine::NotificationCenter;
using engine::Ref;

namespace {

// A fresh centre per test; the process-wide one is left to the game.
class NotificationCenterTest : public ::testing::Test {
  protected:
    NotificationCenter center;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;  // addresses used as targets

    engine::NotificationHandler record(const std::string& label) {
        return [this, label](Ref*) { calls.push_back(label); };
    }
};

TEST_F(NotificationCenterTest, CallsInRegistrationOrderAndOnlyMatchingNames) {
    center.addObserver(&b, "go", record("b"));
    center.addObserver(&a, "go", record("a"));
    center.addObserver(&c, "stop", record("c"));
    center.addObserver(&c, "go", record("c"));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
    calls.clear();
    center.postNotification("nobody");
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, AddingAgainKeepsTheFirstRegistration) {
    center.addObserver(&a, "go", record("first"));
    center.addObserver(&b, "go", record("b"));
    center.addObserver(&a, "go", record("second"));
    EXPECT_EQ(center.observerCount(), 2u);
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "b"}));
}

TEST_F(NotificationCenterTest, AddedDuringPostWaitsForTheNextPost) {
    center.addObserver(&a, "go", [&](Ref*) {
        calls.push_back("a");
        center.addObserver(&b, "go", record("b"));
    });
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, RemovedDuringPostIsNotCalledForTheRestOfIt) {
    center.addObserver(&a, "go", [&](Ref*) {
        calls.push_back("a");
        center.removeObserver(&a, "go");  // itself
        center.removeObserver(&b, "go");  // a later one
    });
    center.addObserver(&b, "go", record("b"));
    center.addObserver(&c, "go", record("c"));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(center.hasObserver(&a, "go"));
    EXPECT_FALSE(center.hasObserver(&b, "go"));
    calls.clear();
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(NotificationCenterTest, RemovedAndReaddedDuringPostWaitsForTheNextPost) {
    center.addObserver(&a, "go", [&](Ref*) {
        calls.push_back("a");
        if (calls.size() > 1) return;  // swap b only during the first post
        center.removeObserver(&b, "go");
        center.addObserver(&b, "go", record("new b"));
    });
    center.addObserver(&b, "go", record("old b"));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "new b"}));
}

TEST_F(NotificationCenterTest, RemoveAllDuringPostSkipsEveryRegistrationOfTheTarget) {
    center.addObserver(&a, "go", [&](Ref*) {
        calls.push_back("a");
        EXPECT_EQ(center.removeAllObservers(&b), 2);
    });
    center.addObserver(&b, "go", record("b go"));
    center.addObserver(&b, "other", record("b other"));
    center.postNotification("go");
    center.postNotification("other");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(center.removeAllObservers(&b), 0);
}

TEST_F(NotificationCenterTest, NestedPostsRunToCompletion) {
    center.addObserver(&a, "outer", [&](Ref*) {
        calls.push_back("outer a");
        center.postNotification("inner");
        calls.push_back("outer a done");
    });
    center.addObserver(&b, "inner", record("inner b"));
    center.addObserver(&c, "outer", record("outer c"));
    center.postNotification("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer a", "inner b", "outer a done", "outer c"}));
}

TEST_F(NotificationCenterTest, RemovingMissingRegistrationsDoesNothing) {
    center.addObserver(&a, "go", record("a"));
    center.removeObserver(&b, "go");
    center.removeObserver(&a, "other");
    EXPECT_EQ(center.removeAllObservers(&c), 0);
    center.removeObserver(&a, "go");
    center.removeObserver(&a, "go");
    EXPECT_EQ(center.observerCount(), 0u);
    center.addObserver(&a, "go", record("again"));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"again"}));
}

TEST_F(NotificationCenterTest, FilterAndPayload) {
    engine::RefPtr<engine::ValueObject> mine = engine::ValueObject::create(engine::Value(1));
    engine::RefPtr<engine::ValueObject> other = engine::ValueObject::create(engine::Value(2));
    std::vector<int> seen;
    center.addObserver(
        &a, "go", [&](Ref*) { calls.push_back("filtered"); }, mine.get());
    center.addObserver(&b, "go", [&](Ref* object) {
        seen.push_back(object ? static_cast<engine::ValueObject*>(object)->getValue().asInt() : 0);
    });
    center.postNotification("go", other.get());
    center.postNotification("go", mine.get());
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"filtered"}));
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
}

}  // namespace
