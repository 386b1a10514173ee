#pragma once
// The fishery selection's controller: builds the view and passes its Back
// and Go on to the scene unchanged.

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "engine/WeakRef.h"
#include "screens/OZSeeChooseControllerDelegate.h"
#include "screens/OZSeeChooseViewDelegate.h"

class OZSeeChooseView;

class OZSeeChooseController : public BaseController, public OZSeeChooseViewDelegate {
  public:
    OZSeeChooseController();

    OZSeeChooseView* getView() const { return _view.get(); }
    /// Held weakly: a gone delegate is not called.
    void setDelegate(OZSeeChooseControllerDelegate* delegate) { _delegate = delegate; }
    OZSeeChooseControllerDelegate* getDelegate() const { return _delegate.get(); }

    void onBackCallback() override;
    void onGoCallBack() override;

  private:
    engine::RefPtr<OZSeeChooseView> _view;
    engine::WeakRef<OZSeeChooseControllerDelegate> _delegate;
};
