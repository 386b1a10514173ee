#pragma once
// The login reward's controller: builds the view (which counts the day and
// pays) and passes OK on to the scene.

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "screens/OZLoginCoinsViewDelegate.h"

class OZLoginCoinControllerDelegate;
class OZLoginCoinsView;

class OZLoginCoinController : public BaseController, public OZLoginCoinsViewDelegate {
  public:
    OZLoginCoinController();
    ~OZLoginCoinController() override;

    OZLoginCoinsView* getView() const { return _view.get(); }
    /// Not owned.
    void setDelegate(OZLoginCoinControllerDelegate* delegate) { _delegate = delegate; }
    OZLoginCoinControllerDelegate* getDelegate() const { return _delegate; }

    void seeChooseCallBack() override;

  private:
    engine::RefPtr<OZLoginCoinsView> _view;
    OZLoginCoinControllerDelegate* _delegate = nullptr;
};
