#pragma once
// The notice that a new version is available: "later" closes it, OK opens a
// confirmation alert over it (title "NEW_VERSION", the popup's message).
// Either answer of that alert closes only the alert, which resumes the
// frame loop and clears the dialog flag while this popup stays on screen.
//
// While it is up nothing under it takes touches (OZModalDialog); while its
// alert is up the alert, drawn on top, takes them all, and the popup's own
// buttons are held off as well.

#include <string>

#include "engine/Ref.h"
#include "screens/OZCustomAlertView.h"
#include "screens/OZCustomAlertViewDelegate.h"
#include "screens/OZModalDialog.h"

namespace engine {
class Menu;
}  // namespace engine

class OZUpdatePopup : public OZModalDialog, public OZCustomAlertViewDelegate {
  public:
    static constexpr const char* kBackground = "UpdateBg.png";
    static constexpr int kAlertZOrder = 101;

    /// Without texts (the play scene's case): the alert's message is empty.
    static OZUpdatePopup* create();
    /// `message` becomes the alert's message; `extra` is kept but not shown.
    static OZUpdatePopup* create(const std::string& message, const std::string& extra);

    OZUpdatePopup() = default;
    OZUpdatePopup(std::string message, std::string extra);

    bool init() override;

    /// OK: opens the confirmation alert (unless one is already open).
    void onUpdate(engine::Ref* sender);
    /// Later: closes the popup (resumes the frame loop, clears the flag).
    void onUpdateLater(engine::Ref* sender);
    void onOKClick() override;
    void onCancleClick() override;

    engine::Menu* getMenu() const { return _menu.get(); }
    /// The confirmation alert while it is open, else null.
    OZCustomAlertView* getAlert() const;

  private:
    void alertClosed();

    engine::RefPtr<engine::Menu> _menu;
    std::string _message;
    std::string _extra;
    // Held so a check on it never reads a freed alert; open while it is a
    // child of this popup.
    engine::RefPtr<OZCustomAlertView> _alert;
};
