#pragma once
// The double-experience panel: it owns the remaining double-experience
// time, counts it down every game tick, keeps the player data store's copy
// up to date and shows the time as minutes and seconds. When the time runs
// out it switches double experience off and reports a negative time; the
// play scene then removes it.

#include <string>

#include "engine/LayerColor.h"

namespace engine {
class Label;
}  // namespace engine

class OZTimeDownForDoubleExp : public engine::LayerColor {
  public:
    static constexpr float kHourSeconds = 3600.0f;
    /// Panel size and title size in UI points (times the UI scale): the
    /// title at a readable size and the panel wide enough for it.
    static constexpr float kWidth = 150.0f;
    static constexpr float kHeight = 72.0f;
    static constexpr float kTitleSize = 22.0f;
    static constexpr const char* kFont = "Thonburi";
    static constexpr const char* kTitleKey = "DOUBLE_EXP";

    /// Starts from the stored remaining time (getDoubleExpTime).
    static OZTimeDownForDoubleExp* create();
    bool init() override;

    /// One more hour; stored and saved at once.
    void addTime();
    /// Counts down by dt and returns the time left. Below 0 double
    /// experience is over (multiplier 1, stored time 0) and the label keeps
    /// its last text.
    float setTime(float dt);

    /// "%d%d:%d%d" of the whole minutes (tens, units) and seconds: 3599
    /// gives "59:59", 7199 gives "119:59".
    static std::string formatTime(float remaining);

    float getRemaining() const { return _remaining; }
    engine::Label* getTimeLabel() const { return _timeLabel; }
    engine::Label* getTitleLabel() const { return _titleLabel; }

  private:
    float _remaining = 0.0f;
    engine::Label* _timeLabel = nullptr;
    engine::Label* _titleLabel = nullptr;
};
