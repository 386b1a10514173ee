#pragma once
// The prize number that pops up where a fish was caught: a sign and the
// amount in digit pictures ("prizenum.png", digits side by side, 34 × 40).

#include "engine/Layer.h"

class OZPrizeView : public engine::Layer {
  public:
    static constexpr const char* kSignPicture = "prizesign1.png";
    static constexpr const char* kDigitsPicture = "prizenum.png";
    static constexpr float kDigitWidth = 34.0f;
    static constexpr float kDigitHeight = 40.0f;
    static constexpr float kDigitStep = 36.0f;

    static OZPrizeView* create();
    bool init() override;

    /// Shows `n` (replacing what was shown); negative amounts show 0.
    void setGoldNum(int n);
    int getGoldNum() const { return _goldNum; }

  private:
    int _goldNum = 0;
};
