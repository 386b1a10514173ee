#pragma once
// Touch delivery. Platform shells feed raw touches in window pixels; the
// dispatcher converts them to design space (Director::convertWindowToDesign)
// and hands them to two kinds of handlers:
//
// - Targeted handlers see one touch at a time. A handler claims a touch by
//   returning true from onTouchBegan and then gets that touch's moves and its
//   end or cancellation. Handlers are asked in priority order (lower number
//   first). Among equal priorities the handler drawn on top is asked first
//   (Node::drawOrderKey, read when the event is delivered), so the order does
//   not depend on when layers entered the scene; handlers that are not nodes
//   come after them, in registration order. A swallowing handler that
//   claims a touch keeps it: later handlers, targeted or standard, never see
//   it. A non-swallowing claim lets the touch go on down the list.
// - Standard handlers see every touch not swallowed by a targeted handler, in
//   every phase, as one list per event, topmost node first as above.
//
// Targeted handlers always run before standard ones. Touches are tracked by
// id, so several fingers can be down at once.
//
// Registering or removing handlers from inside a callback is safe: a handler
// added during an event first hears the next event; a removed handler hears
// nothing more, not even the rest of a touch it had claimed.
//
// Handlers are Refs, held weakly: one destroyed without being removed is
// simply not called again (nor is one that an earlier callback of the same
// event destroyed), and each is kept alive for the duration of each of its
// callbacks. Main thread only.

#include <map>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {

/// One touch as a platform shell reports it: window pixels, origin lower
/// left, y up.
struct TouchPoint {
    int id = 0;
    Vec2 windowPoint;
};

/// One-touch-at-a-time handler.
class TargetedTouchDelegate {
  public:
    virtual ~TargetedTouchDelegate() = default;
    /// Return true to claim the touch (and get its later phases).
    virtual bool onTouchBegan(Touch* touch) { return false; }
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
    /// Whether a wheel's scroll (Touch::isScroll) reaches this handler, as a
    /// drag would: true for lists and pagers. Nothing else hears it, so a
    /// wheel never presses a button or fires a shot.
    virtual bool takesScrolls() const { return false; }
};

/// All-touches handler (never hears a wheel's scroll).
class StandardTouchDelegate {
  public:
    virtual ~StandardTouchDelegate() = default;
    virtual void onTouchesBegan(const std::vector<Touch*>& touches) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) {}
};

class TouchDispatcher {
  public:
    TouchDispatcher();
    ~TouchDispatcher();

    /// Registering a delegate that is already registered (of that kind) does
    /// nothing. The delegate must be a Ref (asserted; otherwise ignored); it
    /// need not be removed before it is destroyed.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeTargetedDelegate(TargetedTouchDelegate* delegate);
    /// Moves a registered targeted delegate to a new priority (keeps its
    /// claimed touches).
    void setTargetedPriority(TargetedTouchDelegate* delegate, int priority);
    bool isTargetedDelegate(const TargetedTouchDelegate* delegate) const;

    void addStandardDelegate(StandardTouchDelegate* delegate);
    void removeStandardDelegate(StandardTouchDelegate* delegate);
    bool isStandardDelegate(const StandardTouchDelegate* delegate) const;

    /// Unregisters every delegate and forgets every touch (nothing is told).
    void removeAllDelegates();

    // Input entry points for platform shells ---------------------------------
    // Each call is one event. Points are window pixels (origin lower left,
    // y up). A "began" for an id that is already down first cancels the old
    // touch (a shell that lost an "ended" must not leave the id stuck).
    // Moves, ends and cancels for ids that are not down are ignored.
    void touchesBegan(const std::vector<TouchPoint>& points);
    void touchesMoved(const std::vector<TouchPoint>& points);
    void touchesEnded(const std::vector<TouchPoint>& points);
    void touchesCancelled(const std::vector<TouchPoint>& points);
    /// Points with a coordinate that is not finite or lies beyond
    /// kMaxWindowCoordinate are dropped (logged).
    void handleTouches(TouchPhase phase, const std::vector<TouchPoint>& input);
    static constexpr float kMaxWindowCoordinate = 1e6f;
    /// Cancels every touch that is down (focus loss, going to the background).
    void cancelAllTouches();

    /// Number of touches currently down.
    size_t activeTouchCount() const { return _touches.size(); }

  private:
    struct Handler;
    void dispatch(TouchPhase phase, const std::vector<Touch*>& touches);
    std::shared_ptr<Handler> findTargeted(const TargetedTouchDelegate* delegate) const;
    std::shared_ptr<Handler> findStandard(const StandardTouchDelegate* delegate) const;
    void sortTargeted();
    static void dropGone(std::vector<std::shared_ptr<Handler>>& handlers);
    static std::vector<std::shared_ptr<Handler>> inDeliveryOrder(
        const std::vector<std::shared_ptr<Handler>>& handlers);

    std::vector<std::shared_ptr<Handler>> _targeted;
    std::vector<std::shared_ptr<Handler>> _standard;
    std::map<int, RefPtr<Touch>> _touches;
    unsigned _nextOrder = 0;
};

}  // namespace engine
