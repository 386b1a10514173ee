#pragma once
// One rolling digit wheel of the gold display: a window onto the digit
// strip "nubmer_gold.png" (0 to 9 stacked top to bottom, each 21.5 × 33.4),
// sampled without smoothing. A new digit rolls the window up or down by 4
// strip units every 0.03 s until it shows the digit.

#include "engine/Sprite.h"

class OZMoneyNode : public engine::Sprite {
  public:
    static constexpr const char* kStripPicture = "nubmer_gold.png";
    static constexpr float kDigitWidth = 21.5f;
    static constexpr float kDigitHeight = 33.4f;
    static constexpr float kRollStep = 4.0f;
    static constexpr float kRollInterval = 0.03f;

    /// A wheel showing 0; null when the sprite cannot be made.
    static OZMoneyNode* create();
    bool init() override;

    /// Shows digit `d` at once (no roll).
    void showDigit(int d);
    /// Rolls to digit `n` (0..9; others count as 0).
    void setNumber(int n);
    void onRollUP(float dt);
    void onRollDown(float dt);

    int getDigit() const { return _digit; }
    float getRollY() const { return _rollY; }
    float getTargetY() const { return _targetY; }
    bool isRolling() const;

  private:
    void showWindow();

    int _digit = 0;
    float _rollY = 0.0f;
    float _targetY = 0.0f;
    float _step = kRollStep;
};
