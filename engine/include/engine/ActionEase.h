#pragma once
// Easing wrappers: they run an inner interval action over the same duration
// with its progress reshaped by a curve. Every curve maps 0 to 0 and 1 to 1
// exactly, so an eased move still lands on its end point. Reverse: the
// reversed inner action with the mirrored curve (In <-> Out), which plays
// the same path backwards.

#include "engine/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

    /// The curve: eased progress for plain progress t in [0, 1].
    virtual float ease(float t) const = 0;

  protected:
    ActionEase() = default;
    /// Takes the inner action and its duration; false (logged, `action`
    /// deleted) without one. For the subclasses' create().
    static bool prepare(ActionEase* action, ActionInterval* inner, const char* name);

    RefPtr<ActionInterval> _inner;
};

/// Starts slowly: t^rate.
class EaseIn : public ActionEase {
  public:
    static EaseIn* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseIn* copy() const override;
    ActionEase* reverse() const override;

  protected:
    EaseIn() = default;
    float _rate = 2.0f;
};

/// Ends slowly: 1 - (1 - t)^rate.
class EaseOut : public ActionEase {
  public:
    static EaseOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseOut* copy() const override;
    ActionEase* reverse() const override;

  protected:
    EaseOut() = default;
    float _rate = 2.0f;
};

/// Starts and ends slowly: EaseIn for the first half, EaseOut for the second.
class EaseInOut : public ActionEase {
  public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseInOut* copy() const override;
    EaseInOut* reverse() const override;

  protected:
    EaseInOut() = default;
    float _rate = 2.0f;
};

/// 1 - cos(t·π/2).
class EaseSineIn : public ActionEase {
  public:
    static EaseSineIn* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseSineIn* copy() const override;
    ActionEase* reverse() const override;

  protected:
    EaseSineIn() = default;
};

/// sin(t·π/2).
class EaseSineOut : public ActionEase {
  public:
    static EaseSineOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseSineOut* copy() const override;
    ActionEase* reverse() const override;

  protected:
    EaseSineOut() = default;
};

/// 2^(10(t - 1)), pinned to 0 at t = 0.
class EaseExponentialIn : public ActionEase {
  public:
    static EaseExponentialIn* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseExponentialIn* copy() const override;
    ActionEase* reverse() const override;

  protected:
    EaseExponentialIn() = default;
};

/// 1 - 2^(-10t), pinned to 1 at t = 1.
class EaseExponentialOut : public ActionEase {
  public:
    static EaseExponentialOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseExponentialOut* copy() const override;
    ActionEase* reverse() const override;

  protected:
    EaseExponentialOut() = default;
};

/// Bounces off the end like a dropped ball (four falls, the last ending
/// at 1). The bounce curves swing back and forth, so a sequence wrapped in
/// one holds its current action while t runs backwards.
class EaseBounceOut : public ActionEase {
  public:
    static EaseBounceOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBounceOut* copy() const override;
    ActionEase* reverse() const override;

    /// The bounce curve itself, for other curves built on it.
    static float bounce(float t);

  protected:
    EaseBounceOut() = default;
};

/// The bounce mirrored: small hops away from the start, then the rise.
class EaseBounceIn : public ActionEase {
  public:
    static EaseBounceIn* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBounceIn* copy() const override;
    ActionEase* reverse() const override;

  protected:
    EaseBounceIn() = default;
};

/// EaseBounceIn over the first half, EaseBounceOut over the second.
class EaseBounceInOut : public ActionEase {
  public:
    static EaseBounceInOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBounceInOut* copy() const override;
    EaseBounceInOut* reverse() const override;

  protected:
    EaseBounceInOut() = default;
};

}  // namespace engine
