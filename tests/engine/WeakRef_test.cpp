/*
 * Follows weak handles through the whole life of a counted object: empty, copied, moved, taken
 * during teardown and read after it. Node is both the counted object and the receiver of calls,
 * and its hooks let a test run code from inside a call or the destructor. The last two tests drop
 * the final owner from within a callback, once reached through get() and once through lock().
 */
#include "engine/WeakRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::makeWeak;
using engine::Ref;
using engine::RefPtr;
using engine::WeakRef;

namespace {

// Not a Ref itself, so a WeakRef<Listener> has to track a Node through an interface without a
// reference count.
class Listener {
  public:
    virtual ~Listener() = default;
    virtual void heard(const std::string& what) = 0;
};

// A Ref that implements an interface, the shape of every delegate.
class Node : public Ref, public Listener {
  public:
    Node() = default;
    explicit Node(std::vector<std::string>* log) : _log(log) {}
    ~Node() override {
        if (onDestroy) onDestroy();
    }
    void heard(const std::string& what) override {
        // The log is written before the hook, since onHeard may drop the last owner and destroy
        // this node. No member may be touched after that call.
        _log->push_back(_name + " heard " + what);
        if (onHeard) onHeard();
    }
    std::function<void()> onHeard;
    std::function<void()> onDestroy;
    std::string _name = "node";

  private:
    // Null in a default-built node, so heard() needs a node that was given a log.
    std::vector<std::string>* _log = nullptr;
};

TEST(WeakRefTest, EmptyHandlesReadAsNull) {
    WeakRef<Node> none;
    WeakRef<Node> fromNull(nullptr);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_FALSE(fromNull);
    EXPECT_EQ(none.lock().get(), nullptr);
}

TEST(WeakRefTest, HandlesOutliveTheirObjectAndReadAsNullAfterIt) {
    auto* node = new Node();
    WeakRef<Node> first = makeWeak(node);
    WeakRef<Node> copy = first;
    WeakRef<Listener> asInterface(node);
    EXPECT_EQ(first.get(), node);
    EXPECT_EQ(copy.get(), node);
    // Listener is the second base, so its address can differ from the node's; the cast applies the
    // same adjustment.
    EXPECT_EQ(asInterface.get(), static_cast<Listener*>(node));
    EXPECT_EQ(node->getReferenceCount(), 1u) << "a weak handle does not own";

    WeakRef<Node> moved = std::move(copy);
    EXPECT_EQ(copy.get(), nullptr);  // NOLINT(bugprone-use-after-move): what a move leaves
    EXPECT_EQ(moved.get(), node);

    node->release();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(moved.get(), nullptr);
    EXPECT_EQ(asInterface.get(), nullptr);
    EXPECT_FALSE(first.lock());

    // Handles taken and dropped after the object: the shared block stays
    // valid until the last of them goes (the sanitizer build checks it).
    WeakRef<Node> late = first;
    first.reset();
    moved = late;
    EXPECT_EQ(moved.get(), nullptr);
}

TEST(WeakRefTest, AHandleExpiresBeforeAnyDestructorRuns) {
    auto* node = new Node();
    WeakRef<Node> handle(node);
    WeakRef<Listener> fromInside;
    // Starts non-null, so reading null afterwards also proves that the hook ran.
    Node* seenDuringTeardown = node;
    node->onDestroy = [&] {
        seenDuringTeardown = handle.get();
        fromInside = node;  // a handle taken while it is being destroyed
    };
    node->release();
    EXPECT_EQ(seenDuringTeardown, nullptr);
    EXPECT_EQ(fromInside.get(), nullptr);
}

TEST(WeakRefTest, ObjectsNotReleasedToZeroExpireInTheirRefDestructor) {
    WeakRef<Node> handle;
    {
        Node onStack;
        handle = &onStack;
        EXPECT_EQ(handle.get(), &onStack);
    }
    EXPECT_EQ(handle.get(), nullptr);

    auto* deleted = new Node();
    handle = deleted;
    delete deleted;
    EXPECT_EQ(handle.get(), nullptr);
}

// The caller's side of a delegate: each call goes through the handle, and
// the callback releases the object's last owner.
TEST(WeakRefTest, AnObjectDestroyedDuringACallbackIsNotCalledAgain) {
    std::vector<std::string> log;
    RefPtr<Node> owner(new Node(&log));
    // The new node counts one and the RefPtr adds another; this takes two back to one, so that
    // clearing owner destroys the node.
    owner->release();  // the RefPtr holds the only reference
    WeakRef<Listener> delegate(owner.get());
    owner->onHeard = [&] { owner = nullptr; };

    int calls = 0;
    for (const char* what : {"one", "two"}) {
        // The handle is asked again each round: "one" clears owner, so "two" finds null and calls
        // stays at 1.
        if (Listener* listener = delegate.get()) {
            ++calls;
            listener->heard(what);
        }
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log, std::vector<std::string>{"node heard one"});
    EXPECT_EQ(delegate.get(), nullptr);
}

TEST(WeakRefTest, LockKeepsTheObjectForTheCallThatDropsItsLastOwner) {
    std::vector<std::string> log;
    RefPtr<Node> owner(new Node(&log));
    owner->release();
    WeakRef<Node> handle(owner.get());
    owner->onHeard = [&] { owner = nullptr; };

    // The lock raises the count to two and the callback lowers it to one, so the node lives until
    // alive goes out of scope.
    if (RefPtr<Node> alive = handle.lock()) {
        alive->heard("one");
        EXPECT_EQ(handle.get(), alive.get()) << "still owned by the lock";
        log.push_back(alive->_name + " still here");
    }
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"node heard one", "node still here"}));
}

}  // namespace
