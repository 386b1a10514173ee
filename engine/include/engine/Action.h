#pragma once
// The action base classes. An action changes its target over time; the
// ActionManager steps every running action once per frame.
//
// Lifetime: the action manager owns running actions; an action holds its
// target only while it runs (the target is not retained by the action; the
// manager keeps the target alive while it has actions).

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    /// A fresh, not-started copy (autoreleased).
    virtual Action* copy() const = 0;
    /// The action that undoes this one (autoreleased), or null when there is
    /// none.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    /// Called by the manager when the action ends or is stopped.
    virtual void stop();
    /// Called every frame with the frame's dt.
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
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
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
/// step() accumulates dt and calls update(min(elapsed / duration, 1)); the
/// first step after start counts as elapsed 0 only for duration 0.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    float getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* copy() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

/// An action that completes in its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override;
    ActionInstant* copy() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
};

}  // namespace engine
