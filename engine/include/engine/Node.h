#pragma once
// The scene-graph node: transform, children, actions and timers.
//
// Coordinates are in the parent's space, origin lower left, y up; rotation is
// in degrees, clockwise positive. Children are kept ordered by z-order, then
// by arrival. A node is "running" while it is in the running scene's tree:
// onEnter/onExit bracket that time, and its actions and timers only advance
// while it runs.
//
// Changing the tree during a walk is safe: visit(), onEnter() and onExit()
// walk a snapshot of the children.

#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace engine {

class Renderer;
class Touch;

/// What a node draws with: the renderer, the node-to-output transform
/// (design space to output pixels, y already flipped by the renderer's
/// root transform) and the opacity inherited from cascading parents.
struct DrawContext {
    Renderer* renderer = nullptr;
    AffineTransform transform;
    uint8_t parentOpacity = 255;
};

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create() { return createObject<Node>(); }
    /// Construct through create() (or a subclass's); public only so that
    /// createObject can reach it.
    Node();
    virtual bool init() { return true; }
    ~Node() override;

    // Transform -------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

    /// Normalised (0..1) point of the content that sits at the position.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    /// When set, the content's lower-left corner sits at the position
    /// whatever the anchor (scenes and layers); rotation and scale still
    /// pivot on the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    void setScaleX(float sx);
    void setScaleY(float sy);
    /// The x scale (getScale() of a node scaled unevenly answers x).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    /// Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    /// 0..255. With cascading on, children draw with their own opacity
    /// multiplied by this node's displayed opacity.
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }

    // Identity ----------------------------------------------------------------
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    int getZOrder() const { return _zOrder; }
    /// Reorders within the parent as reorderChild would.
    void setZOrder(int z);
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }
    Ref* getUserObject() const { return _userObject.get(); }
    void setUserObject(Ref* object) { _userObject = object; }

    // Tree ---------------------------------------------------------------------
    /// Adds with the child's current z-order and tag. Adding a child that
    /// already has a parent is a programmer error (logged, ignored).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    /// With cleanup, the child's actions and timers are stopped.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    /// The first child (in child order) with the tag, or null.
    Node* getChildByTag(int tag) const;
    /// Ordered by z-order, then arrival.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    /// Where this node is drawn within its tree: of two nodes of one tree,
    /// the one with the greater key (compared element by element) is drawn
    /// later, that is on top. Input dispatch uses it to ask the topmost
    /// handler first whatever order the handlers registered in.
    std::vector<int> drawOrderKey() const;
    virtual void reorderChild(Node* child, int zOrder);

    // Life cycle ---------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    bool isRunning() const { return _running; }
    /// Stops all actions and timers of this node and its children.
    virtual void cleanup();

    // Actions -------------------------------------------------------------------
    /// Starts the action on this node (the manager retains it). Returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers --------------------------------------------------------------------
    /// See Scheduler for the timing rules. Keys name the timer per node.
    void schedule(SchedulerFunc callback, const std::string& key, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    void scheduleOnce(SchedulerFunc callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Calls update(dt) every frame.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void unscheduleAllCallbacks();
    /// Pauses or resumes this node's timers and actions (not its children's).
    void pause();
    void resume();

    // Spaces --------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    /// Node space to the scene's (design) space.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    /// The content rectangle transformed into the parent's space (axis-aligned).
    Rect getBoundingBox() const;

    // Drawing -------------------------------------------------------------------
    /// Draws this node and its visible children in z-order: children with
    /// negative z first, then the node itself, then the rest.
    virtual void visit(const DrawContext& parent);
    /// Draws this node's own content; `context.transform` maps node space to
    /// the output and `context.parentOpacity` is what the node inherits from
    /// cascading ancestors. The base node draws nothing.
    virtual void draw(const DrawContext& context) {}
    /// The opacity to draw with: own opacity times the inherited one.
    uint8_t getDisplayedOpacity(const DrawContext& context) const {
        return static_cast<uint8_t>((_opacity * context.parentOpacity + 127) / 255);
    }

  protected:
    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int zOrder);

    bool _visible = true;
    uint8_t _opacity = 255;
    bool _cascadeOpacity = false;
    Color3B _color;

    int _tag = kInvalidTag;
    std::string _name;
    int _zOrder = 0;
    unsigned _orderOfArrival = 0;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;

    Node* _parent = nullptr;
    mutable std::vector<Node*> _children;  // retained
    mutable bool _childrenNeedSort = false;
    bool _running = false;
    bool _transitionFinished = false;  // onEnterTransitionDidFinish seen since onEnter

  private:
    // Private so that every change goes through a setter, which marks the
    // kept transforms stale.
    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _ignoreAnchorPointForPosition = false;

    // Hit tests and collision ask for the same transforms many times between
    // two moves of a node. The node-to-parent transform is kept until one of
    // its inputs (or the parent) changes; each recomputation takes a new
    // stamp from one clock. The node-to-world transform is kept with the
    // clock's reading when it was worked out, and holds while no node on the
    // way up is stale or was recomputed since.
    void markTransformStale() { _transformStale = true; }
    /// The kept world transform, or null when it no longer holds.
    const AffineTransform* keptWorldTransform() const;

    mutable AffineTransform _transform;
    mutable AffineTransform _worldTransform;
    mutable uint64_t _transformStamp = 0;
    mutable uint64_t _worldStamp = 0;
    mutable bool _transformStale = true;
    mutable bool _worldKept = false;
};

}  // namespace engine
