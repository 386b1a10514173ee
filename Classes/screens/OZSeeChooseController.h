#pragma once
// The fishery selection's controller: builds the view and passes its Back
// and Go on to the scene unchanged.

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "screens/OZSeeChooseViewDelegate.h"

class OZSeeChooseControllerDelegate;
class OZSeeChooseView;

class OZSeeChooseController : public BaseController, public OZSeeChooseViewDelegate {
  public:
    OZSeeChooseController();
    ~OZSeeChooseController() override;

    OZSeeChooseView* getView() const { return _view.get(); }
    /// Not owned.
    void setDelegate(OZSeeChooseControllerDelegate* delegate) { _delegate = delegate; }
    OZSeeChooseControllerDelegate* getDelegate() const { return _delegate; }

    void onBackCallback() override;
    void onGoCallBack() override;

  private:
    engine::RefPtr<OZSeeChooseView> _view;
    OZSeeChooseControllerDelegate* _delegate = nullptr;
};
