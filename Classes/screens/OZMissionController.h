#pragma once
// Owns the mission screen and closes it. How the play scene shows it:
// click sound, `new OZMissionController()`, pause the director, move its
// own layer to (0, -H), add getView() to that layer at (0, H) with z-order
// 302 (so the list covers the window), setShowDialog(true). Keep the
// controller (a RefPtr) at least while its view is shown.
//
// onResume: the view's parent goes back to (0, 0), the view leaves it
// without cleanup, the director resumes and the dialog flag is cleared.

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "screens/OZMissionViewDelegate.h"

class OZMissionView;

class OZMissionController : public BaseController, public OZMissionViewDelegate {
  public:
    OZMissionController();

    OZMissionView* getView() const { return _view.get(); }
    void onResume() override;

  private:
    engine::RefPtr<OZMissionView> _view;
};
