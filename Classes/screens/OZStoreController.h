#pragma once
// Owns the store panel and answers it. How the play scene shows it: click
// sound, `new OZStoreController()` (which also asks the host for fresh
// prices), pause the director, add getView() at (0, 0) with z-order 304,
// setShowDialog(true). Keep the controller (a RefPtr) at least while its
// view is shown; its destructor clears the view's delegate.
//
// onResume (Close or the back key): the view leaves its parent, the
// director resumes and the dialog flag is cleared.

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "screens/OZStoreViewDelegate.h"

class OZStoreView;

class OZStoreController : public BaseController, public OZStoreViewDelegate {
  public:
    /// Builds the view first, then AdsAndroid::queryPrice(): prices the host
    /// delivers now show at the next list draw.
    OZStoreController();

    OZStoreView* getView() const { return _view.get(); }
    void onResume() override;

  private:
    engine::RefPtr<OZStoreView> _view;
};
