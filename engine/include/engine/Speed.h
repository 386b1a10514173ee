#pragma once
// Runs an interval action at a different rate: each step passes dt × speed
// to the inner action. The factor can be read and changed while it runs
// and takes effect from the next step; 0 freezes the inner action where it
// is, and a later non-zero factor resumes it from there. A negative factor
// counts as 0 (time never runs backwards). Done when the inner action is.

#include "engine/Action.h"

namespace engine {

class Speed : public Action {
  public:
    /// Null (logged) without an inner action.
    static Speed* create(ActionInterval* inner, float speed);

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _inner.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    /// Same factor, copied inner action.
    Speed* copy() const override;
    /// Same factor, reversed inner action (none when it has no reverse).
    Speed* reverse() const override;

  protected:
    Speed() = default;

    RefPtr<ActionInterval> _inner;
    float _speed = 1.0f;
};

}  // namespace engine
