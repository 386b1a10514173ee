/*
 * Turns raw touch points into Touch objects and delivers them to registered delegates. Points from
 * the four phase calls meet in handleTouches, which filters them, matches their ids against the
 * touches in _touches and hands the result to dispatch. There targeted delegates are offered each
 * touch singly, in priority order, and may claim and swallow it; standard delegates then get what
 * is left as one list. Handlers are shared between the registration lists and the snapshot a
 * running dispatch walks, so the removed flag carries a change made inside a callback to that
 * walk.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <set>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/WeakRef.h"

namespace engine {

namespace {

/// Delegates are Refs so that the dispatcher can hold them weakly.
template <class Delegate>
Ref* refOfDelegate(Delegate* delegate) {
    Ref* object = dynamic_cast<Ref*>(delegate);
    assert(object && "a touch delegate must be a Ref");
    if (!object) logWarning("touch delegate ignored: it is not a Ref");
    return object;
}

}  // namespace

struct TouchDispatcher::Handler {
    // The delegate is held weakly: one destroyed without unregistering reads
    // as gone and is never called. The raw pointers below are the same
    // object, used only while `life` says it lives.
    WeakRef<Ref> life;
    TargetedTouchDelegate* targeted = nullptr;
    StandardTouchDelegate* standard = nullptr;
    const Node* node = nullptr;  // the delegate itself when it is a node
    int priority = 0;
    bool swallows = false;
    bool removed = false;
    unsigned order = 0;
    // Holds the ids this delegate accepted in onTouchBegan. Later phases are delivered only for
    // ids found here, and an id leaves the set when its end or cancellation is delivered.
    std::set<int> claimed;  // touch ids

    bool live() const { return !removed && life.get() != nullptr; }
    /// The delegate held for one callback; null once removed or gone.
    RefPtr<Ref> hold() const { return live() ? life.lock() : RefPtr<Ref>(); }
};

// The predicate also flags what it drops, so a snapshot sharing the handler agrees with the list.
// Running this before a search by address matters: a new delegate may be allocated where a dead
// one stood, and the old entry must not match it.
void TouchDispatcher::dropGone(std::vector<std::shared_ptr<Handler>>& handlers) {
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [](const std::shared_ptr<Handler>& h) {
                                      if (h->live()) return false;
                                      h->removed = true;
                                      return true;
                                  }),
                   handlers.end());
}

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    dropGone(_targeted);
    // A second registration of the same delegate is ignored, along with its priority and swallow
    // setting; setTargetedPriority is the way to change the priority of an existing entry.
    if (!delegate || findTargeted(delegate)) return;
    auto handler = std::make_shared<Handler>();
    handler->life = WeakRef<Ref>(refOfDelegate(delegate));
    if (!handler->life) return;
    handler->targeted = delegate;
    handler->node = dynamic_cast<const Node*>(delegate);
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    handler->order = _nextOrder++;
    _targeted.push_back(std::move(handler));
    sortTargeted();
}

void TouchDispatcher::removeTargetedDelegate(TargetedTouchDelegate* delegate) {
    dropGone(_targeted);
    auto it = std::find_if(_targeted.begin(), _targeted.end(),
                           [delegate](const auto& h) { return h->targeted == delegate; });
    if (it == _targeted.end()) return;
    (*it)->removed = true;
    _targeted.erase(it);
}

void TouchDispatcher::setTargetedPriority(TargetedTouchDelegate* delegate, int priority) {
    if (auto handler = findTargeted(delegate)) {
        handler->priority = priority;
        sortTargeted();
    }
}

bool TouchDispatcher::isTargetedDelegate(const TargetedTouchDelegate* delegate) const {
    return findTargeted(delegate) != nullptr;
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate) {
    dropGone(_standard);
    if (!delegate || findStandard(delegate)) return;
    auto handler = std::make_shared<Handler>();
    handler->life = WeakRef<Ref>(refOfDelegate(delegate));
    if (!handler->life) return;
    handler->standard = delegate;
    handler->node = dynamic_cast<const Node*>(delegate);
    handler->order = _nextOrder++;
    _standard.push_back(std::move(handler));
}

void TouchDispatcher::removeStandardDelegate(StandardTouchDelegate* delegate) {
    dropGone(_standard);
    auto it = std::find_if(_standard.begin(), _standard.end(),
                           [delegate](const auto& h) { return h->standard == delegate; });
    if (it == _standard.end()) return;
    (*it)->removed = true;
    _standard.erase(it);
}

bool TouchDispatcher::isStandardDelegate(const StandardTouchDelegate* delegate) const {
    return findStandard(delegate) != nullptr;
}

// Touches in progress are forgotten without a cancel callback: with _touches empty, later move or
// end points for those ids match nothing in handleTouches and are dropped. The flags are set
// before clear() so that a running dispatch calls none of the remaining handlers.
void TouchDispatcher::removeAllDelegates() {
    for (auto& h : _targeted) h->removed = true;
    for (auto& h : _standard) h->removed = true;
    _targeted.clear();
    _standard.clear();
    _touches.clear();
}

std::shared_ptr<TouchDispatcher::Handler> TouchDispatcher::findTargeted(
    const TargetedTouchDelegate* delegate) const {
    for (const auto& h : _targeted) {
        if (h->live() && h->targeted == delegate) return h;
    }
    return nullptr;
}

std::shared_ptr<TouchDispatcher::Handler> TouchDispatcher::findStandard(
    const StandardTouchDelegate* delegate) const {
    for (const auto& h : _standard) {
        if (h->live() && h->standard == delegate) return h;
    }
    return nullptr;
}

void TouchDispatcher::sortTargeted() {
    std::stable_sort(_targeted.begin(), _targeted.end(), [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
}

std::vector<std::shared_ptr<TouchDispatcher::Handler>> TouchDispatcher::inDeliveryOrder(
    const std::vector<std::shared_ptr<Handler>>& handlers) {
    // Ties of priority go to the node drawn on top, read from the tree at
    // this moment: a layer re-entering the scene registers again, and the
    // order of registration must not decide which of two overlapping
    // handlers hears a touch first. Handlers that are not nodes follow, in
    // registration order.
    struct Ranked {
        std::shared_ptr<Handler> handler;
        bool isNode;
        std::vector<int> drawKey;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(handlers.size());
    for (const auto& h : handlers) {
        ranked.push_back(
            {h, h->node != nullptr, h->node ? h->node->drawOrderKey() : std::vector<int>()});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.handler->priority != b.handler->priority) {
            return a.handler->priority < b.handler->priority;
        }
        if (a.isNode != b.isNode) return a.isNode;
        // Vectors compare element by element, so at equal priority a node with key {1, 3} precedes
        // one with {1, 2}, and {1, 2, 0} precedes its own prefix {1, 2}. Handlers that are not
        // nodes all have empty keys and fall through to the registration counter.
        if (a.drawKey != b.drawKey) return a.drawKey > b.drawKey;
        return a.handler->order < b.handler->order;
    });
    std::vector<std::shared_ptr<Handler>> ordered;
    ordered.reserve(ranked.size());
    for (Ranked& r : ranked) ordered.push_back(std::move(r.handler));
    return ordered;
}

// Input ------------------------------------------------------------------------

void TouchDispatcher::touchesBegan(const std::vector<TouchPoint>& points) {
    handleTouches(TouchPhase::Began, points);
}

void TouchDispatcher::touchesMoved(const std::vector<TouchPoint>& points) {
    handleTouches(TouchPhase::Moved, points);
}

void TouchDispatcher::touchesEnded(const std::vector<TouchPoint>& points) {
    handleTouches(TouchPhase::Ended, points);
}

void TouchDispatcher::touchesCancelled(const std::vector<TouchPoint>& points) {
    handleTouches(TouchPhase::Cancelled, points);
}

void TouchDispatcher::handleTouches(TouchPhase phase, const std::vector<TouchPoint>& input) {
    // Points come from outside (a device, the host, a script): one no
    // screen could give is dropped here, before any layer turns it into
    // positions and pixel indices.
    std::vector<TouchPoint> points;
    points.reserve(input.size());
    for (const TouchPoint& p : input) {
        // NaN compares false with everything, so testing for inside rather than outside sends it
        // to the warning branch along with infinities and overlarge values.
        if (std::fabs(p.windowPoint.x) <= kMaxWindowCoordinate &&
            std::fabs(p.windowPoint.y) <= kMaxWindowCoordinate) {
            points.push_back(p);
        } else {
            logWarning("touch %d at (%g, %g) ignored: outside any window", p.id,
                       double(p.windowPoint.x), double(p.windowPoint.y));
        }
    }
    const Director& director = Director::getInstance();
    std::vector<RefPtr<Touch>> touches;  // held until the event is over
    std::set<int> seen;

    if (phase == TouchPhase::Began) {
        // A Began for an id still in _touches means the earlier touch never got its end here. It
        // is cancelled first, so that handlers drop their claim on the id before the new touch
        // reuses it; staleHeld keeps the old objects alive after the map lets go of them.
        std::vector<Touch*> stale;
        std::vector<RefPtr<Touch>> staleHeld;
        for (const TouchPoint& p : points) {
            auto it = _touches.find(p.id);
            if (it != _touches.end() && seen.insert(p.id).second) {
                staleHeld.push_back(it->second);
                stale.push_back(it->second.get());
                _touches.erase(it);
            }
        }
        if (!stale.empty()) dispatch(TouchPhase::Cancelled, stale);
        // The ids cancelled above are already in the set; without this reset the loop below would
        // take their new points for duplicates and skip them.
        seen.clear();
        for (const TouchPoint& p : points) {
            if (!seen.insert(p.id).second) continue;  // one entry per id per event
            RefPtr<Touch> touch = makeRef<Touch>();
            touch->setTouchInfo(p.id, director.convertWindowToDesign(p.windowPoint), true);
            _touches[p.id] = touch;
            touches.push_back(touch);
        }
    } else {
        for (const TouchPoint& p : points) {
            auto it = _touches.find(p.id);
            // Unknown ids are skipped, such as a touch that has already ended or one forgotten by
            // removeAllDelegates. When one event lists id 4 twice, the first point counts.
            if (it == _touches.end() || !seen.insert(p.id).second) continue;
            it->second->setTouchInfo(p.id, director.convertWindowToDesign(p.windowPoint), false);
            touches.push_back(it->second);
            // The entry goes before delivery, so a callback that calls cancelAllTouches does not
            // end this touch a second time; the local list still holds the object.
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) _touches.erase(it);
        }
    }
    if (touches.empty()) return;

    std::vector<Touch*> raw;
    raw.reserve(touches.size());
    for (const auto& t : touches) raw.push_back(t.get());
    dispatch(phase, raw);
}

void TouchDispatcher::cancelAllTouches() {
    if (_touches.empty()) return;
    std::vector<RefPtr<Touch>> held;
    std::vector<Touch*> raw;
    for (auto& [id, touch] : _touches) {
        held.push_back(touch);
        raw.push_back(touch.get());
    }
    // Emptying the map before the callbacks makes a nested call return at once, while the local
    // references keep the objects alive.
    _touches.clear();
    dispatch(TouchPhase::Cancelled, raw);
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    // Snapshots: handlers added from here on hear the next event; removed
    // ones are flagged and skipped, and so are delegates that are gone (also
    // those an earlier callback of this event destroyed). Each delegate is
    // held through its callback, so a callback that tears down its own owner
    // returns safely.
    dropGone(_targeted);
    dropGone(_standard);
    const std::vector<std::shared_ptr<Handler>> targeted = inDeliveryOrder(_targeted);
    const std::vector<std::shared_ptr<Handler>> standard = inDeliveryOrder(_standard);
    std::vector<Touch*> unswallowed;
    unswallowed.reserve(touches.size());

    // Suppose A (priority 0, not swallowing), B (priority 1, swallowing) and C (priority 2) would
    // all accept a new touch. A claims it and the walk goes on; B claims it and the walk stops, so
    // C is not asked and the standard delegates do not hear it. Had B declined, C would be asked
    // next.
    for (Touch* touch : touches) {
        const int id = touch->getId();
        bool swallowed = false;
        for (const auto& h : targeted) {
            if (phase == TouchPhase::Began) {
                bool claimed;
                {
                    // This hold ends with the inner block, so the delegate may be destroyed there;
                    // what follows uses only the handler, which the snapshot keeps alive.
                    const RefPtr<Ref> keep = h->hold();
                    if (!keep) continue;
                    // A scroll is offered just to targeted delegates that opt in, and the test
                    // after this loop keeps it from the standard ones even when nobody claims it.
                    if (touch->isScroll() && !h->targeted->takesScrolls()) continue;
                    claimed = h->targeted->onTouchBegan(touch);
                }
                if (claimed) {
                    // One that removed itself meanwhile still swallows the
                    // touch it claimed but hears nothing more of it.
                    if (!h->removed) h->claimed.insert(id);
                    if (h->swallows) swallowed = true;
                }
            } else {
                const RefPtr<Ref> keep = h->hold();
                if (!keep || h->claimed.count(id) == 0) continue;
                // The claim is dropped before the callback: if the callback sends further events
                // through the dispatcher, this delegate no longer counts as a claimant, and an id
                // it claims anew there is not wiped afterwards.
                if (phase != TouchPhase::Moved) h->claimed.erase(id);
                switch (phase) {
                    case TouchPhase::Moved:
                        h->targeted->onTouchMoved(touch);
                        break;
                    case TouchPhase::Ended:
                        h->targeted->onTouchEnded(touch);
                        break;
                    case TouchPhase::Cancelled:
                        h->targeted->onTouchCancelled(touch);
                        break;
                    case TouchPhase::Began:
                        break;
                }
                // Swallowing is worked out again in each phase from the claim, since nothing about
                // it is stored with the touch.
                if (h->swallows) swallowed = true;
            }
            if (swallowed) break;
        }
        if (!swallowed && !touch->isScroll()) unswallowed.push_back(touch);
    }

    if (unswallowed.empty()) return;
    // One call carries all remaining touches, including those claimed by a targeted delegate that
    // does not swallow. Of three touches with one swallowed, two arrive here.
    for (const auto& h : standard) {
        const RefPtr<Ref> keep = h->hold();
        if (!keep) continue;
        switch (phase) {
            case TouchPhase::Began:
                h->standard->onTouchesBegan(unswallowed);
                break;
            case TouchPhase::Moved:
                h->standard->onTouchesMoved(unswallowed);
                break;
            case TouchPhase::Ended:
                h->standard->onTouchesEnded(unswallowed);
                break;
            case TouchPhase::Cancelled:
                h->standard->onTouchesCancelled(unswallowed);
                break;
        }
    }
}

}  // namespace engine
