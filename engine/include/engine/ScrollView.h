#pragma once
// A window onto a larger container node. The view rectangle is
// (0, 0)..viewSize in the scroll view's own space; the container sits at the
// content offset (its lower-left corner, container anchor (0, 0)), so the
// offset runs from minContainerOffset() = viewSize − container size (the far
// end shown) to maxContainerOffset() = (0, 0) (the container's lower-left
// corner at the view's). Content smaller than the view along an axis rests
// with its left edge at the view's left and its top edge at the view's top.
//
// Children added to the scroll view go into the container. The scroll
// view's content size is the container's: setContentSize sizes the
// container.
//
// Scrolling: setContentOffset moves at once (clamped to the range when
// bounce is off), setContentOffsetInDuration moves linearly over a duration
// (the target clamped likewise); either notifies the delegate on every
// change. With touch enabled (the default) the view is a targeted,
// non-swallowing handler at priority 0: a touch that begins inside the view
// rectangle drags the content along the allowed direction; on release the
// content glides to a stop and, with bounce on, springs back into range.
// Timers run only while the view is in the running scene.
//
// Drawing clips the content to the view rectangle (setClippingToBounds).

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/WeakRef.h"

namespace engine {

class ScrollView;

/// Implemented by a Ref; the scroll view holds it weakly.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

enum class ScrollViewDirection { None, Horizontal, Vertical, Both };

class ScrollView : public Layer {
  public:
    /// Seconds of the animation setContentOffset(offset, true) uses.
    static constexpr float kAnimationDuration = 0.15f;

    /// A view of 200 × 200 with a fresh container of that size.
    static ScrollView* create() { return createObject<ScrollView>(); }
    /// A null container makes a fresh Layer of the view's size.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr) {
        return createObject<ScrollView>(viewSize, container);
    }

    bool init() override { return init(Size(200, 200), nullptr); }
    bool init(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    /// Replaces the container (the old one is removed with cleanup).
    void setContainer(Node* container);
    Node* getContainer() const { return _container.get(); }
    /// Sizes the container.
    void setContentSize(const Size& size) override;

    void setDirection(ScrollViewDirection direction) { _direction = direction; }
    ScrollViewDirection getDirection() const { return _direction; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool clipping) { _clipping = clipping; }
    bool isClippingToBounds() const { return _clipping; }
    /// Held weakly (a Ref implementing the interface); a gone one is not called.
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate.get(); }

    /// Moves the content; `animated` glides there in kAnimationDuration.
    /// Cancels a running animation or glide.
    void setContentOffset(const Vec2& offset, bool animated = false);
    /// Moves the content linearly to `offset` over `duration` seconds (at
    /// once for a duration of 0 or less). Cancels a running one first.
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    /// Stops a running animated move or glide where the content is now.
    void stopAnimatedContentOffset();
    bool isAnimatingContentOffset() const { return _animating || _gliding; }

    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    /// Scales the container about the view's centre; notifies didZoom.
    void setZoomScale(float scale);
    float getZoomScale() const;

    /// True while a touch claimed by the view is down.
    bool isDragging() const { return _dragging; }
    /// True once the claimed touch has moved the content.
    bool isTouchMoved() const { return _touchMoved; }

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    bool takesScrolls() const override { return true; }

    void visit(const DrawContext& parent) override;
    void onExit() override;

    ScrollView() = default;

  private:
    Vec2 clamped(const Vec2& offset) const;
    void applyOffset(const Vec2& offset);
    void startAnimation(const Vec2& target, float duration);
    void stepAnimation(float dt);
    void stepGlide(float dt);
    void stopMotion();
    bool isOutOfRange() const;
    void relocate();

    Size _viewSize;
    RefPtr<Node> _container;
    ScrollViewDirection _direction = ScrollViewDirection::Both;
    bool _bounceable = true;
    bool _clipping = true;
    WeakRef<ScrollViewDelegate> _delegate;

    bool _animating = false;
    Vec2 _animationFrom;
    Vec2 _animationTo;
    float _animationDuration = 0.0f;
    float _animationElapsed = 0.0f;

    bool _gliding = false;
    Vec2 _glideVelocity;  // design units per 1/60 s

    bool _dragging = false;
    bool _touchMoved = false;
    Touch* _trackedTouch = nullptr;  // not owned; identifies the claimed touch
    Vec2 _lastTouchPoint;
    Vec2 _lastMove;
};

}  // namespace engine
