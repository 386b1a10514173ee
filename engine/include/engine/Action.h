#pragma once
// The action base classes. An action changes its target over time; the
// ActionManager steps every running action once per frame.
//
// Lifetime: the action manager owns running actions; an action holds its
// target only while it runs (the target is not retained by the action; the
// manager keeps the target alive while it has actions).
//
// Timing is exact under fixed steps: elapsed time is kept in double, and a
// time within a few microseconds of a boundary counts as having reached it,
// so the float rounding of step sizes never pushes an end one frame late
// (three 0.1 s steps finish a 0.3 s action).

#include "engine/Ref.h"
#include "engine/TimeReached.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    /// A fresh, not-started copy (autoreleased). The tag is not copied.
    virtual Action* copy() const = 0;
    /// The action that undoes this one (autoreleased), or null when there is
    /// none.
    virtual Action* reverse() const { return nullptr; }

    /// Binds the action to its target and resets its progress. Subclasses
    /// call the base first.
    virtual void startWithTarget(Node* target);
    /// Called by the manager when the action ends or is stopped; the target
    /// is dropped. Subclasses call the base last.
    virtual void stop();
    /// Called every frame with the frame's dt in seconds.
    virtual void step(float dt);
    /// t runs from 0 to 1 over the action's life.
    virtual void update(float t);
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

  protected:
    Action() = default;
    /// Changes on every start and stop. A composite that calls out to its
    /// children (whose call-backs may stop or restart it) compares it before
    /// and after each call and gives up when it changed.
    unsigned runGeneration() const { return _generation; }

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;

  private:
    unsigned _generation = 0;
};

/// An action with a duration in seconds.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* copy() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

  protected:
    float _duration = 0.0f;
};

/// Base of everything that runs over time. Subclasses implement
/// startWithTarget (calling the base first), update(t), copy and reverse.
/// step() adds dt to the elapsed time and calls
/// update(min(elapsed / duration, 1)); the first step already counts its dt,
/// so an action of d seconds ends on the step where the summed dt reaches d.
/// A duration of 0 completes (update(1)) on the first step.
class ActionInterval : public FiniteTimeAction {
  public:
    /// Negative durations count as 0.
    bool initWithDuration(float duration);
    /// Seconds since start, as summed by step(); not advanced when a
    /// composite drives the action through update() alone.
    double getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* copy() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

  protected:
    double _elapsed = 0.0;
};

/// An action that completes in its first step: step() calls update(1).
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return true; }
    void step(float dt) override;
    ActionInstant* copy() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
};

}  // namespace engine
