#pragma once
// The stock instant actions: call-backs, show, hide, place, remove. Each
// completes in its first step; inside a sequence it runs when the sequence
// reaches it, exactly once per run. Each `create()` returns an autoreleased
// action.

#include <functional>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

/// Calls a function. Reverse: the same call.
class CallFunc : public ActionInstant {
  public:
    /// An empty function makes an action that does nothing.
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;
    CallFunc* copy() const override;
    CallFunc* reverse() const override;

  protected:
    CallFunc() = default;

    std::function<void()> _function;
};

/// Calls a function with the action's target (the node it runs on).
/// Reverse: the same call.
class CallFuncN : public ActionInstant {
  public:
    /// An empty function makes an action that does nothing.
    static CallFuncN* create(std::function<void(Node*)> function);
    void update(float t) override;
    CallFuncN* copy() const override;
    CallFuncN* reverse() const override;

  protected:
    CallFuncN() = default;

    std::function<void(Node*)> _function;
};

/// Makes the target visible. Reverse: Hide.
class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
    Show* copy() const override;
    ActionInstant* reverse() const override;

  protected:
    Show() = default;
};

/// Makes the target invisible. Reverse: Show.
class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
    Hide* copy() const override;
    ActionInstant* reverse() const override;

  protected:
    Hide() = default;
};

/// Puts the target at a position (parent space). No reverse.
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* copy() const override;

  protected:
    Place() = default;

    Vec2 _position;
};

/// Removes the target from its parent, by default with cleanup (which
/// stops the target's actions, this one's sequence included). No reverse.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* copy() const override;

  protected:
    RemoveSelf() = default;

    bool _cleanup = true;
};

}  // namespace engine
