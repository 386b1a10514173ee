#pragma once
// The about panel: a dimmed layer with the about text, a mail button (the
// host composes a mail) and Close. Close and the back key pop the about
// screen.

#include "engine/LayerColor.h"
#include "engine/Ref.h"

namespace engine {
class Label;
class MenuItem;
class Sprite;
}  // namespace engine

class OZAboutPopView : public engine::LayerColor {
  public:
    static constexpr uint8_t kOpacity = 125;
    static constexpr const char* kFont = "Helvetica";
    /// Space between the text box's left edge and the text, in points at
    /// scale 1.
    static constexpr float kTextMarginLeft = 20.0f;

    static OZAboutPopView* create();
    bool init() override;

    /// Pops the about screen.
    void onCloseAbout(engine::Ref* sender);
    /// AdsAndroid::sendMail(), unless "K_USER_HIDE_WALL" is set.
    void shareTosMailCallBack(engine::Ref* sender);
    void keyBackClicked() override;

    engine::Sprite* getPanel() const { return _panel; }
    engine::MenuItem* getMailItem() const { return _mailItem; }
    engine::MenuItem* getCloseItem() const { return _closeItem; }
    engine::Label* getTextLabel() const { return _text; }

  private:
    // Children of this layer (owned by the tree).
    engine::Sprite* _panel = nullptr;
    engine::MenuItem* _mailItem = nullptr;
    engine::MenuItem* _closeItem = nullptr;
    engine::Label* _text = nullptr;
    bool _closing = false;
};
