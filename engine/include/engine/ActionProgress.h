#pragma once
// Actions that move a ProgressTimer's percentage over time. On a target that
// is not a ProgressTimer they do nothing.

#include "engine/Action.h"

namespace engine {

class ProgressTimer;

/// From the timer's percentage at start to `percent`.
class ProgressTo : public ActionInterval {
  public:
    static ProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* copy() const override;
    float getTo() const { return _to; }

  protected:
    ProgressTimer* _timer = nullptr;
    float _from = 0.0f;
    float _to = 0.0f;
};

/// From `fromPercent` to `toPercent`; reverses into the opposite move.
class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool initWithDuration(float duration, float fromPercent, float toPercent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressFromTo* copy() const override;
    ProgressFromTo* reverse() const override;

  protected:
    ProgressTimer* _timer = nullptr;
    float _from = 0.0f;
    float _to = 0.0f;
};

}  // namespace engine
