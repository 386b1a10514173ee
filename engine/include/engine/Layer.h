#pragma once
// A design-sized node that can take touches and the device keys.
//
// Touches: setTouchEnabled(true) registers the layer with the director's
// touch dispatcher while the layer is running (it registers on enter and
// unregisters on exit). In TouchMode::OneByOne the layer is a targeted
// handler (onTouchBegan ... onTouchCancelled, with its priority and
// swallowing); in TouchMode::AllAtOnce it is a standard handler
// (onTouchesBegan ...). Defaults: AllAtOnce, priority 0, swallowing on
// (swallowing only matters one-by-one).
//
// Keys: setKeypadEnabled(true) registers keyBackClicked/keyMenuClicked the
// same way.

#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace engine {

enum class TouchMode {
    /// Standard handler: every touch, every phase.
    AllAtOnce,
    /// Targeted handler: one touch at a time, claimed on began.
    OneByOne,
};

class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public KeypadDelegate {
  public:
    static Layer* create() { return createObject<Layer>(); }
    Layer();
    ~Layer() override;
    /// Sizes the layer to the design resolution; ignores the anchor for
    /// position (anchor (0.5, 0.5) for rotation and scale).
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// Changing the mode, priority or swallowing of a registered layer
    /// re-registers it.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return _touchMode; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return _swallowsTouches; }

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return _keypadEnabled; }

    bool onTouchBegan(Touch* touch) override { return false; }
    void onTouchMoved(Touch* touch) override {}
    void onTouchEnded(Touch* touch) override {}
    void onTouchCancelled(Touch* touch) override {}
    void onTouchesBegan(const std::vector<Touch*>& touches) override {}
    void onTouchesMoved(const std::vector<Touch*>& touches) override {}
    void onTouchesEnded(const std::vector<Touch*>& touches) override {}
    void onTouchesCancelled(const std::vector<Touch*>& touches) override {}
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    void onEnter() override;
    void onExit() override;

  protected:
    /// Registers with the touch dispatcher as the mode says. Subclasses may
    /// override to register differently (pair it with unregister...).
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

  private:
    void refreshTouchRegistration();
    void refreshKeypadRegistration();

    bool _touchEnabled = false;
    TouchMode _touchMode = TouchMode::AllAtOnce;
    int _touchPriority = 0;
    bool _swallowsTouches = true;
    bool _touchRegistered = false;
    bool _keypadEnabled = false;
    bool _keypadRegistered = false;
};

}  // namespace engine
