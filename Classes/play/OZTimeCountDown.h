#pragma once
// The low-gold gift countdown of the play scene: a small plate with two
// digit pictures showing the seconds left (00 to 59). The play scene shows
// it while the player has 199 gold or less and calls setTime every tick
// with 60 − the seconds since the last gift.

#include "engine/Layer.h"
#include "engine/Ref.h"

namespace engine {
class Sprite;
}  // namespace engine

class OZTimeCountDown : public engine::Layer {
  public:
    static constexpr const char* kBackgroundFrame = "time_down_bg.png";
    static constexpr float kDigitScale = 0.7f;
    static constexpr float kDigitSpacing = 12.0f;

    static OZTimeCountDown* create();
    bool init() override;

    /// Shows (whole seconds) mod 60 as two digits: 60 shows 00, 59.9
    /// shows 59. Negative or non-finite input shows 00.
    void setTime(float seconds);

    /// The number the digits show (0 to 59).
    int getShownNumber() const { return _shown; }
    engine::Layer* getDigitsLayer() const { return _digits; }
    engine::Sprite* getBackground() const { return _background; }

  private:
    engine::Layer* _digits = nullptr;
    engine::Sprite* _background = nullptr;
    int _shown = 0;
    float _digitScale = 0.0f;  // the UI scale the digits were made for
};
