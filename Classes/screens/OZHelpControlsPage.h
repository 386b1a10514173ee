#pragma once
// The help page that lists the keyboard and gamepad controls, for hosts
// that offer them: a title on the page's ribbon and two parchment panels,
// one per device, each with its heading and lines. Every text comes from
// the text table.

#include "engine/Layer.h"

class OZHelpControlsPage : public engine::Layer {
  public:
    static constexpr const char* kTitleKey = "HELP_CONTROLS";
    static constexpr const char* kKeyboardKey = "HELP_KEYBOARD";
    static constexpr const char* kKeyboardLinesKey = "HELP_KEYBOARD_LINES";
    static constexpr const char* kGamepadKey = "HELP_GAMEPAD";
    static constexpr const char* kGamepadLinesKey = "HELP_GAMEPAD_LINES";
    static constexpr const char* kTitleFont = "Bold";
    static constexpr const char* kLineFont = "Helvetica";
    static constexpr float kTitleSize = 28.0f;
    static constexpr float kHeadingSize = 26.0f;
    static constexpr float kLineSize = 22.0f;
    static constexpr float kNumberSize = 24.0f;

    /// The page shows `number` on its ribbon, as the picture pages do.
    static OZHelpControlsPage* create(int number);
    bool init(int number);

  private:
    // Only the numbered init builds the page; the plain layer one stays hidden.
    using engine::Layer::init;
    /// One device's panel centred at (x, y), its heading and its lines.
    void addPanel(const char* name, float x, float y, const char* headingKey, const char* linesKey);
};
