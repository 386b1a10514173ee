/*
 * Shows a movable container through a fixed view rectangle, scrolled by touch, by timed animation
 * or by a glide after release. The content offset is simply the container's position, and the
 * callbacks to the delegate follow changes to it. A drag moves the offset directly; its release
 * starts a glide or, if the content lies out of range, an animation back. Animation and glide are
 * scheduled steps guarded by their own flags, and stopMotion() ends both before a new motion takes
 * over. visit() clips drawing to the view rectangle.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Separate keys let the two scheduled steps be removed independently.
const char* const kAnimationKey = "ScrollView.animation";
const char* const kGlideKey = "ScrollView.glide";

// A glide loses 5 % of its speed per 1/60 s and ends below this speed.
constexpr float kGlideFriction = 0.95f;
// Measured in units per 1/60 s. It is also the smallest last drag step that starts a glide on
// release.
constexpr float kGlideStopSpeed = 0.5f;

}  // namespace

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    // Touches are not swallowed, so the view does not keep them from other touch listeners.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    _viewSize = viewSize;
    if (!container) {
        container = Layer::create();
        if (!container) return false;
        container->setContentSize(viewSize);
    }
    setContainer(container);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
}

void ScrollView::setContainer(Node* container) {
    // Setting the same container again must do nothing, since the code below would remove it and
    // clean it up first.
    if (!container || container == _container.get()) return;
    if (_container) {
        stopMotion();
        // The Node versions are called by name here and below because this class's addChild()
        // sends children into the container.
        Node::removeChild(_container.get(), true);
    }
    _container = container;
    container->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the lower-left corner, the container's position equals the content offset
    // and scaling leaves that corner in place.
    container->setAnchorPoint(Vec2(0, 0));
    Node::addChild(container, 0, container->getTag());
    Node::setContentSize(container->getContentSize());
}

// The size belongs to the container and is mirrored on this node; the visible area is _viewSize
// and stays as it is.
void ScrollView::setContentSize(const Size& size) {
    if (_container) _container->setContentSize(size);
    Node::setContentSize(size);
}

void ScrollView::addChild(Node* child) {
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->getTag());
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    // The container itself must go to the node, or it would become its own child. Before a
    // container exists, children are attached to the view as well.
    if (_container && child != _container.get()) {
        _container->addChild(child, zOrder, tag);
    } else {
        Node::addChild(child, zOrder, tag);
    }
}

// The lowest offset brings the content's right and top edges to the view's. For a view 100 high
// and content 300 high this is -200 at scale 1 and -500 at scale 2.
Vec2 ScrollView::minContainerOffset() const {
    if (!_container) return Vec2();
    const Size& size = _container->getContentSize();
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0, 0);
}

Vec2 ScrollView::clamped(const Vec2& offset) const {
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    // Content smaller than the view has an empty range: it rests with its
    // left edge at the view's left and its top edge at the view's top, the
    // way text and lists read.
    const float x = low.x > high.x ? high.x : std::clamp(offset.x, low.x, high.x);
    // The test for an empty range must come first, as std::clamp requires low <= high. Content 40
    // high in a view 100 high has low.y 60 and rests there, its top at 100.
    const float y = low.y > high.y ? low.y : std::clamp(offset.y, low.y, high.y);
    return Vec2(x, y);
}

Vec2 ScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : Vec2();
}

void ScrollView::applyOffset(const Vec2& offset) {
    if (!_container) return;
    // A bounceable view may be placed outside the range; relocate() brings it back once a touch
    // ends.
    const Vec2 target = _bounceable ? offset : clamped(offset);
    // A NaN or infinite offset is dropped, as every later offset would be computed from it.
    if (!(std::isfinite(target.x) && std::isfinite(target.y))) return;
    _container->setPosition(target);
    if (auto* delegate = _delegate.get()) delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    stopMotion();
    applyOffset(offset);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    stopMotion();
    // Catches zero, negative and NaN durations, which stepAnimation() could not divide by; the
    // offset is then applied at once.
    if (!(duration > 0.0f)) {
        applyOffset(offset);
        return;
    }
    startAnimation(_bounceable ? offset : clamped(offset), duration);
}

// Callers stop any running motion first or have none, so the start point is read from a container
// at rest.
void ScrollView::startAnimation(const Vec2& target, float duration) {
    _animating = true;
    _animationFrom = getContentOffset();
    _animationTo = target;
    _animationDuration = duration;
    _animationElapsed = 0.0f;
    schedule([this](float dt) { stepAnimation(dt); }, kAnimationKey);
}

void ScrollView::stepAnimation(float dt) {
    if (!_animating) return;
    _animationElapsed += dt;
    // Capping t at 1 keeps a long last step from overshooting. With a duration of 0.5 s, 0.1 s
    // elapsed gives t = 0.2, a fifth of the way.
    const float t = std::min(1.0f, _animationElapsed / _animationDuration);
    if (t >= 1.0f) {
        // The animation is finished before the delegate is told, so a new one started from that
        // callback is not cancelled here.
        _animating = false;
        unschedule(kAnimationKey);
    }
    // The target is already in range when it has to be, so the move itself
    // is not clamped (a spring-back passes through out-of-range points).
    if (_container) {
        _container->setPosition(_animationFrom + (_animationTo - _animationFrom) * t);
        if (auto* delegate = _delegate.get()) delegate->scrollViewDidScroll(this);
    }
}

// Velocity is counted per 1/60 s, so frame length hardly changes the feel. At dt 1/30 a velocity
// of 10 moves the content by 20 and then drops to 10 * 0.95^2 = 9.025.
void ScrollView::stepGlide(float dt) {
    if (!_gliding || !_container) return;
    const float frames = dt * 60.0f;
    const Vec2 before = getContentOffset();
    Vec2 next = before + _glideVelocity * frames;
    if (!_bounceable) {
        const Vec2 inRange = clamped(next);
        // Hitting an end stops the glide along that axis.
        if (inRange.x != next.x) _glideVelocity.x = 0;
        if (inRange.y != next.y) _glideVelocity.y = 0;
        next = inRange;
    }
    _container->setPosition(next);
    if (auto* delegate = _delegate.get()) delegate->scrollViewDidScroll(this);
    _glideVelocity *= std::pow(kGlideFriction, frames);
    if (_glideVelocity.length() < kGlideStopSpeed) {
        _gliding = false;
        unschedule(kGlideKey);
        // A bounceable view can glide past an end, so it springs back from here once it is slow.
        relocate();
    }
}

void ScrollView::stopMotion() {
    if (_animating) unschedule(kAnimationKey);
    if (_gliding) unschedule(kGlideKey);
    _animating = false;
    _gliding = false;
}

void ScrollView::stopAnimatedContentOffset() {
    stopMotion();
}

bool ScrollView::isOutOfRange() const {
    // Also true for small content that is not at its resting place, since clamped() returns that
    // place.
    return clamped(getContentOffset()) != getContentOffset();
}

void ScrollView::relocate() {
    if (isOutOfRange()) startAnimation(clamped(getContentOffset()), kAnimationDuration);
}

void ScrollView::setZoomScale(float scale) {
    if (!_container || !(scale > 0.0f) || !std::isfinite(scale)) return;
    // Keep the point at the view's centre where it is.
    const Vec2 centre(_viewSize.width / 2, _viewSize.height / 2);
    // Remembers which container point lies at the view's centre, then measures where scaling moves
    // it. With a view 100 wide, offset 0 and a scale going from 1 to 2, point 50 moves to 100, so
    // the offset becomes 0 + 50 - 100 = -50.
    const Vec2 inContainer = _container->convertToNodeSpace(convertToWorldSpace(centre));
    _container->setScale(scale);
    const Vec2 moved = convertToNodeSpace(_container->convertToWorldSpace(inContainer));
    if (auto* delegate = _delegate.get()) delegate->scrollViewDidZoom(this);
    // This stops any motion and, unless the view is bounceable, clamps the result, so near an edge
    // the centre point can still shift.
    setContentOffset(getContentOffset() + centre - moved);
}

float ScrollView::getZoomScale() const {
    return _container ? _container->getScale() : 1.0f;
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One touch is followed at a time; further ones are refused until it ends or is cancelled.
    if (_trackedTouch || !_container) return false;
    // The view's own flag is not enough, because a hidden ancestor hides it too.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (!Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(point)) return false;
    // Touching a moving view catches it where it is.
    stopMotion();
    _trackedTouch = touch;
    _dragging = true;
    _touchMoved = false;
    _lastTouchPoint = point;
    _lastMove = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch != _trackedTouch) return;
    // Measured in the view's space and not the container's, which moves under the finger.
    const Vec2 point = convertTouchToNodeSpace(touch);
    Vec2 move = point - _lastTouchPoint;
    _lastTouchPoint = point;
    switch (_direction) {
        case ScrollViewDirection::Horizontal:
            move.y = 0;
            break;
        case ScrollViewDirection::Vertical:
            move.x = 0;
            break;
        case ScrollViewDirection::None:
            move = Vec2();
            break;
        case ScrollViewDirection::Both:
            break;
    }
    // A step without movement along the allowed axes returns early and leaves _lastMove as it was,
    // so the glide speed comes from the last real step.
    if (move == Vec2()) return;
    _touchMoved = true;
    _lastMove = move;
    applyOffset(getContentOffset() + move);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch != _trackedTouch) return;
    _trackedTouch = nullptr;
    _dragging = false;
    // The last step serves as the velocity per 1/60 s. Otherwise the view relocates even after a
    // plain tap, since the touch may have stopped a spring-back half-way.
    if (_touchMoved && _lastMove.length() >= kGlideStopSpeed) {
        _gliding = true;
        _glideVelocity = _lastMove;
        schedule([this](float dt) { stepGlide(dt); }, kGlideKey);
    } else {
        relocate();
    }
}

// A cancelled touch never glides; it only returns the content to its range.
void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch != _trackedTouch) return;
    _trackedTouch = nullptr;
    _dragging = false;
    relocate();
}

void ScrollView::onExit() {
    // A touch in flight is cancelled by the dispatcher when the view
    // unregisters; forget it so the next visit starts clean.
    _trackedTouch = nullptr;
    _dragging = false;
    stopMotion();
    Layer::onExit();
}

void ScrollView::visit(const DrawContext& parent) {
    if (!_visible) return;
    if (!_clipping || !parent.renderer) {
        Layer::visit(parent);
        return;
    }
    const AffineTransform toOutput = getNodeToParentTransform().concat(parent.transform);
    const Rect bounds = toOutput.apply(Rect(0, 0, _viewSize.width, _viewSize.height));
    // Whole output pixels, so neighbouring views neither overlap nor gap.
    const float left = std::round(bounds.getMinX());
    const float top = std::round(bounds.getMinY());
    const float right = std::round(bounds.getMaxX());
    const float bottom = std::round(bounds.getMaxY());
    // Rounding the edges, not the size, makes neighbours meet: edges at 10.4 and 60.6 give 10 to
    // 61, and a view starting at 60.6 starts at 61 too.
    parent.renderer->pushClip(Rect(left, top, right - left, bottom - top));
    Layer::visit(parent);
    parent.renderer->popClip();
}

}  // namespace engine
