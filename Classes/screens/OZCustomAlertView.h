#pragma once
// A two-button confirmation alert with a title and a message over a dimmed
// window. Cancel and Confirm report to the delegate (if any), then the
// alert closes itself: it leaves its parent, the frame loop resumes and the
// player data store's dialog flag is cleared. Like every dialog it takes
// every touch while it is up and hands them only to its buttons.
//
// The texts are copied when the alert is made, so callers may pass
// temporaries.

#include <string>

#include "engine/Ref.h"
#include "engine/WeakRef.h"
#include "screens/OZCustomAlertViewDelegate.h"
#include "screens/OZModalDialog.h"

namespace engine {
class Label;
class Menu;
}  // namespace engine

class OZCustomAlertView : public OZModalDialog {
  public:
    static constexpr const char* kBackground = "AlertBg3.png";
    static constexpr const char* kFont = "Marker Felt";
    /// Titles are bold, as on every other panel.
    static constexpr const char* kTitleFont = "Bold";
    static constexpr float kTitleSize = 34.0f;
    static constexpr float kMessageSize = 30.0f;

    /// Made with the constructor and init(); null when init fails.
    static OZCustomAlertView* create(const std::string& title, const std::string& message);

    OZCustomAlertView(std::string title, std::string message);
    OZCustomAlertView() = default;

    bool init() override;
    /// Held weakly: null or gone, it is not called.
    void setDelegate(OZCustomAlertViewDelegate* delegate) { _delegate = delegate; }
    OZCustomAlertViewDelegate* getDelegate() const { return _delegate.get(); }

    /// Confirm: the delegate's onOKClick, the click sound, then close.
    void onOK(engine::Ref* sender);
    /// Cancel: the click sound, the delegate's onCancleClick, then close.
    void onCancel(engine::Ref* sender);

    engine::Menu* getMenu() const { return _menu.get(); }
    engine::Label* getTitleLabel() const { return _titleLabel.get(); }
    engine::Label* getMessageLabel() const { return _messageLabel.get(); }

  private:
    engine::WeakRef<OZCustomAlertViewDelegate> _delegate;
    engine::RefPtr<engine::Menu> _menu;
    engine::RefPtr<engine::Label> _titleLabel;
    engine::RefPtr<engine::Label> _messageLabel;
    std::string _title;
    std::string _message;
};
