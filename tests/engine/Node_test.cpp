/*
 * Checks the node tree: child order, refused additions, timers and actions across removal, enter
 * and exit order, transforms, drawing order and opacity. Behaviour over time is driven by stepping
 * the director's main loop, while tracing nodes write their life-cycle and draw calls into a log
 * that the test compares as a whole. Transform tests compare against worked numbers, against
 * inverse conversions and against freshly built nodes, because nodes keep computed transforms
 * between calls. Nodes come from an autorelease pool, so a test that steps frames with a node
 * outside the tree must hold a reference to it.
 */
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/ActionManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using namespace engine;
using coral::test::ProbeAction;

namespace {

class NodeTest : public coral::test::SceneGraphTest {
  protected:
    // Outlives the scene teardown in TearDown, which still logs exits.
    std::vector<std::string> log;
};

/// Writes its life-cycle calls and draws into a shared log.
class TracingNode : public Node {
  public:
    static TracingNode* create(std::string name, std::vector<std::string>* log) {
        auto* node = createObject<TracingNode>();
        node->_label = std::move(name);
        // Borrowed, not owned: the log must outlive the node, which still writes to it when it
        // leaves the scene.
        node->_log = log;
        return node;
    }
    void onEnter() override {
        // Written before the base call, which passes the event on to the children; that is why a
        // parent's line comes ahead of its children's.
        _log->push_back("enter " + _label);
        Node::onEnter();
        // Runs after the base call, so the node's own subtree has entered before the hook changes
        // its siblings.
        if (onEnterHook) onEnterHook();
    }
    void onEnterTransitionDidFinish() override {
        _log->push_back("ready " + _label);
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        // As in onEnter, the line goes in before the base call so that the parent is logged ahead
        // of its children.
        _log->push_back("exit " + _label);
        Node::onExit();
    }
    void draw(const DrawContext& context) override {
        _log->push_back("draw " + _label);
        // Keeps the opacity worked out from the node's own value and what the context hands down,
        // so tests can check the cascade without rendering.
        drawnOpacity = getDisplayedOpacity(context);
    }

    std::function<void()> onEnterHook;
    int drawnOpacity = -1;

  private:
    std::string _label;
    std::vector<std::string>* _log = nullptr;
};

// Reads the tags in child order, which lets a test state the whole order as one list.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}

// The tolerance allows for rounding in rotations and inverses; exact comparisons use
// expectSameTransform instead.
void expectVec(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndReorderMovesToEndOfGroup) {
    Node* parent = Node::create();
    const int zs[] = {0, -1, 0, 2, -1};
    // The tag is the order of arrival. Children 1 and 4 have z -1, 0 and 2 have z 0, and 3 has z
    // 2, which gives 1, 4, 0, 2, 3.
    for (int i = 0; i < 5; ++i) parent->addChild(Node::create(), zs[i], i);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{1, 4, 0, 2, 3}));

    // Reordering into an existing z-order puts the child after its peers.
    parent->reorderChild(parent->getChildByTag(1), 0);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{4, 0, 2, 1, 3}));
    // Setting the z-order on the child itself must re-sort the parent's list, just as reorderChild
    // does.
    parent->getChildByTag(3)->setZOrder(-5);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3, 4, 0, 2, 1}));
}

TEST_F(NodeTest, GetChildByTagFindsFirstInChildOrder) {
    Node* parent = Node::create();
    Node* late = Node::create();
    Node* early = Node::create();
    // Added first but with the higher z, so it comes second in child order; a lookup by arrival
    // would wrongly find this one.
    parent->addChild(late, 1, 7);
    parent->addChild(early, -1, 7);
    EXPECT_EQ(parent->getChildByTag(7), early);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);

    // Removes just the first match; the other child with tag 7 stays and is found next.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), late);
    EXPECT_EQ(early->getParent(), nullptr);
}

TEST_F(NodeTest, AddingAChildThatHasAParentOrIsAnAncestorIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);

    ScopedLogCapture errors;
    // `a` has no parent, so the check for an existing parent cannot catch this; only the walk up
    // from `c` through `b` to `a` does.
    c->addChild(a);  // would make a cycle
    Node* other = Node::create();
    other->addChild(b);  // already has a parent
    EXPECT_EQ(a->getParent(), nullptr);
    // A refused addition must leave both sides as they were: `b` stays under `a`, and `other` gets
    // no child.
    EXPECT_EQ(b->getParent(), a);
    EXPECT_TRUE(other->getChildren().empty());
    EXPECT_TRUE(errors.contains("ancestor"));
    EXPECT_TRUE(errors.contains("already has a parent"));
}

TEST_F(NodeTest, RemoveWithCleanupStopsActionsAndTimersOfTheSubtree) {
    Scene* scene = runNewScene();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    scene->addChild(child);

    int childTicks = 0;
    int grandTicks = 0;
    child->schedule([&](float) { ++childTicks; }, "tick");
    grandchild->schedule([&](float) { ++grandTicks; }, "tick");
    // Ten seconds is far longer than the few frames stepped here, so the action cannot end by
    // itself and hide a missing cleanup.
    ProbeAction* action = ProbeAction::create(10.0f);
    grandchild->runAction(action);
    director().mainLoop(0.1f);
    // Shows that the timers and the action really ran before the removal; without it the later
    // checks could pass on timers that never started.
    ASSERT_EQ(childTicks, 1);
    ASSERT_EQ(grandTicks, 1);
    ASSERT_FALSE(action->updates.empty());

    // The scene's reference goes with the removal and the frames drain the pool, so this keeps the
    // child, and through it the grandchild, alive.
    RefPtr<Node> keep(child);
    // The cleanup is asked for on the child but must reach the grandchild's timer and action too.
    scene->removeChild(child, true);
    director().mainLoop(0.1f);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(grandchild->isScheduled("tick"));
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);

    // Put back, the subtree runs again but the old timers stay gone.
    scene->addChild(child);
    director().mainLoop(0.1f);
    // Both counts are still 1 after two more frames, one spent outside the scene and one back in
    // it.
    EXPECT_EQ(childTicks, 1);
    EXPECT_EQ(grandTicks, 1);
}

TEST_F(NodeTest, RemoveWithoutCleanupPausesAndReaddingResumes) {
    Scene* scene = runNewScene();
    Node* child = Node::create();
    scene->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    ProbeAction* action = ProbeAction::create(10.0f);
    child->runAction(action);
    director().mainLoop(0.1f);
    ASSERT_EQ(ticks, 1);
    // Taken as a baseline instead of a fixed number, so the test does not depend on how many
    // updates a frame gives the action.
    const size_t stepsBefore = action->updates.size();

    RefPtr<Node> keep(child);
    scene->removeChild(child, false);
    director().mainLoop(0.1f);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(action->updates.size(), stepsBefore);
    // The timer is paused, not dropped: it is still registered although the frame above did not
    // tick it.
    EXPECT_TRUE(child->isScheduled("tick"));

    scene->addChild(child);
    director().mainLoop(0.1f);
    // One tick for the frame after the return and none for the frame missed while detached, so the
    // count is 2 and not 3.
    EXPECT_EQ(ticks, 2);
    EXPECT_GT(action->updates.size(), stepsBefore);
}

TEST_F(NodeTest, TimersAndActionsWaitUntilTheNodeRuns) {
    RefPtr<Node> node = Node::create();  // outlives the frames' pool drains
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    ProbeAction* action = ProbeAction::create(1.0f);
    node->runAction(action);
    director().mainLoop(0.1f);
    // Scheduling and running are accepted on a node outside a scene, but nothing advances until
    // the node enters one.
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(action->updates.empty());

    runNewScene()->addChild(node);
    director().mainLoop(0.1f);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(action->updates.empty());
}

TEST_F(NodeTest, EnterAndExitRunParentFirstAndAddingToARunningParentEnters) {
    Scene* scene = runNewScene();
    TracingNode* parent = TracingNode::create("parent", &log);
    TracingNode* child = TracingNode::create("child", &log);
    // The subtree is built before it joins the scene, so nothing is logged until the parent is
    // added.
    child->addChild(TracingNode::create("grandchild", &log));
    parent->addChild(child);

    scene->addChild(parent);
    // Two full passes: the whole subtree enters before the first node is told that the transition
    // is over.
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "enter grandchild",
                                             "ready parent", "ready child", "ready grandchild"}));
    EXPECT_TRUE(child->isRunning());

    log.clear();
    scene->removeChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit child", "exit grandchild"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, ChangingSiblingsDuringEnterIsSafe) {
    Scene* scene = runNewScene();
    Node* parent = Node::create();
    TracingNode* first = TracingNode::create("first", &log);
    TracingNode* doomed = TracingNode::create("doomed", &log);
    parent->addChild(first);
    parent->addChild(doomed);
    // Captures locals by reference, which holds because the hook runs inside the addChild call
    // below, while they are still in scope.
    first->onEnterHook = [&] {
        // `doomed` is next in line to enter. Changing the list while it is being walked must not
        // leave a dangling position, and a node removed before its turn must not enter.
        parent->removeChild(doomed);
        parent->addChild(TracingNode::create("newcomer", &log));
    };

    scene->addChild(parent);
    // "newcomer" appears once in each pass: it must not enter both when added and again when the
    // walk reaches it. "doomed" leaves no line at all.
    EXPECT_EQ(log, (std::vector<std::string>{"enter first", "enter newcomer", "ready first",
                                             "ready newcomer"}));
}

// One row of the transform table, filled by position, so a new field must go into each row at the
// same place. `nodePoint` and `expectedParentPoint` are the same point seen from inside and
// outside the node.
struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX;
    float scaleY;
    float rotation;
    bool ignoreAnchor;
    Rect expectedBox;
    Vec2 nodePoint;
    Vec2 expectedParentPoint;
};

class NodeTransformTest : public coral::test::SceneGraphTest,
                          public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformTest, BoundingBoxAndPointMatch) {
    const TransformCase& c = GetParam();
    RefPtr<Node> node = Node::create();
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);

    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.expectedBox.origin.x, 1e-3f);
    EXPECT_NEAR(box.origin.y, c.expectedBox.origin.y, 1e-3f);
    EXPECT_NEAR(box.size.width, c.expectedBox.size.width, 1e-3f);
    EXPECT_NEAR(box.size.height, c.expectedBox.size.height, 1e-3f);
    // The point is mapped out and then back in, so a mistake in the inverse shows even when the
    // forward transform is right. This needs scales other than zero, which have an inverse.
    expectVec(node->getNodeToParentTransform().apply(c.nodePoint), c.expectedParentPoint,
              "node to parent");
    expectVec(node->getParentToNodeTransform().apply(c.expectedParentPoint), c.nodePoint,
              "parent to node");
}

// For the 30 degree row, where the sine is 0.5. The sides scale to 20 and 5: the first ends at (20
// * cos, -10), the second at (5 * 0.5, 5 * cos). Together they give the width 20 * cos + 2.5, the
// height 10 + 5 * cos and the lowest y of -10.
const float kCos30 = 0.8660254f;

// Scaling keeps the anchor still: at scale 2 the corner of the 40 by 20 content goes to 100 - 40 =
// 60 and 50 - 20 = 30. Turning by 90 swaps the sides, so the box starts at 100 - 10 = 90 and 50 -
// 20 = 30. In the last row the unscaled corner is at (100, 50), which puts the anchor at (120,
// 60); doubling about it moves the corner to 120 - 40 = 80 and 60 - 20 = 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransformTest,
    ::testing::Values(TransformCase{"anchor_centre",
                                    {100, 50},
                                    {0.5f, 0.5f},
                                    {40, 20},
                                    1,
                                    1,
                                    0,
                                    false,
                                    {80, 40, 40, 20},
                                    {0, 0},
                                    {80, 40}},
                      TransformCase{"anchor_lower_left",
                                    {100, 50},
                                    {0, 0},
                                    {40, 20},
                                    1,
                                    1,
                                    0,
                                    false,
                                    {100, 50, 40, 20},
                                    {40, 20},
                                    {140, 70}},
                      TransformCase{"scaled_about_anchor",
                                    {100, 50},
                                    {0.5f, 0.5f},
                                    {40, 20},
                                    2,
                                    2,
                                    0,
                                    false,
                                    {60, 30, 80, 40},
                                    {40, 20},
                                    {140, 70}},
                      // Clockwise: the right-hand middle of the content swings down.
                      TransformCase{"rotated_90_clockwise",
                                    {100, 50},
                                    {0.5f, 0.5f},
                                    {40, 20},
                                    1,
                                    1,
                                    90,
                                    false,
                                    {90, 30, 20, 40},
                                    {40, 10},
                                    {100, 30}},
                      TransformCase{"rotated_30_uneven_scale",
                                    {0, 0},
                                    {0, 0},
                                    {10, 10},
                                    2,
                                    0.5f,
                                    30,
                                    false,
                                    {0, -10, 2 * kCos30 * 10 + 0.5f * 5, 10 + 5 * kCos30},
                                    {10, 0},
                                    {20 * kCos30, -10}},
                      TransformCase{"ignore_anchor_puts_corner_at_position",
                                    {100, 50},
                                    {0.5f, 0.5f},
                                    {40, 20},
                                    1,
                                    1,
                                    0,
                                    true,
                                    {100, 50, 40, 20},
                                    {0, 0},
                                    {100, 50}},
                      // The corner sits at the position, but scale still pivots on the anchor.
                      TransformCase{"ignore_anchor_scales_about_anchor",
                                    {100, 50},
                                    {0.5f, 0.5f},
                                    {40, 20},
                                    2,
                                    2,
                                    0,
                                    true,
                                    {80, 40, 80, 40},
                                    {20, 10},
                                    {120, 60}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Compares without tolerance, since equal inputs through the same arithmetic must give equal
// results. Note that 0 and -0 compare equal here, so a lost sign needs a check of its own.
void expectSameTransform(const AffineTransform& actual, const AffineTransform& expected,
                         const std::string& what) {
    EXPECT_EQ(actual.a, expected.a) << what;
    EXPECT_EQ(actual.b, expected.b) << what;
    EXPECT_EQ(actual.c, expected.c) << what;
    EXPECT_EQ(actual.d, expected.d) << what;
    EXPECT_EQ(actual.tx, expected.tx) << what;
    EXPECT_EQ(actual.ty, expected.ty) << what;
}

// The transform is kept between calls; every change of an input must show
// in the next answer, equal to that of a node built with the same fields
// afresh.
TEST_F(NodeTest, AKeptTransformFollowsEveryChangeOfItsInputs) {
    struct Change {
        const char* name;
        std::function<void(Node*)> apply;
    };
    // Each change moves one input only.
    const std::vector<Change> changes = {
        {"position x", [](Node* n) { n->setPositionX(101.5f); }},
        {"position y", [](Node* n) { n->setPositionY(-7.25f); }},
        {"anchor x", [](Node* n) { n->setAnchorPoint(Vec2(0.3f, 0.5f)); }},
        {"anchor y", [](Node* n) { n->setAnchorPoint(Vec2(0.3f, 0.9f)); }},
        {"width", [](Node* n) { n->setContentSize(Size(64, 20)); }},
        {"height", [](Node* n) { n->setContentSize(Size(64, 30)); }},
        {"scale x", [](Node* n) { n->setScaleX(-0.5f); }},
        {"scale y", [](Node* n) { n->setScaleY(3.0f); }},
        {"scale", [](Node* n) { n->setScale(1.75f); }},
        {"rotation", [](Node* n) { n->setRotation(33.0f); }},
        {"ignore anchor", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }},
        {"rotation to -0", [](Node* n) { n->setRotation(-0.0f); }},
        {"rotation to 0", [](Node* n) { n->setRotation(0.0f); }},
        {"scale x to -0", [](Node* n) { n->setScaleX(-0.0f); }},
    };
    RefPtr<Node> kept = Node::create();
    kept->setContentSize(Size(40, 20));
    kept->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Fills the kept answer before the first change, so that a setter which fails to mark it stale
    // is caught from the first row on.
    kept->getNodeToParentTransform();
    for (const Change& change : changes) {
        // Changes pile up on the same node, so later rows are also tried with a turned and
        // unevenly scaled starting point.
        change.apply(kept.get());
        const AffineTransform answer = kept->getNodeToParentTransform();
        // Has never been asked for its transform, so it must work it out from its fields. An input
        // added to Node has to be copied here and given a row above, or the comparison misses it.
        RefPtr<Node> fresh = Node::create();
        fresh->setPosition(kept->getPosition());
        fresh->setAnchorPoint(kept->getAnchorPoint());
        fresh->setContentSize(kept->getContentSize());
        fresh->setScaleX(kept->getScaleX());
        fresh->setScaleY(kept->getScaleY());
        fresh->setRotation(kept->getRotation());
        fresh->setIgnoreAnchorPointForPosition(kept->isIgnoreAnchorPointForPosition());
        expectSameTransform(answer, fresh->getNodeToParentTransform(), change.name);
        // Asked again with nothing changed: the same answer.
        expectSameTransform(kept->getNodeToParentTransform(), answer, change.name);
    }
    // -0 and 0 are different inputs: their transforms differ in the sign of
    // a zero, which a kept answer must not blur.
    kept->setRotation(0.0f);
    // The last change left scale x at -0, which would affect the sign of the zero being looked at.
    kept->setScaleX(1.0f);
    const float positiveZeroB = kept->getNodeToParentTransform().b;
    kept->setRotation(-0.0f);
    // Compares sign bits because 0 == -0 holds for floats and an ordinary comparison would see no
    // difference.
    EXPECT_NE(std::signbit(kept->getNodeToParentTransform().b), std::signbit(positiveZeroB));
}

// A kept world transform holds only while nothing on the way up changed:
// a move of any ancestor, or a move to another parent, shows at once.
TEST_F(NodeTest, WorldTransformFollowsEveryAncestorAndAMoveToAnotherParent) {
    Node* root = Node::create();
    Node* parent = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    root->addChild(other);
    parent->addChild(child);
    // The child never moves again within its parent, so each new answer below comes from an
    // ancestor or from a change of parent.
    child->setPosition(10, 5);
    other->setPosition(-40, 0);
    expectVec(child->convertToWorldSpace(Vec2()), Vec2(10, 5), "before");
    parent->setPosition(100, 200);
    expectVec(child->convertToWorldSpace(Vec2()), Vec2(110, 205), "parent moved");
    // A clockwise quarter turn takes the child's (10, 5) to (5, -10), which from (100, 200) gives
    // (105, 190).
    parent->setRotation(90);
    expectVec(child->convertToWorldSpace(Vec2()), Vec2(105, 190), "parent turned");
    // The parent's world transform, asked for first, works out the root's
    // new transform: the child's kept one must still count as stale.
    root->setScale(2);
    expectVec(parent->convertToWorldSpace(Vec2()), Vec2(200, 400), "parent");
    expectVec(child->convertToWorldSpace(Vec2()), Vec2(210, 380), "root scaled");
    root->setPosition(1, 1);
    expectVec(child->convertToWorldSpace(Vec2()), Vec2(211, 381), "root moved");
    // Between the two parents this is what holds the child, whatever the pool does.
    RefPtr<Node> keep(child);
    parent->removeChild(child, false);
    expectVec(child->convertToWorldSpace(Vec2()), Vec2(10, 5), "detached");
    other->addChild(child);
    // From the new parent at (-40, 0) the child is at (-30, 5); the root doubles that to (-60, 10)
    // and shifts it by (1, 1).
    expectVec(child->convertToWorldSpace(Vec2()), Vec2(-59, 11), "other parent");
    // Equal to a fresh walk bit for bit, kept or not.
    AffineTransform walked = child->getNodeToParentTransform();
    // Multiplies from the child upwards. Float products depend on their grouping, so another order
    // could differ in the last bits and fail the exact comparison.
    for (const Node* p = child->getParent(); p; p = p->getParent()) {
        walked = walked.concat(p->getNodeToParentTransform());
    }
    expectSameTransform(child->getNodeToWorldTransform(), walked, "walk");
    expectSameTransform(child->getNodeToWorldTransform(), walked, "kept walk");
}

TEST_F(NodeTest, WorldSpaceRoundTripsThroughNestedTransforms) {
    Node* parent = Node::create();
    parent->setPosition(300, 200);
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setContentSize(Size(100, 60));
    parent->setRotation(-35);
    parent->setScale(1.5f);
    Node* child = Node::create();
    child->setPosition(20, 10);
    child->setAnchorPoint(Vec2(0.25f, 0.75f));
    child->setContentSize(Size(30, 40));
    // Both nodes are turned, and the child is scaled in x alone, so the order in which scale,
    // rotation and offset are undone matters.
    child->setRotation(120);
    child->setScaleX(0.5f);
    parent->addChild(child);

    // The points lie at the origin, far outside both nodes and on a fraction, since conversion
    // must not depend on hitting the content.
    const Vec2 points[] = {{0, 0}, {480, 320}, {-50, 900}, {123.5f, -7.25f}};
    for (const Vec2& world : points) {
        expectVec(child->convertToWorldSpace(child->convertToNodeSpace(world)), world, "node");
        expectVec(child->convertToWorldSpaceAR(child->convertToNodeSpaceAR(world)), world, "AR");
        // The AR form measures from the anchor, so it differs from the plain one by the anchor in
        // points, here (0.25 * 30, 0.75 * 40) = (7.5, 30).
        expectVec(child->convertToNodeSpaceAR(world),
                  child->convertToNodeSpace(world) - child->getAnchorPointInPoints(), "AR offset");
    }
    // The child's anchor sits at its position in the parent.
    expectVec(child->convertToWorldSpaceAR(Vec2()),
              parent->convertToWorldSpace(child->getPosition()), "anchor");
}

TEST_F(NodeTest, VisitDrawsNegativeZFirstSkipsHiddenAndCascadesOpacity) {
    TracingNode* root = TracingNode::create("root", &log);
    TracingNode* back = TracingNode::create("back", &log);
    TracingNode* front = TracingNode::create("front", &log);
    TracingNode* hidden = TracingNode::create("hidden", &log);
    TracingNode* underHidden = TracingNode::create("underHidden", &log);
    // Added first yet drawn last, so the draw order has to come from z and not from arrival.
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 0);
    // A visible child of a hidden node; its missing line shows that the whole subtree is skipped,
    // not just the hidden node.
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    root->setOpacity(128);
    front->setOpacity(128);

    root->setCascadeOpacityEnabled(true);
    // Visited directly with a default context; the tree needs no scene or running state to be
    // drawn.
    root->visit(DrawContext{});
    EXPECT_EQ(log, (std::vector<std::string>{"draw back", "draw root", "draw front"}));
    EXPECT_EQ(root->drawnOpacity, 128);
    EXPECT_EQ(back->drawnOpacity, 128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, kept as 64. `back`
    // has its full 255 and so shows the root's 128.
    EXPECT_EQ(front->drawnOpacity, 64);

    root->setCascadeOpacityEnabled(false);
    root->visit(DrawContext{});
    // With the cascade off the root's 128 stays with the root, and each child shows its own value.
    EXPECT_EQ(back->drawnOpacity, 255);
    EXPECT_EQ(front->drawnOpacity, 128);
}

TEST_F(NodeTest, DestroyingANodeDropsItsTimers) {
    void* address = nullptr;
    {
        RefPtr<Node> node = Node::create();
        node->schedule([](float) {}, "tick");
        // Kept as a plain address, to be used as a lookup key once the node is gone and never
        // followed.
        address = node.get();
        // Drops the pool's reference while `node` still holds its own, so the node is destroyed at
        // the closing brace, before the check below.
        AutoreleasePool::getInstance().drain();
    }
    EXPECT_FALSE(director().getScheduler()->isScheduled("tick", address));
}

}  // namespace
