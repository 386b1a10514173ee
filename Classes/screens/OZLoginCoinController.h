#pragma once
// The login reward's controller: builds the view (which counts the day and
// pays) and passes OK on to the scene.

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "engine/WeakRef.h"
#include "screens/OZLoginCoinControllerDelegate.h"
#include "screens/OZLoginCoinsViewDelegate.h"

class OZLoginCoinsView;

class OZLoginCoinController : public BaseController, public OZLoginCoinsViewDelegate {
  public:
    OZLoginCoinController();

    OZLoginCoinsView* getView() const { return _view.get(); }
    /// Held weakly: a gone delegate is not called.
    void setDelegate(OZLoginCoinControllerDelegate* delegate) { _delegate = delegate; }
    OZLoginCoinControllerDelegate* getDelegate() const { return _delegate.get(); }

    void seeChooseCallBack() override;

  private:
    engine::RefPtr<OZLoginCoinsView> _view;
    engine::WeakRef<OZLoginCoinControllerDelegate> _delegate;
};
