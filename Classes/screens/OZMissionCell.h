#pragma once
// One card of the mission screen: the task's icon, its name, its goal, its
// progress ("done/target" over its conditions) and its reward and, by tab and
// state, a completion mark, a start button for an open timed task, or a
// lock over an achievement not yet earned.
//
// The start button posts "OZEVENT_OPEN_TIMING_TASK_IN_BOARD" {"tid"} (the
// timed-task manager starts the task), takes itself away and posts
// "OZEVENT_CLOSE_TASK_BOARD", which closes the screen. It only answers
// touches inside the visible part of the scroll view it lies in, so a
// card scrolled out of sight cannot be started.

#include <string>

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Value.h"

namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine

class OZMissionCell : public engine::Layer {
  public:
    static constexpr const char* kBackground = "task_ItemBg.png";
    static constexpr const char* kIconRing = "task_IconRing.png";
    static constexpr const char* kDefaultIcon = "Archivelogo.png";
    static constexpr const char* kDoneMark = "right.png";
    static constexpr const char* kLock = "ArchiveLock.png";
    static constexpr const char* kStartButton = "Ac.png";
    static constexpr const char* kStartButtonPressed = "AcP.png";
    /// "taskicon" / "taskname" holding this means "none".
    static constexpr const char* kNoneText = "\"\"";

    /// An empty card.
    static OZMissionCell* create();
    bool init() override;

    /// Fills the card from a task record ({"tid", "tstate", "taskcfg":
    /// {"taskbasecfg": row, "conditioncfg": rows}}); taskTab is true on the
    /// tasks tab. Progress is read from the task data's "conditions".
    void setData(const engine::ValueMap& record, bool taskTab);

    /// A task's progress summed over its conditions: each counts up to its
    /// "maxvalue", a finished one as its whole target, a done task as done.
    struct Progress {
        int done = 0;
        int target = 0;
    };
    static Progress taskProgress(const engine::ValueMap& record,
                                 const engine::ValueMap* conditionStates);
    /// The start button.
    void doCallback(engine::Ref* sender);

    /// "tstate" as the card reads it: any text but "0", "false" or "".
    static bool isDone(const std::string& tstate);

    const std::string& getTaskId() const { return _taskId; }
    engine::Sprite* getIcon() const { return _icon.get(); }
    engine::Label* getTextLabel() const { return _label.get(); }
    /// The task's goal ("tasktip"); empty when the name line already shows it.
    engine::Label* getGoalLabel() const { return _goalLabel.get(); }
    /// "TASK_PROGRESS", when the task has a counted goal.
    engine::Label* getProgressLabel() const { return _progressLabel.get(); }
    /// "TASK_REWARD", the task's award gold.
    engine::Label* getRewardLabel() const { return _rewardLabel.get(); }
    /// Null unless the card shows a start button.
    engine::Menu* getStartMenu() const { return _startMenu.get(); }
    /// Null unless the card shows the completion mark.
    engine::Sprite* getDoneMark() const { return _doneMark.get(); }
    /// Null unless the card shows the lock.
    engine::Sprite* getLock() const { return _lock.get(); }
    /// The card's width and height (its background picture's).
    float getCardWidth() const { return _cardWidth; }
    float getCardHeight() const { return _cardHeight; }

  private:
    void clearState();
    void showIcon(const std::string& icon);
    void showTexts(const engine::ValueMap& record);

    std::string _taskId;
    engine::RefPtr<engine::Sprite> _icon;
    engine::RefPtr<engine::Label> _label;
    engine::RefPtr<engine::Label> _goalLabel;
    engine::RefPtr<engine::Label> _progressLabel;
    engine::RefPtr<engine::Label> _rewardLabel;
    engine::RefPtr<engine::Menu> _startMenu;
    engine::RefPtr<engine::Sprite> _doneMark;
    engine::RefPtr<engine::Sprite> _lock;
    float _cardWidth = 0.0f;
    float _cardHeight = 0.0f;
};
