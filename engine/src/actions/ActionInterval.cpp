/*
 * Actions that change a node over time, and the containers that combine them. Starting an action
 * captures the node's current state; update(t) then computes the value for a fraction t from that
 * state, with t >= 1 landing on the end value. Sequence, Spawn and Repeat turn their own fraction
 * into time and from that into a local fraction for each child they run, while RepeatForever works
 * on step instead. Children may run call-backs that stop or restart their container, so the
 * containers compare runGeneration() before and after such calls and leave at once if it changed.
 */
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// A t below 0 is not clamped and runs past the start value.
float lerp(float from, float to, float t) {
    // Exact at both ends, so an action lands on its end value.
    if (t >= 1.0f) return to;
    return from + (to - from) * t;
}

// Rounds to the nearest value instead of cutting off: 0 to 255 at t = 0.5 is 127.5, which becomes
// 128. The clamp keeps a t below 0 from wrapping round in the byte.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    const float value = lerp(static_cast<float>(from), static_cast<float>(to), t);
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Keeps the order of the rest. The result is empty if all entries were null, which initWithActions
// then refuses.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    kept.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (action) kept.push_back(action);
    }
    return kept;
}

// Local progress of a child that occupies [begin, begin + duration] when the
// parent is at `time`; 1 once the end is reached.
float childProgress(double time, double begin, double duration) {
    // The duration test comes first and guards the division below. Returning exactly 1 matters,
    // because the containers take local < 1 to mean that the child is still running.
    if (duration <= 0.0 || timeReached(time, begin + duration)) return 1.0f;
    // A child that begins at 2 and lasts 4 is at 0.25 when the time is 3. A time before its
    // beginning gives 0.
    return static_cast<float>(std::clamp((time - begin) / duration, 0.0, 1.0));
}

}  // namespace

// MoveBy ------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDelta(duration, delta);
    return autoreleased(action);
}

bool MoveBy::initWithDelta(float duration, const Vec2& delta) {
    initWithDuration(duration);
    _delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _shifted = false;
    // With both positions equal, the first update sees no outside movement.
    if (target) _startPosition = _previousPosition = target->getPosition();
}

// Each update derives the position from the start, so rounding does not pile up. Suppose x starts
// at 0 with a delta of 100 and stands at 50 when something moves it to 60. At t = 0.75 the start
// becomes 10 and x becomes 85, and the move ends at 110. This is what lets two moves on one node
// add up.
void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the target since our last update (another move, or a
    // direct setPosition) shifts the path instead of being undone.
    const Vec2 current = _target->getPosition();
    if (current != _previousPosition) {
        _startPosition += current - _previousPosition;
        _shifted = true;
    }
    const Vec2 next = t >= 1.0f ? _startPosition + _delta : _startPosition + _delta * t;
    _target->setPosition(next);
    // Must match what was just set, or the next update would take our own step for an outside
    // shift.
    _previousPosition = next;
}

MoveBy* MoveBy::copy() const {
    return create(_duration, _delta);
}

// Moves back by the same amount from wherever the target then stands, not to a remembered point.
MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

// MoveTo ------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    // The delta is a placeholder; the real one depends on where the target is when the action
    // starts.
    action->initWithDelta(duration, Vec2());
    action->_endPosition = position;
    return autoreleased(action);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs _startPosition, so the base class has to run first.
    if (target) _delta = _endPosition - _startPosition;
}

// If the target was shifted on the way, the move keeps that offset and ends beside the given point
// by the same amount.
void MoveTo::update(float t) {
    MoveBy::update(t);
    // start + (end - start) can miss end by a rounding step; undisturbed, the
    // move must land on the point it was given.
    if (_target && t >= 1.0f && !_shifted) {
        _target->setPosition(_endPosition);
        // Recorded as well, so that a further update does not mistake this correction for an
        // outside shift.
        _previousPosition = _endPosition;
    }
}

MoveTo* MoveTo::copy() const {
    return create(_duration, _endPosition);
}

// JumpBy ------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    if (jumps < 1) {
        logError("JumpBy::create: %d jumps; at least one is needed", jumps);
        return nullptr;
    }
    auto* action = new JumpBy();
    action->initWithDuration(duration);
    action->_delta = delta;
    action->_height = height;
    action->_jumps = jumps;
    return autoreleased(action);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startPosition = _previousPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    const Vec2 current = _target->getPosition();
    // Adds zero when nobody else moved the target; otherwise the whole path shifts, as in MoveBy.
    _startPosition += current - _previousPosition;
    Vec2 next;
    if (t >= 1.0f) {
        next = _startPosition + _delta;
    } else {
        // The fractional part is the progress within the current jump. With 2 jumps, t = 0.25
        // gives phase 0.5 and t = 0.5 gives 0, back on the straight path.
        const double phase = std::fmod(static_cast<double>(t) * _jumps, 1.0);
        // A parabola that is zero at both ends of a jump and equals _height at phase 0.5. With a
        // height of 40, phase 0.25 lifts by 40 * 4 * 0.25 * 0.75 = 30.
        const double lift = _height * 4.0 * phase * (1.0 - phase);
        next = Vec2(_startPosition.x + _delta.x * t,
                    _startPosition.y + static_cast<float>(lift) + _delta.y * t);
    }
    _target->setPosition(next);
    _previousPosition = next;
}

JumpBy* JumpBy::copy() const {
    return create(_duration, _delta, _height, _jumps);
}

// Just the travel is negated; the height keeps its sign, so the jumps still go the same way up.
JumpBy* JumpBy::reverse() const {
    return create(_duration, -_delta, _height, _jumps);
}

// ScaleTo / ScaleBy ---------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->_endScaleX = scaleX;
    action->_endScaleY = scaleY;
    return autoreleased(action);
}

// The starting scale is read here and not in create, so the action continues from whatever earlier
// actions left behind.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerp(_startScaleX, _endScaleX, t));
    _target->setScaleY(lerp(_startScaleY, _endScaleY, t));
}

ScaleTo* ScaleTo::copy() const {
    return create(_duration, _endScaleX, _endScaleY);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->_byX = scaleX;
    action->_byY = scaleY;
    return autoreleased(action);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endScaleX = _startScaleX * _byX;
    _endScaleY = _startScaleY * _byY;
}

ScaleBy* ScaleBy::copy() const {
    return create(_duration, _byX, _byY);
}

// Undoes the scaling by inverse factors, such as 2 by 0.5. A factor of zero has no inverse, so the
// result is nullptr, which makes an enclosing Sequence or Spawn irreversible as well.
ScaleBy* ScaleBy::reverse() const {
    if (_byX == 0.0f || _byY == 0.0f) return nullptr;
    return create(_duration, 1.0f / _byX, 1.0f / _byY);
}

// RotateTo / RotateBy -------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->_endAngle = degrees;
    return autoreleased(action);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startAngle = target->getRotation();
    // The shortest turn, in (-180, 180].
    double diff = std::fmod(static_cast<double>(_endAngle) - _startAngle, 360.0);
    // From 350 to 10 the remainder is -340, which becomes a turn of +20; from 10 to 350 it is 340,
    // which becomes -20. A half turn is always taken as +180, since -180 is moved up.
    if (diff > 180.0) diff -= 360.0;
    if (diff <= -180.0) diff += 360.0;
    _diff = static_cast<float>(diff);
}

void RotateTo::update(float t) {
    if (!_target) return;
    // Ending on the given angle (not start + diff, which may differ by whole
    // turns) keeps getRotation() equal to what was asked for.
    _target->setRotation(t >= 1.0f ? _endAngle : _startAngle + _diff * t);
}

RotateTo* RotateTo::copy() const {
    return create(_duration, _endAngle);
}

// The angle is not reduced, so 720 makes two full turns, unlike RotateTo, which picks the shortest
// way.
RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->_angle = degrees;
    return autoreleased(action);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startAngle = target->getRotation();
}

void RotateBy::update(float t) {
    if (!_target) return;
    _target->setRotation(t >= 1.0f ? _startAngle + _angle : _startAngle + _angle * t);
}

RotateBy* RotateBy::copy() const {
    return create(_duration, _angle);
}

RotateBy* RotateBy::reverse() const {
    return create(_duration, -_angle);
}

// Fades ---------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->_toOpacity = opacity;
    return autoreleased(action);
}

// Fades from the opacity found at the start, so a half-visible node does not jump first.
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_fromOpacity, _toOpacity, t));
}

FadeTo* FadeTo::copy() const {
    return create(_duration, _toOpacity);
}

// Just the end value is fixed. A node that is already fully opaque shows no change, so it has to
// be made transparent beforehand for a visible fade.
FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    action->_toOpacity = 255;
    return autoreleased(action);
}

FadeIn* FadeIn::copy() const {
    return create(_duration);
}

// Ends at opacity 0, not at the opacity the node had before the fade-in.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->_toOpacity = 0;
    return autoreleased(action);
}

FadeOut* FadeOut::copy() const {
    return create(_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// TintTo --------------------------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->_to = color;
    return autoreleased(action);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

// The three channels are blended and rounded independently.
void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B{lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t),
                              lerpByte(_from.b, _to.b, t)});
}

TintTo* TintTo::copy() const {
    return create(_duration, _to);
}

// Blink ---------------------------------------------------------------------------

Blink* Blink::create(float duration, int times) {
    // At least one blink is required because update divides by _times.
    if (times < 1) {
        logError("Blink::create: %d blinks; at least one is needed", times);
        return nullptr;
    }
    auto* action = new Blink();
    action->initWithDuration(duration);
    action->_times = times;
    return autoreleased(action);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Kept because the last blink phase may differ from it: a node that was hidden at the start is
    // hidden again at the end.
    if (target) _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    if (t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each of the `times` slices is hidden in its first half, shown in its second.
    const double slice = 1.0 / _times;
    // With 2 blinks a slice is 0.5: t = 0.1 is hidden, t = 0.3 is shown, and t = 0.6 lies 0.1 into
    // the second slice and is hidden again.
    const double within = std::fmod(static_cast<double>(t), slice);
    _target->setVisible(within >= slice / 2.0);
}

// Restores the visibility when the blink is cut short, which could otherwise leave the node
// hidden. This comes before the base class ends the run, while _target is still the blinking node.
void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::copy() const {
    return create(_duration, _times);
}

Blink* Blink::reverse() const {
    return copy();
}

// DelayTime -----------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

DelayTime* DelayTime::copy() const {
    return create(_duration);
}

// Waiting is the same in both directions.
DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

// Sequence ------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* action = new Sequence();
    if (!action->initWithActions(withoutNulls(actions))) {
        // The sequence has not been autoreleased at this point, so it can be deleted directly.
        delete action;
        logError("Sequence::create: no actions given; no sequence made");
        return nullptr;
    }
    return autoreleased(action);
}

// Expects a list without nulls and a fresh object, since it appends to _actions and _ends without
// clearing them. The ends are running sums: durations of 1, 2 and 0.5 give 1, 3 and 3.5.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return false;
    double end = 0.0;
    for (FiniteTimeAction* action : actions) {
        _actions.emplace_back(action);
        end += action->getDuration();
        _ends.push_back(end);
    }
    _total = end;
    initWithDuration(static_cast<float>(end));
    return true;
}

// Starts no child yet. Each child is started in update when its turn comes, so that it reads the
// target's state as the children before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

// Runs as many children as the time covers. With durations of 1, 2 and 0.5, t = 0.5 means time
// 1.75: the first child gets 1 and is stopped, the second gets 0.75 / 2 = 0.375 and the loop ends.
// Children passed over by one long step are still started, brought to their end and stopped in
// order.
void Sequence::update(float t) {
    const double time = t >= 1.0f ? _total : t * _total;
    const unsigned generation = runGeneration();
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current].get();
        if (!_currentStarted) {
            // Set before the call, so that a stop() made while the child is starting also stops
            // the child.
            _currentStarted = true;
            action->startWithTarget(_target);
            if (runGeneration() != generation) return;
        }
        const double begin = _current == 0 ? 0.0 : _ends[_current - 1];
        const float local = childProgress(time, begin, action->getDuration());
        // A call-back may stop or restart this sequence (e.g. by removing
        // the node); then the rest is no longer ours to run.
        action->update(local);
        if (runGeneration() != generation) return;
        // This child needs more time, so later ones must wait.
        if (local < 1.0f) return;
        action->stop();
        ++_current;
        _currentStarted = false;
    }
}

// Only the current child can be running: earlier ones were stopped in update and later ones have
// not been started. Clearing the flag keeps a second stop() from reaching the child again.
void Sequence::stop() {
    if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

Sequence* Sequence::copy() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_actions.size());
    for (const auto& action : _actions) copies.push_back(action->copy());
    return create(copies);
}

// Reverses the order as well as the children: A then B becomes B reversed, then A reversed. One
// child without a reverse makes the whole result nullptr, since a partial one would not lead back.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(_actions.size());
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

// Spawn ---------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* action = new Spawn();
    if (!action->initWithActions(withoutNulls(actions))) {
        delete action;
        logError("Spawn::create: no actions given; no spawn made");
        return nullptr;
    }
    return autoreleased(action);
}

// Lasts as long as its longest child. As in Sequence, the list must hold no nulls and the object
// must be fresh.
bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return false;
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        _actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    _finished.assign(_actions.size(), false);
    initWithDuration(longest);
    return true;
}

// Unlike Sequence, starts all children at once, so they all work from the target's state at the
// beginning. The flags are cleared first to allow another run after a finished one.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    const unsigned generation = runGeneration();
    for (const auto& action : _actions) {
        action->startWithTarget(target);
        if (runGeneration() != generation) return;
    }
}

// Children share the start time but end separately. In a spawn of 4, a child of 1 is halfway at t
// = 0.125; at t = 0.25 it gets its final 1, is stopped and is skipped from then on.
void Spawn::update(float t) {
    const double time = t >= 1.0f ? _duration : static_cast<double>(t) * _duration;
    const unsigned generation = runGeneration();
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions[i].get();
        // At the end all remaining children get 1 directly, so rounding in the time cannot leave
        // one unfinished.
        const float local = t >= 1.0f ? 1.0f : childProgress(time, 0.0, action->getDuration());
        action->update(local);
        if (runGeneration() != generation) return;
        if (local >= 1.0f) {
            // Marked before stopping, so that a stop() of the spawn made from within the child's
            // stop does not stop it twice.
            _finished[i] = true;
            action->stop();
        }
    }
}

// Reaches just the children that have not finished. Marking them afterwards makes a second stop()
// harmless to them; startWithTarget clears the marks again.
void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) _actions[i]->stop();
        _finished[i] = true;
    }
    ActionInterval::stop();
}

Spawn* Spawn::copy() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_actions.size());
    for (const auto& action : _actions) copies.push_back(action->copy());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(_actions.size());
    for (const auto& action : _actions) {
        FiniteTimeAction* back = action->reverse();
        if (!back) return nullptr;
        // Played backwards, a shorter action ends with the spawn: it starts late.
        const float lag = _duration - action->getDuration();
        if (lag > 0.0f) back = Sequence::createWithTwo(DelayTime::create(lag), back);
        reversed.push_back(back);
    }
    return create(reversed);
}

// Repeat --------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    if (!inner) {
        logError("Repeat::create: no action given; no repeat made");
        return nullptr;
    }
    auto* action = new Repeat();
    action->_inner = inner;
    action->_times = times;
    action->_innerDuration = inner->getDuration();
    // Zero times gives a duration of 0, and startWithTarget and update then leave the inner action
    // alone.
    action->initWithDuration(static_cast<float>(action->_innerDuration * times));
    return autoreleased(action);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    if (_times > 0) _inner->startWithTarget(target);
}

// Finds the run that the time falls in, completing earlier ones on the way. With an inner duration
// of 2 and 3 times, t = 0.75 means time 4.5: runs one and two are completed and the third gets
// 0.25. An inner action of zero length gets 1 each time, so all its runs happen in one update.
void Repeat::update(float t) {
    const double total = _innerDuration * _times;
    const double time = t >= 1.0f ? total : t * total;
    const unsigned generation = runGeneration();
    while (_completed < _times) {
        const double begin = _completed * _innerDuration;
        const bool last = _completed + 1 == _times;
        // The last run is forced to 1 at the end, so rounding in the products cannot leave it
        // short.
        const float local = (last && t >= 1.0f) ? 1.0f : childProgress(time, begin, _innerDuration);
        _inner->update(local);
        if (runGeneration() != generation) return;
        if (local < 1.0f) return;
        _inner->stop();
        ++_completed;
        if (_completed < _times) {
            // A fresh start lets the inner action read the target's state again, so a repeated
            // MoveBy goes on from where the last run ended. It is skipped after the final run,
            // which leaves nothing for stop() to end.
            _inner->startWithTarget(_target);
            if (runGeneration() != generation) return;
        }
    }
}

void Repeat::stop() {
    if (_completed < _times && _inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

Repeat* Repeat::copy() const {
    return create(_inner->copy(), _times);
}

// The runs are alike, so reversing the inner action and keeping the count is enough.
Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = _inner->reverse();
    return back ? create(back, _times) : nullptr;
}

// RepeatForever -------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    if (!inner) {
        logError("RepeatForever::create: no action given; nothing to repeat");
        return nullptr;
    }
    auto* action = new RepeatForever();
    action->_inner = inner;
    action->initWithDuration(inner->getDuration());
    return autoreleased(action);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

// Works on step because there is no overall end to take a fraction of. Time left over from a
// finished run is carried into the next: an inner action of 1 that has reached 1.2 is restarted
// and stepped by 0.2, so the rhythm does not drift. kMaxRunsPerStep bounds the restarts when dt is
// long compared with the inner action.
void RepeatForever::step(float dt) {
    const unsigned generation = runGeneration();
    _elapsed += std::max(dt, 0.0f);
    _inner->step(dt);
    for (unsigned runs = 0; runs < kMaxRunsPerStep; ++runs) {
        // The generation is tested first: after a stop or restart by a call-back, the inner action
        // must not be restarted from here.
        if (runGeneration() != generation || !_inner->isDone()) return;
        // Must be read before the restart below, which begins a new run of the inner action.
        const double overshoot = _inner->getElapsed() - _inner->getDuration();
        _inner->stop();
        _inner->startWithTarget(_target);
        if (runGeneration() != generation) return;
        // A zero-length action would loop without end inside one step.
        if (_inner->getDuration() <= 0.0f || overshoot <= 0.0) return;
        _inner->step(static_cast<float>(overshoot));
    }
}

void RepeatForever::stop() {
    if (_inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

RepeatForever* RepeatForever::copy() const {
    return create(_inner->copy());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? create(back) : nullptr;
}

}  // namespace engine
