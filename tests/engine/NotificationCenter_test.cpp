/*
 * Checks how a notification centre delivers posts and how the lifetime of a Connection governs its
 * registration. Handlers append labels to a shared list, and the tests compare it with the exact
 * sequence expected, so a missing, extra or misordered call fails alike. Many tests change the set
 * of observers from inside a running handler: additions must wait for the next post, removals must
 * count at once. A returned Connection has to be kept in a variable, since dropping it ends the
 * registration.
 */
#include "engine/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Value.h"

using engine::Connection;
using engine::NotificationCenter;
using engine::Ref;

namespace {

// A fresh centre per test; the process-wide one is left to the game.
class NotificationCenterTest : public ::testing::Test {
  protected:
    NotificationCenter center;
    std::vector<std::string> calls;

    // The label is copied into the handler, but the list is reached through the fixture, which
    // outlives the Connections declared in a test body.
    engine::NotificationHandler record(const std::string& label) {
        return [this, label](Ref*) { calls.push_back(label); };
    }
};

// Listens to two names through the connections it owns; its handlers read
// its own members, so a call after its death is a use of freed memory.
class Observer {
  public:
    Observer(NotificationCenter& center, std::vector<std::string>& calls, std::string label)
        : _calls(calls), _label(std::move(label)) {
        // name points at a string literal, so a handler may keep the pointer after the loop.
        // Capturing this ties the handlers to the object's address, so the tests hold an Observer
        // by unique_ptr and do not copy or move it.
        for (const char* name : {"go", "other"}) {
            _connections.push_back(center.addObserver(
                name, [this, name](Ref*) { _calls.push_back(_label + " " + name); }));
        }
    }

  private:
    std::vector<std::string>& _calls;
    std::string _label;
    // Declared last and so destroyed first: both registrations end while _label is still alive.
    std::vector<Connection> _connections;
};

TEST_F(NotificationCenterTest, CallsInRegistrationOrderAndOnlyMatchingNames) {
    Connection b = center.addObserver("go", record("b"));
    Connection a = center.addObserver("go", record("a"));
    Connection cStop = center.addObserver("stop", record("c"));
    Connection cGo = center.addObserver("go", record("c"));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
    calls.clear();
    center.postNotification("nobody");
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, AConnectionGivenANewRegistrationEndsItsOldOne) {
    Connection a = center.addObserver("go", record("first"));
    Connection b = center.addObserver("go", record("b"));
    // "second" joins the end of the order instead of taking the place of "first".
    a = center.addObserver("go", record("second"));
    EXPECT_EQ(center.observerCount(), 2u);
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "second"}));
}

TEST_F(NotificationCenterTest, DroppingTheConnectionEndsTheRegistration) {
    {
        Connection scoped = center.addObserver("go", record("scoped"));
        Connection moved = std::move(scoped);
        EXPECT_FALSE(scoped.connected());  // NOLINT(bugprone-use-after-move): what a move leaves
        EXPECT_TRUE(moved.connected());
        center.postNotification("go");
    }
    EXPECT_EQ(center.observerCount(), 0u);
    center.postNotification("go");
    EXPECT_EQ(calls, std::vector<std::string>{"scoped"});
    // The unconnected result is the real check: the temporary dies with the statement, so the
    // count below would be 0 even after a registration.
    EXPECT_FALSE(center.addObserver("go", nullptr).connected()) << "no handler, no registration";
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST_F(NotificationCenterTest, AddedDuringPostWaitsForTheNextPost) {
    Connection b;
    Connection a = center.addObserver("go", [&](Ref*) {
        calls.push_back("a");
        // Without the guard the second post would replace b with a fresh registration, which would
        // again have to wait, and "b" would not be heard.
        if (!b.connected()) b = center.addObserver("go", record("b"));
    });
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, RemovedDuringPostIsNotCalledForTheRestOfIt) {
    Connection a, b;
    a = center.addObserver("go", [&](Ref*) {
        calls.push_back("a");
        a.disconnect();  // itself
        // Reads a capture after the handler has ended its own registration, so the callable must
        // stay alive until it returns.
        b.disconnect();  // a later one
    });
    b = center.addObserver("go", record("b"));
    Connection c = center.addObserver("go", record("c"));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(a.connected());
    EXPECT_FALSE(b.connected());
    calls.clear();
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(NotificationCenterTest, RemovedAndReaddedDuringPostWaitsForTheNextPost) {
    Connection b;
    Connection a = center.addObserver("go", [&](Ref*) {
        calls.push_back("a");
        if (calls.size() > 1) return;  // swap b only during the first post
        // "old b" is dropped before its turn, while "new b" arrives too late for this post, so the
        // first post hears neither.
        b = center.addObserver("go", record("new b"));
    });
    b = center.addObserver("go", record("old b"));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "new b"}));
}

TEST_F(NotificationCenterTest, AnObserverDestroyedDuringAPostIsNotCalledAfterwards) {
    auto doomed = std::make_unique<Observer>(center, calls, "doomed");
    Connection a = center.addObserver("go", [&](Ref*) {
        calls.push_back("a");
        doomed.reset();
    });
    // Comes after a in the order, so it also shows that removing an earlier entry during a post
    // does not make the post skip the next ones.
    auto later = std::make_unique<Observer>(center, calls, "later");
    // "doomed go" was called before "a": only the first post hears it.
    center.postNotification("go");
    center.postNotification("other");
    EXPECT_EQ(calls, (std::vector<std::string>{"doomed go", "a", "later go", "later other"}));
    EXPECT_EQ(center.observerCount(), 3u);
}

TEST_F(NotificationCenterTest, AnObserverDestroyedByAnEarlierHandlerIsSkipped) {
    std::unique_ptr<Observer> doomed;
    Connection a = center.addObserver("go", [&](Ref*) {
        calls.push_back("a");
        doomed.reset();
    });
    // Created after a, so that its turn is still to come when a destroys it.
    doomed = std::make_unique<Observer>(center, calls, "doomed");
    center.postNotification("go");
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(NotificationCenterTest, NestedPostsRunToCompletion) {
    Connection a = center.addObserver("outer", [&](Ref*) {
        calls.push_back("outer a");
        // The outer post is still part-way through its observers here and must carry on with
        // "outer c" afterwards.
        center.postNotification("inner");
        calls.push_back("outer a done");
    });
    Connection b = center.addObserver("inner", record("inner b"));
    Connection c = center.addObserver("outer", record("outer c"));
    center.postNotification("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer a", "inner b", "outer a done", "outer c"}));
}

TEST_F(NotificationCenterTest, EndingAConnectionTwiceOrAfterItsCentreDoesNothing) {
    Connection a = center.addObserver("go", record("a"));
    Connection none;
    none.disconnect();
    a.disconnect();
    a.disconnect();
    EXPECT_EQ(center.observerCount(), 0u);
    a = center.addObserver("go", record("again"));
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"again"}));

    Connection outlives;
    {
        // Dies before the Connection does, so connected() and disconnect() must cope with a centre
        // that no longer exists.
        NotificationCenter local;
        outlives = local.addObserver("go", record("local"));
        EXPECT_TRUE(outlives.connected());
    }
    EXPECT_FALSE(outlives.connected());
    outlives.disconnect();
}

TEST_F(NotificationCenterTest, FilterAndPayload) {
    engine::RefPtr<engine::ValueObject> mine = engine::ValueObject::create(engine::Value(1));
    engine::RefPtr<engine::ValueObject> other = engine::ValueObject::create(engine::Value(2));
    std::vector<int> seen;
    // The last argument limits the handler to posts carrying that object: a post with another
    // object, or with none, passes it by.
    Connection a = center.addObserver(
        "go", [&](Ref*) { calls.push_back("filtered"); }, mine.get());
    Connection b = center.addObserver("go", [&](Ref* object) {
        seen.push_back(object ? static_cast<engine::ValueObject*>(object)->getValue().asInt() : 0);
    });
    center.postNotification("go", other.get());
    center.postNotification("go", mine.get());
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"filtered"}));
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
}

}  // namespace
