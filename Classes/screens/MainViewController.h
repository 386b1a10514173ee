#pragma once
// The main menu's controller: Start goes through the daily check to the
// login reward or the fishery selection, Help pushes the help screen.

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "screens/OZMainViewDelegate.h"

class OZMainView;

class MainViewController : public BaseController, public OZMainViewDelegate {
  public:
    /// Builds the view (null if it could not be built) and becomes its
    /// delegate.
    MainViewController();

    OZMainView* getView() const { return _view.get(); }

    /// goPlay(7) when "K_USER_LOGIN_TIME" holds today's day string;
    /// otherwise goPlay(6), then today's string is stored and flushed.
    void onStart() override;
    /// pushPlay(5).
    void onHelp() override;

  private:
    engine::RefPtr<OZMainView> _view;
};
