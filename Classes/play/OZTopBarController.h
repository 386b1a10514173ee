#pragma once
// Owns the top bar view and forwards its taps to the play scene.
// Allocated with `new` by its owner (count 1) and released by it; the owner
// adds getView() to its layer.

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "engine/WeakRef.h"
#include "play/OZTopBarView.h"

/// What the top bar asks of its owner (the play scene). Defaults do nothing.
class OZTopBarControllerDelegate {
  public:
    virtual ~OZTopBarControllerDelegate() = default;
    virtual void onTask() {}
    virtual void onPause() {}
    virtual void onShopping() {}
};

class OZTopBarController : public BaseController, public OZTopBarViewDelegate {
  public:
    OZTopBarController();

    OZTopBarView* getView() const { return _view.get(); }
    /// Held weakly: a gone delegate counts as none; null drops the taps.
    void setDelegate(OZTopBarControllerDelegate* delegate) { _delegate = delegate; }
    OZTopBarControllerDelegate* getDelegate() const { return _delegate.get(); }
    /// Slides the drop-down closed (after every shot).
    void hideMenu();

    void onTask() override;
    void onPause() override;
    void onShopping() override;

  private:
    engine::RefPtr<OZTopBarView> _view;
    engine::WeakRef<OZTopBarControllerDelegate> _delegate;
};
