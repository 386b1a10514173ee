#pragma once
// The settings panel over the play scene: three on/off switches (push
// notices, background music, sound effects) stored through the player data
// store, and buttons to the main menu, the help pages, the about screen and
// back to the game. A modal dialog: only its own menus take touches.
//
// Each switch row is a track button with a knob over it; the knob sits at
// x = W/2 + 95 when the switch is on and W/2 + 165 when it is off. Taps
// flip the stored value at once (the data store flushes) and, for music
// and effects, the audio manager's switches. The knob jumps: the frame loop
// is paused while the panel is open, so nothing could slide it.
//
// The back key acts as Close. Without a delegate the buttons only play the
// click sound. Main thread only.

#include "engine/Ref.h"
#include "engine/WeakRef.h"
#include "screens/OZModalDialog.h"
#include "screens/OZSettingViewDelegate.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine

class OZSettingView : public OZModalDialog {
  public:
    static constexpr const char* kBackground = "SettingsBg.png";
    static constexpr const char* kKnob = "segBtn.png";
    static constexpr const char* kTrack = "segmentBg.png";
    static constexpr float kKnobOnOffset = 95.0f;
    static constexpr float kKnobOffOffset = 165.0f;
    /// Knob rows, above the window centre: push, music, effects.
    static constexpr float kPushRowY = 48.0f;
    static constexpr float kMusicRowY = -20.0f;
    static constexpr float kEffectRowY = -90.0f;
    /// The knobs are drawn over their tracks.
    static constexpr int kKnobZOrder = 1;
    /// The row captions sit on their switches' rows, in the gap between the
    /// row's icon in the background picture and its track, centred at
    /// W/2 + 17, wrapped to kCaptionMaxWidth (two lines fit a row).
    static constexpr float kCaptionOffsetX = 17.0f;
    static constexpr float kCaptionMaxWidth = 100.0f;

    static OZSettingView* create();
    bool init() override;

    /// Held weakly: null or gone, it is not called.
    virtual void setDelegate(OZSettingViewDelegate* delegate) { _delegate = delegate; }
    OZSettingViewDelegate* getDelegate() const { return _delegate.get(); }

    void resumeCallback(engine::Ref* sender);
    void mainMenuCallback(engine::Ref* sender);
    void archiveCallback(engine::Ref* sender);
    void aboutCallback(engine::Ref* sender);
    void pushSwitch(engine::Ref* sender);
    void bgMusicSwitch(engine::Ref* sender);
    void musicEffect(engine::Ref* sender);
    void listMenuDoNothing(engine::Ref* sender);

    void keyBackClicked() override;

    /// The knob x for a switch state.
    static float knobX(bool on);

    engine::Sprite* getPushKnob() const { return _pushKnob.get(); }
    engine::Sprite* getMusicKnob() const { return _musicKnob.get(); }
    engine::Sprite* getEffectKnob() const { return _effectKnob.get(); }
    engine::Menu* getSwitchMenu() const { return _switchMenu.get(); }
    engine::Menu* getButtonMenu() const { return _buttonMenu.get(); }
    engine::Menu* getCaptionMenu() const { return _captionMenu.get(); }
    engine::Menu* getCloseMenu() const { return _closeMenu.get(); }

  private:
    void initSwitchers();
    void initAnotherMenu();
    void initMenu();
    void initListItemName();
    void initCloseButton();
    engine::Sprite* makeKnob(float rowY, bool on);
    void placeKnob(engine::Sprite* knob, bool on);

    engine::WeakRef<OZSettingViewDelegate> _delegate;
    engine::RefPtr<engine::Sprite> _pushKnob;
    engine::RefPtr<engine::Sprite> _musicKnob;
    engine::RefPtr<engine::Sprite> _effectKnob;
    engine::RefPtr<engine::Menu> _switchMenu;
    engine::RefPtr<engine::Menu> _buttonMenu;
    engine::RefPtr<engine::Menu> _captionMenu;
    engine::RefPtr<engine::Menu> _closeMenu;
    engine::Node* _panel = nullptr;  // what the panel shows, scaled to the window
};
