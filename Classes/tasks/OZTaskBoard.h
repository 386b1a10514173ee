#pragma once
// The timed-task board in the corner of the play scene: the task's tip as
// title, the time left as "mm:ss", its icon and, for fish-kind goals, the
// count so far as "n/goal". The play scene creates it on
// "OZEVENT_BEGIN_TIMING_TASK", calls setTime(dt) every frame and removes it
// when that turns negative or on "OZEVENT_STOP_TIMING_TASK" (after
// removeEvent()). Counts are taken only from
// "OZEVENT_TIMING_TASK_CATCH_AOID" events of the task shown.

#include <string>

#include "engine/Connection.h"
#include "engine/Layer.h"
#include "engine/Value.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class OZTaskBoard : public engine::Layer {
  public:
    static constexpr const char* kBackground = "task_board.png";
    static constexpr const char* kFont = "Thonburi";

    static OZTaskBoard* create();
    bool init() override;

    /// Shows a timed-task list entry and starts listening for its counts.
    void setData(const engine::ValueMap& entry);
    /// Counts down by dt; shows the time left while it is not negative.
    /// Returns the time left.
    float setTime(float dt);
    /// Handler of "OZEVENT_TIMING_TASK_CATCH_AOID".
    void setCurNum(engine::Ref* record);
    /// Shows "count/goal" unless the count exceeds the goal.
    void setFinishNumber(int count);
    /// Stops listening for counts (it also stops when the board goes).
    void removeEvent();

    /// The "%d%d:%d%d" text of a time left in seconds.
    static std::string formatTime(float seconds);

    engine::Label* getTimeLabel() const { return _timeLabel; }
    engine::Label* getProgressLabel() const { return _progressLabel; }
    engine::Label* getTitleLabel() const { return _titleLabel; }
    engine::Sprite* getIcon() const { return _icon; }
    engine::Sprite* getBackground() const { return _background; }
    float getTimeLeft() const { return _timeLeft; }
    int getGoal() const { return _goal; }
    int getTarget() const { return _target; }

  private:
    engine::Sprite* _background = nullptr;
    engine::Label* _timeLabel = nullptr;
    engine::Sprite* _icon = nullptr;
    engine::Label* _progressLabel = nullptr;
    engine::Label* _titleLabel = nullptr;
    float _timeLeft = 0.0f;
    int _goal = 0;
    int _target = 0;
    int _taskId = -1;
    float _scale = 1.0f;
    engine::Connection _counts;
};
