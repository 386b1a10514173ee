#pragma once
// The player's level in the play scene's top left corner: the level as
// digit pictures, the level's title and an experience bar that fills
// towards the next level. Digits and title are rebuilt only when the level
// changes; the bar animates to the new share on every setProgress.

#include "engine/Layer.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine

class OZLevelView : public engine::Layer {
  public:
    static constexpr const char* kBackgroundFrame = "level_bg.png";
    static constexpr const char* kBarFrame = "progressBar.png";
    static constexpr const char* kTitleFont = "Bold";
    static constexpr float kTitleFontSize = 26.0f;
    /// The title is centred 30 units right of the view's centre and must
    /// end before the level badge, whose right edge is 84 units left of it:
    /// a wider title is set in a smaller size (all times s).
    static constexpr float kTitleMaxWidth = 2 * (30.0f + 84.0f);
    /// The title's centre x, and its gap above the experience bar (× s).
    static constexpr float kTitleX = 30.0f;
    static constexpr float kTitleGap = 1.0f;
    /// A tall title shrinks to fit above the bar, never below this share.
    static constexpr float kTitleSmallestShare = 0.7f;
    static constexpr float kBarSeconds = 0.5f;
    /// Tag of the bar's fill animation, so a new fill replaces a running one.
    static constexpr int kBarActionTag = 4101;

    static OZLevelView* create();
    bool init() override;

    /// Redraws digits and title when the stored level differs from the one
    /// shown.
    void setLevel();
    /// setLevel(), then fills the bar to experience ÷ the level's threshold
    /// over 0.5 s; a share below the bar's current one (a level-up) empties
    /// the bar first.
    void setProgress();

    /// "000<digit>.png".
    static const char* digitFrameName(int digit);

    int getShownLevel() const { return _shownLevel; }
    engine::Layer* getDigitsLayer() const { return _digits; }
    engine::ProgressTimer* getExpBar() const { return _expBar; }
    engine::Label* getTitleLabel() const { return _titleLabel; }

  private:
    /// Puts the title above the experience bar, inside the plate.
    void placeTitle();

    float _plateTop = 0.0f;
    int _shownLevel = 0;
    engine::Layer* _digits = nullptr;
    engine::ProgressTimer* _expBar = nullptr;
    engine::Label* _titleLabel = nullptr;
};
