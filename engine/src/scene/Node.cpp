/*
 * Keeps a tree of reference-counted nodes and carries life cycle calls, coordinates and drawing
 * through it. A parent holds one reference on a child from addChild until removeChild or its own
 * destruction, while the child's _parent pointer holds none. Child order and transforms are worked
 * out late: a change sets a flag, and the next reader sorts or recomputes. Timers and actions live
 * in the Director's scheduler and action manager, registered as paused until onEnter resumes the
 * node.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Arrival stamps are global so that a child re-added or reordered always
// sorts after the ones already there with the same z-order.
unsigned g_nextArrival = 0;

// Children retained for the length of a walk, so a callback that removes a
// sibling cannot free a node the walk has yet to reach.
std::vector<RefPtr<Node>> retainedSnapshot(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    Director& director = Director::getInstance();
    if (Scheduler* scheduler = director.getScheduler()) scheduler->unscheduleAllForTarget(this);
    // The action manager retains targets, so normally there is nothing here;
    // only ask when there is, so a manager being torn down is not re-entered.
    if (ActionManager* actions = director.getActionManager()) {
        if (actions->getNumberOfRunningActionsInTarget(this) > 0) {
            actions->removeAllActionsFromTarget(this);
        }
    }
    // The list is emptied before a release can run a child's destructor. A child with other owners
    // outlives this node, so its _parent is cleared and its transform marked stale first;
    // otherwise it would keep a dangling pointer and a world transform that still includes this
    // node.
    std::vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) {
        child->_parent = nullptr;
        child->markTransformStale();
        child->release();
    }
}

// Transform ------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    markTransformStale();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformStale();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformStale();
}

// Size enters the transform through the anchor in points, so a node with a non-zero anchor shifts
// when resized.
void Node::setContentSize(const Size& size) {
    _contentSize = size;
    markTransformStale();
}

void Node::setScale(float scale) {
    _scaleX = scale;
    _scaleY = scale;
    markTransformStale();
}

void Node::setScaleX(float sx) {
    _scaleX = sx;
    markTransformStale();
}

void Node::setScaleY(float sy) {
    _scaleY = sy;
    markTransformStale();
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    markTransformStale();
}

// Under a parent the change also renews the arrival stamp and asks for a sort. Without one the
// value just waits for addChild.
void Node::setZOrder(int z) {
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _zOrder = z;
    }
}

// Tree -----------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->_zOrder, child->_tag);
}

void Node::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->_tag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        logError("Node::addChild: null child ignored");
        return;
    }
    if (child == this) {
        logError("Node::addChild: a node cannot be its own child; ignored");
        return;
    }
    if (child->_parent) {
        logError("Node::addChild: child already has a parent; ignored");
        return;
    }
    // A cycle would leave the loops that climb _parent without an end, and its nodes holding
    // references on one another.
    for (const Node* up = this; up; up = up->_parent) {
        if (up == child) {
            logError("Node::addChild: child is an ancestor of the parent; ignored");
            return;
        }
    }
    child->retain();
    child->_tag = tag;
    insertChild(child, zOrder);
    child->_parent = this;
    // A world transform kept from before belongs to another chain of ancestors; marking the node
    // stale makes keptWorldTransform reject it, for its descendants too.
    child->markTransformStale();
    if (_running) {
        child->onEnter();
        // Before this node's own transition has finished, its walk will
        // reach the child; calling it here too would call it twice.
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

// Leaves the sort to the next reader, so adding a hundred children in a row costs one sort.
// Retaining and linking _parent are addChild's part.
void Node::insertChild(Node* child, int zOrder) {
    child->_zOrder = zOrder;
    child->_orderOfArrival = g_nextArrival++;
    _children.push_back(child);
    _childrenNeedSort = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    // Keep it alive through onExit/cleanup, which may drop other references.
    RefPtr<Node> keep(child);
    // Both callbacks run while the child is still linked to this node, so overrides can reach
    // their parent. The exit comes first, so cleanup works on a node already stopped.
    if (_running && child->_running) child->onExit();
    if (cleanup) child->cleanup();
    // onExit overrides may already have detached it.
    auto it = std::find(_children.begin(), _children.end(), child);
    // A nested removal has also released the tree's reference; going on would release it twice.
    if (it == _children.end()) return;
    _children.erase(it);
    child->_parent = nullptr;
    child->markTransformStale();
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    for (const RefPtr<Node>& child : retainedSnapshot(_children)) {
        removeChild(child.get(), cleanup);
    }
}

void Node::removeFromParent(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

// Searches direct children only. With duplicate tags the first in draw order wins, which is why
// the sort comes first.
Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

// Hands out the live list, so adding or removing children upsets a loop over it; take a copy
// before changing the tree.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

// A fresh stamp is given even when zOrder is unchanged, which moves the child above its siblings
// of the same z-order.
void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->_parent != this) return;
    child->_zOrder = zOrder;
    child->_orderOfArrival = g_nextArrival++;
    _childrenNeedSort = true;
}

// Const because readers call it; it changes the order of the list and not its contents. A child
// with z -1 and stamp 9 comes before two with z 0 and stamps 5 and 7.
void Node::sortChildrenIfNeeded() const {
    if (!_childrenNeedSort) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_zOrder != b->_zOrder) return a->_zOrder < b->_zOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenNeedSort = false;
}

std::vector<int> Node::drawOrderKey() const {
    // One entry per level from the root down: the node's place among its
    // sorted siblings, shifted by one past the parent's own slot when it
    // draws after the parent (z >= 0). The last entry is this node's own
    // slot among its children, so a child with z < 0 sorts below its parent
    // and one with z >= 0 above it.
    auto ownSlot = [](const Node* node) {
        node->sortChildrenIfNeeded();
        int negatives = 0;
        for (const Node* child : node->_children) {
            if (child->_zOrder < 0) ++negatives;
        }
        return negatives;
    };
    // For a root with children A (z -1) and B (z 0), both without children, the root's key is {1},
    // A's is {0, 0} and B's {2, 0}. Compared entry by entry they give the drawing order A, root,
    // B. Keys are comparable only within one tree.
    std::vector<int> key{ownSlot(this)};
    for (const Node* node = this; node->_parent; node = node->_parent) {
        const Node* parent = node->_parent;
        parent->sortChildrenIfNeeded();
        const auto& siblings = parent->_children;
        const int index =
            static_cast<int>(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
        key.push_back(node->_zOrder < 0 ? index : index + 1);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

// Life cycle -----------------------------------------------------------------

void Node::onEnter() {
    // Running first, so children added while the walk is under way are
    // entered by addChild and not missed.
    _running = true;
    _transitionFinished = false;
    resume();
    sortChildrenIfNeeded();
    for (const RefPtr<Node>& child : retainedSnapshot(_children)) {
        // A callback may have removed a child of the snapshot, or removed and added it again, in
        // which case addChild has entered it already.
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    sortChildrenIfNeeded();
    for (const RefPtr<Node>& child : retainedSnapshot(_children)) {
        if (child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    // Timers and actions are paused, not dropped, and go on at the next onEnter; cleanup is what
    // removes them.
    pause();
    // Cleared before the walk, so that addChild in a callback does not enter a child under a node
    // that is leaving.
    _running = false;
    _transitionFinished = false;
    sortChildrenIfNeeded();
    for (const RefPtr<Node>& child : retainedSnapshot(_children)) {
        if (child->_parent == this && child->_running) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : retainedSnapshot(_children)) {
        if (child->_parent == this) child->cleanup();
    }
}

// Actions --------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logError("Node::runAction: null action ignored");
        return nullptr;
    }
    Director::getInstance().getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance().getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action) Director::getInstance().getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager()->getNumberOfRunningActionsInTarget(
        const_cast<Node*>(this));
}

// Timers ---------------------------------------------------------------------

void Node::schedule(SchedulerFunc callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    Director::getInstance().getScheduler()->schedule(std::move(callback), this, key, interval,
                                                     repeat, delay, !_running);
}

void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key) {
    schedule(std::move(callback), key, 0.0f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::scheduleUpdate(int priority) {
    // The lambda holds a bare this without a reference. The destructor unschedules by target, so
    // the target given here has to be the same pointer.
    Director::getInstance().getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this,
                                                           priority, !_running);
}

void Node::unscheduleUpdate() {
    Director::getInstance().getScheduler()->unscheduleUpdate(this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance().getScheduler()->unscheduleAllForTarget(this);
}

void Node::pause() {
    Director& director = Director::getInstance();
    director.getScheduler()->pauseTarget(this);
    director.getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director& director = Director::getInstance();
    director.getScheduler()->resumeTarget(this);
    director.getActionManager()->resumeTarget(this);
}

// Spaces ---------------------------------------------------------------------

namespace {
// Stamps of recomputed node-to-parent transforms; main thread only, like
// the scene graph.
uint64_t g_transformClock = 0;
}  // namespace

AffineTransform Node::getNodeToParentTransform() const {
    // Recomputed only once marked stale. A new setter that affects the matrix must mark it too, or
    // this value and the world transforms built on it stay old.
    if (!_transformStale) return _transform;
    // p' = R * S * (p - anchor) + position (+ anchor when the anchor is ignored
    // for position). Rotation is clockwise in a y-up space.
    const float radians = degreesToRadians(_rotation);
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    const Vec2 anchor = getAnchorPointInPoints();

    AffineTransform t;
    // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, so the point (1, 0) goes
    // to (0, -1): right turns to down, which is clockwise.
    t.a = _scaleX * cosR;
    t.b = -_scaleX * sinR;
    t.c = _scaleY * sinR;
    t.d = _scaleY * cosR;
    Vec2 origin = _position;
    if (_ignoreAnchorPointForPosition) origin += anchor;
    // The translation is chosen so that the anchor lands on origin. With position (200, 100),
    // anchor (50, 20) in points, scale 2 and no rotation, tx is 100 and ty 60; the anchor then
    // maps to 2 * 50 + 100 = 200 and 2 * 20 + 60 = 100.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    _transform = t;
    _transformStale = false;
    _transformStamp = ++g_transformClock;
    return t;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().invert();
}

// The kept transform holds as long as no node up to the root is stale or was recomputed after it
// was made. If it was made at clock 7 and an ancestor moved and was recomputed at 8, the flag is
// clear again but 8 > 7 rejects it.
const AffineTransform* Node::keptWorldTransform() const {
    if (!_worldKept) return nullptr;
    for (const Node* n = this; n; n = n->_parent) {
        if (n->_transformStale || n->_transformStamp > _worldStamp) return nullptr;
    }
    return &_worldTransform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    if (const AffineTransform* kept = keptWorldTransform()) return *kept;
    // Always folded from this node upwards, in this order: the kept answer
    // must be the very floats a fresh walk gives.
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = t.concat(p->getNodeToParentTransform());
    _worldTransform = t;
    // Read after the walk, which may itself have advanced the clock; an earlier reading would be
    // below those stamps and the answer would be rejected next time.
    _worldStamp = g_transformClock;
    _worldKept = true;
    return t;
}

// The inverse is worked out on each call and not kept, so a loop over many points should fetch it
// once.
AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().invert();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// The box is in the parent's space and covers this node's content size; children reaching outside
// it are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(
        Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
}

// Drawing --------------------------------------------------------------------

void Node::visit(const DrawContext& parent) {
    if (!_visible) return;

    DrawContext own = parent;
    // The matrix comes from the context handed down, not from getNodeToWorldTransform, so a caller
    // can draw the tree under another root transform.
    own.transform = getNodeToParentTransform().concat(parent.transform);

    DrawContext forChildren = own;
    // Without cascading the children start again from 255, full opacity, whatever this node or its
    // ancestors show.
    forChildren.parentOpacity = _cascadeOpacity ? getDisplayedOpacity(parent) : 255;

    if (_children.empty()) {
        draw(own);
        return;
    }
    sortChildrenIfNeeded();
    const std::vector<RefPtr<Node>> children = retainedSnapshot(_children);
    size_t i = 0;
    // Children with negative z draw behind the node, the rest in front; i carries over, so the
    // second loop starts where the first stopped. The split relies on the sort made before the
    // snapshot.
    for (; i < children.size() && children[i]->_zOrder < 0; ++i) {
        if (children[i]->_parent == this) children[i]->visit(forChildren);
    }
    draw(own);
    for (; i < children.size(); ++i) {
        if (children[i]->_parent == this) children[i]->visit(forChildren);
    }
}

}  // namespace engine
