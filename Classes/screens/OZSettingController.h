#pragma once
// Owns the settings panel and answers it. How the play scene shows it:
// click sound, `new OZSettingController()`, pause the director, add
// getView() at (0, 0) with z-order 303, setShowDialog(true). Keep the
// controller (a RefPtr) at least while its view is shown, and release it
// when the play scene goes; the view's delegate is cleared then.
//
//   onResume    the view leaves its parent; the director resumes; the
//               dialog flag is cleared
//   onMainMenu  goPlay(2); resume; clear the flag
//   onArchive   the view leaves; pushPlay(5) (help over the play scene);
//               resume; clear the flag
//   onAbout     pushPlay(8): the panel stays open beneath the about screen,
//               the game stays paused and the flag stays set

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "screens/OZSettingViewDelegate.h"

class OZSettingView;

class OZSettingController : public BaseController, public OZSettingViewDelegate {
  public:
    OZSettingController();

    /// The panel; null only if it could not be built.
    OZSettingView* getView() const { return _view.get(); }

    void onResume() override;
    void onMainMenu() override;
    void onArchive() override;
    void onAbout() override;

  private:
    engine::RefPtr<OZSettingView> _view;
};
