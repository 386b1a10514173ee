#pragma once
// The stock interval actions: moves, scales, rotations, fades, tints, blinks,
// jumps, delays and the composites (sequence, spawn, repeat, repeat
// forever). Each `create()` returns an autoreleased action, or null (logged)
// when its arguments make no action.
//
// Positions are in the target's parent space, rotations in degrees
// clockwise, opacities 0..255, durations in seconds.
//
// Moves and jumps compose: each update moves the target relative to where
// this action last put it, so several moves running at once on one node
// add up, and a position set from outside while a move runs shifts the rest
// of the move instead of being overwritten.

#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

/// Moves by a fixed offset. Reverse: the opposite offset.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* copy() const override;
    MoveBy* reverse() const override;

  protected:
    MoveBy() = default;
    bool initWithDelta(float duration, const Vec2& delta);

    Vec2 _delta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
    bool _shifted = false;  // moved from outside (or by another action) since start
};

/// Moves to a point; lands exactly on it unless something else moved the
/// target meanwhile (then the same distance is covered from there).
/// No reverse.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* copy() const override;
    MoveTo* reverse() const override { return nullptr; }

  protected:
    MoveTo() = default;

    Vec2 _endPosition;
};

/// Parabolic hops: `jumps` arcs of `height` while moving by `delta`.
/// Composes like MoveBy. Reverse: the opposite offset.
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* copy() const override;
    JumpBy* reverse() const override;

  protected:
    JumpBy() = default;

    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 1;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

/// Scales x and y to the given factors. No reverse.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* copy() const override;
    ScaleTo* reverse() const override { return nullptr; }

  protected:
    ScaleTo() = default;

    float _endScaleX = 1.0f, _endScaleY = 1.0f;
    float _startScaleX = 1.0f, _startScaleY = 1.0f;
};

/// Multiplies the scale by the given factors. Reverse: the inverse factors
/// (none when a factor is 0).
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* copy() const override;
    ScaleBy* reverse() const override;

  protected:
    ScaleBy() = default;

    float _byX = 1.0f, _byY = 1.0f;
};

/// Turns to an angle the short way round (at most 180 degrees); ends with
/// getRotation() equal to the given angle. No reverse.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* copy() const override;
    RotateTo* reverse() const override { return nullptr; }

  protected:
    RotateTo() = default;

    float _endAngle = 0.0f;
    float _startAngle = 0.0f;
    float _diff = 0.0f;
};

/// Turns by an angle (any size). Reverse: the opposite angle.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* copy() const override;
    RotateBy* reverse() const override;

  protected:
    RotateBy() = default;

    float _angle = 0.0f;
    float _startAngle = 0.0f;
};

/// Fades from the current opacity to a given one. No reverse.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* copy() const override;
    FadeTo* reverse() const override { return nullptr; }

  protected:
    FadeTo() = default;

    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

/// Fades to 255 from the current opacity. Reverse: FadeOut.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* copy() const override;
    FadeTo* reverse() const override;

  protected:
    FadeIn() = default;
};

/// Fades to 0 from the current opacity. Reverse: FadeIn.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* copy() const override;
    FadeTo* reverse() const override;

  protected:
    FadeOut() = default;
};

/// Changes the colour to the given one. No reverse.
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, Color3B{r, g, b});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* copy() const override;
    TintTo* reverse() const override { return nullptr; }

  protected:
    TintTo() = default;

    Color3B _to;
    Color3B _from;
};

/// Turns the target invisible and visible again `times` times (each blink
/// starts hidden); restores the visibility it found when it ends or is
/// stopped. Reverse: the same blink.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* copy() const override;
    Blink* reverse() const override;

  protected:
    Blink() = default;

    int _times = 1;
    bool _originalVisible = true;
};

/// Waits. Reverse: the same wait.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(float t) override {}
    DelayTime* copy() const override;
    DelayTime* reverse() const override;

  protected:
    DelayTime() = default;
};

/// Runs its actions one after the other; lasts their summed durations.
/// Each action starts when the one before it ends, so moves chain from
/// where the previous one left off. However large a step, every action is
/// finished (instants run) exactly once and in order. Time only runs
/// forward: an easing that swings t back holds the current action.
/// Reverse: the reversed actions in reverse order (none when one of them
/// has no reverse).
class Sequence : public ActionInterval {
  public:
    /// Null entries are skipped; no actions at all gives null.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwo(FiniteTimeAction* first, FiniteTimeAction* second) {
        return create(std::vector<FiniteTimeAction*>{first, second});
    }
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return create(
            std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* copy() const override;
    Sequence* reverse() const override;

    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return _actions; }

  protected:
    Sequence() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<double> _ends;  // cumulative end time of each action
    double _total = 0.0;
    size_t _current = 0;
    bool _currentStarted = false;
};

/// Runs its actions together, all started at once; lasts as long as the
/// longest. Reverse: each action reversed, the shorter ones delayed so all
/// end together (none when one of them has no reverse).
class Spawn : public ActionInterval {
  public:
    /// Null entries are skipped; no actions at all gives null.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwo(FiniteTimeAction* first, FiniteTimeAction* second) {
        return create(std::vector<FiniteTimeAction*>{first, second});
    }
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return create(
            std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* copy() const override;
    Spawn* reverse() const override;

  protected:
    Spawn() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
};

/// Runs an action `times` times in a row (restarting it each time, so
/// moves chain); lasts times × its duration. Every run is finished exactly
/// once, even when one step covers several. 0 times does nothing.
/// Reverse: the reversed action repeated.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* copy() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

  protected:
    Repeat() = default;

    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 1;
    unsigned _completed = 0;
    double _innerDuration = 0.0;
};

/// Restarts an interval action each time it ends, never done. Time beyond
/// the end of one run is carried into the next, so the rhythm does not
/// drift with the frame rate; a step longer than many runs finishes each of
/// them (up to kMaxRunsPerStep per step, the rest of the time is dropped).
/// An action of duration 0 runs once per step. Reverse: the reversed action
/// repeated forever.
class RepeatForever : public ActionInterval {
  public:
    static constexpr unsigned kMaxRunsPerStep = 1000;

    static RepeatForever* create(ActionInterval* inner);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    RepeatForever* copy() const override;
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return _inner.get(); }

  protected:
    RepeatForever() = default;

    RefPtr<ActionInterval> _inner;
};

}  // namespace engine
