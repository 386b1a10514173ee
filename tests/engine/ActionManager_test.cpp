/*
 * Checks how an action manager starts, steps, pauses, stops and releases actions on scene nodes.
 * Tests attach actions through run() or addAction(), advance time by hand with frames(count,
 * seconds), then read node positions, a log of names or a destruction flag. Since no real clock is
 * involved, the expected values follow from frame count times step length. Several tests change
 * the manager from inside a callback, while it is walking its own lists, because removals and
 * additions during that walk have the most delicate ordering rules.
 */
#include "engine/ActionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

using namespace engine;

namespace {

class ActionManagerTest : public coral::test::ActionTest {
  protected:
    /// A 1 s move of (1, 0) with a tag.
    Action* tagged(int tag) {
        // Moves are relative, so several of these on one node add up, and the final x tells how
        // many ran and for how long.
        Action* action = MoveBy::create(1.0f, Vec2(1, 0));
        action->setTag(tag);
        return action;
    }
    /// Notes its name every frame it is stepped, forever.
    Action* noting(std::vector<std::string>& log, const std::string& name) {
        // Both steps take no time, so each pass ends within its frame and adds one entry. The log
        // is captured by reference and must outlive the action, while the name is copied.
        return RepeatForever::create(Sequence::create(
            CallFunc::create([&log, name] { log.push_back(name); }), DelayTime::create(0.0f)));
    }
};

// Reports its own destruction through a bool that lives outside the node, so a test can still read
// the result once the node is gone. The bool must outlive the node, and the pointer must not be
// null because the destructor writes through it unconditionally.
class DestructionFlag : public Node {
  public:
    static DestructionFlag* create(bool* destroyed) {
        auto* node = createObject<DestructionFlag>();
        node->_destroyed = destroyed;
        return node;
    }
    ~DestructionFlag() override { *_destroyed = true; }

  private:
    bool* _destroyed = nullptr;
};

TEST_F(ActionManagerTest, FindsAndStopsByTagFirstMatchOnly) {
    Node* node = makeNode();
    Action* first = run(tagged(7), node);
    Action* second = run(tagged(7), node);
    Action* other = run(tagged(8), node);
    EXPECT_EQ(manager().getActionByTag(7, node), first);
    EXPECT_EQ(manager().getActionByTag(8, node), other);
    EXPECT_EQ(manager().getActionByTag(9, node), nullptr);
    // A node that never had an action gives null, just as an unknown tag does.
    EXPECT_EQ(manager().getActionByTag(7, makeNode()), nullptr);

    manager().removeActionByTag(7, node);
    EXPECT_EQ(manager().getActionByTag(7, node), second);
    EXPECT_EQ(first->getTarget(), nullptr);  // stopped
    // Two moves remain, each half done after 0.5 s of its 1 s, so x is 0.5 + 0.5 = 1.
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-4);  // the two left, half-way each
}

TEST_F(ActionManagerTest, StopOneOrAllOfATargetLeavesOthersRunning) {
    Node* a = makeNode();
    Node* b = makeNode();
    Action* a1 = run(tagged(1), a);
    run(tagged(2), a);
    run(tagged(3), b);
    manager().removeAction(a1);
    EXPECT_EQ(manager().getNumberOfRunningActionsInTarget(a), 1u);
    manager().removeAction(a1);  // no longer running: nothing happens
    manager().removeAllActionsFromTarget(a);
    EXPECT_EQ(manager().getNumberOfRunningActionsInTarget(a), 0u);
    frames(10, 0.1f);
    EXPECT_EQ(a->getPositionX(), 0);
    EXPECT_EQ(b->getPositionX(), 1);

    run(tagged(4), a);
    run(tagged(5), b);
    // Both new moves go before any frame has stepped them, so the positions stay at 0 and 1.
    manager().removeAllActions();
    frames(3, 0.1f);
    EXPECT_EQ(a->getPositionX(), 0);
    EXPECT_EQ(b->getPositionX(), 1);
}

TEST_F(ActionManagerTest, RemovingCallsStopSoBlinkRestoresVisibility) {
    Node* node = makeNode();
    run(Blink::create(1.0f, 1), node);
    // One frame into the blink the node is hidden. The assertion below makes sure of this,
    // otherwise the final visibility check would prove nothing.
    frames(1, 0.1f);
    ASSERT_FALSE(node->isVisible());
    manager().removeAllActionsFromTarget(node);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionManagerTest, PausedTargetKeepsItsProgress) {
    Node* node = makeNode();
    Node* other = makeNode();
    run(MoveBy::create(1.0f, Vec2(100, 0)), node);
    run(MoveBy::create(1.0f, Vec2(100, 0)), other);
    frames(3, 0.1f);
    manager().pauseTarget(node);
    EXPECT_TRUE(manager().isTargetPaused(node));
    frames(4, 0.1f);
    // Three frames of 0.1 s cover 30 of the 100 units before the pause; the other node goes on for
    // four more and reaches 70.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(other->getPositionX(), 70, 1e-3);
    // A target that already has actions keeps its state when given another.
    manager().addAction(MoveBy::create(0.5f, Vec2(0, 10)), node, false);
    EXPECT_TRUE(manager().isTargetPaused(node));
    manager().resumeTarget(node);
    // The first move needs its remaining 0.7 s, exactly these seven frames. The 0.5 s move starts
    // from zero here and ends two frames earlier, so neither is left running.
    frames(7, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
    EXPECT_EQ(manager().getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionManagerTest, AddedPausedWaitsForResume) {
    Node* node = makeNode();
    manager().addAction(MoveBy::create(0.5f, Vec2(10, 0)), node, true);
    frames(5, 0.1f);
    EXPECT_EQ(node->getPositionX(), 0);
    manager().resumeTarget(node);
    frames(5, 0.1f);
    EXPECT_EQ(node->getPositionX(), 10);
}

TEST_F(ActionManagerTest, StepsTargetsInArrivalOrderThenActionsInStartOrder) {
    std::vector<std::string> log;
    Node* a = makeNode();
    Node* b = makeNode();
    run(noting(log, "b1"), b);
    run(noting(log, "a1"), a);
    run(noting(log, "b2"), b);
    frames(1, 0.1f);
    // Node b got its first action before a did, so both of its actions run before a1, although b2
    // was started last.
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "b2", "a1"}));
}

TEST_F(ActionManagerTest, ActionRemovedDuringUpdateIsNotSteppedAgain) {
    std::vector<std::string> log;
    Node* a = makeNode();
    Node* b = makeNode();
    Action* later = nullptr;
    Action* self = nullptr;
    // The callbacks capture these pointers by reference, so they see the values assigned below by
    // the time a frame runs them. Node a must get its action first, so that it is stepped before b
    // and can remove an action still waiting its turn.
    run(CallFunc::create([&] {
            log.push_back("first");
            manager().removeAction(later);            // later in the same frame
            manager().removeAllActionsFromTarget(a);  // itself included
        }),
        a);
    later = run(noting(log, "later"), b);
    self = run(RepeatForever::create(Sequence::create(CallFunc::create([&] {
                   log.push_back("self");
                   manager().removeAction(self);
               }))),
               b);
    frames(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "self"}));
    EXPECT_EQ(manager().getNumberOfRunningActionsInTarget(a), 0u);
    EXPECT_EQ(manager().getNumberOfRunningActionsInTarget(b), 0u);
}

TEST_F(ActionManagerTest, ActionAddedDuringUpdateFirstStepsNextFrame) {
    std::vector<std::string> log;
    Node* a = makeNode();
    Node* fresh = makeNode();
    // Covers both cases of growth during the walk: a longer action list on the node being stepped,
    // and a node the manager did not know yet.
    run(CallFunc::create([&] {
            run(noting(log, "same target"), a);
            run(noting(log, "new target"), fresh);
        }),
        a);
    frames(1, 0.1f);
    EXPECT_TRUE(log.empty());
    frames(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"same target", "new target"}));
}

TEST_F(ActionManagerTest, ClearingEverythingFromACallbackIsSafe) {
    std::vector<std::string> log;
    Node* a = makeNode();
    // Must be the first action started, so that it clears the other two before their turn in the
    // same frame.
    run(CallFunc::create([&] { manager().removeAllActions(); }), a);
    run(noting(log, "a"), a);
    run(noting(log, "b"), makeNode());
    frames(2, 0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionManagerTest, RemovingTheNodeMidSequenceStopsTheRest) {
    std::vector<std::string> log;
    Node* parent = makeNode();
    bool destroyed = false;
    Node* child = DestructionFlag::create(&destroyed);
    parent->addChild(child);
    // All three steps are instant and would otherwise finish in one frame. Removing the node stops
    // its actions, so the sequence must notice this between steps and skip "b".
    run(Sequence::create(CallFuncN::create([&](Node* n) { log.push_back(n == child ? "a" : "?"); }),
                         RemoveSelf::create(), CallFunc::create([&] { log.push_back("b"); })),
        child);
    AutoreleasePool::getInstance().drain();  // only the tree and the manager hold the child
    frames(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(destroyed);  // the manager let go once the walk was over
}

TEST_F(ActionManagerTest, RetainsTargetAndActionOnlyWhileRunning) {
    bool destroyed = false;
    Node* node = DestructionFlag::create(&destroyed);
    Action* action = MoveBy::create(0.2f, Vec2(1, 0));
    manager().addAction(action, node, false);
    AutoreleasePool::getInstance().drain();  // drops the creators' references
    ASSERT_FALSE(destroyed);
    // The one reference left is the manager's.
    EXPECT_EQ(action->getReferenceCount(), 1u);
    frames(1, 0.1f);
    EXPECT_FALSE(destroyed);
    // The second 0.1 s completes the 0.2 s move, and the manager drops both action and node. Both
    // pointers dangle from here, so only the flag may be read.
    frames(1, 0.1f);
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionManagerTest, RefusesARunningActionAndNulls) {
    ScopedLogCapture capture;
    Node* a = makeNode();
    Node* b = makeNode();
    Action* action = run(MoveBy::create(1.0f, Vec2(10, 0)), a);
    // The refused call must leave the action on its first target, not move it over to b.
    manager().addAction(action, b, false);
    manager().addAction(nullptr, b, false);
    manager().addAction(MoveBy::create(1.0f, Vec2()), nullptr, false);
    EXPECT_EQ(manager().getNumberOfRunningActionsInTarget(b), 0u);
    EXPECT_EQ(action->getTarget(), a);
    EXPECT_TRUE(capture.contains("already running"));
    EXPECT_TRUE(capture.contains("no action"));
    EXPECT_TRUE(capture.contains("no target"));

    // Stopped, it may run again, from the start.
    frames(5, 0.1f);
    manager().removeAction(action);
    manager().addAction(action, b, false);
    // A full second takes b all the way to 10. Had the 0.5 s already spent on a been kept, b would
    // not have covered the whole distance.
    frames(10, 0.1f);
    EXPECT_EQ(b->getPositionX(), 10);
}

}  // namespace
