#pragma once
// The mission screen: the task list in two tabs (tasks and achievements),
// two cards per row in a vertical scroll view, a close button. The lists
// are taken once, when the view is built, from the task data model: records
// whose "isachieve" is 1 are achievements, the rest tasks, in the order of
// "tasklist".
//
// Building the view blocks play-layer touches (setNotTouchMainLayer(true))
// and every touch on it blocks them again; closing unblocks them. It closes
// on its close button, the back key and "OZEVENT_CLOSE_TASK_BOARD" (posted
// when a timed task is started from a card): it stops listening, plays the
// click sound and, with a delegate, calls its onResume.
//
// The active tab keeps its highlight while a finger presses or drags over
// it; only a tap on the other tab moves it. Main thread only.

#include "engine/Connection.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Value.h"
#include "engine/WeakRef.h"
#include "screens/OZMissionViewDelegate.h"

namespace engine {
class Menu;
class MenuItemToggle;
class ScrollView;
}  // namespace engine

class OZMissionView : public engine::Layer {
  public:
    static constexpr const char* kBackground = "task_bg.png";
    static constexpr float kRowHeight = 176.0f;

    static OZMissionView* create();
    bool init() override;

    /// Held weakly: null or gone, it is not called.
    void setDelegate(OZMissionViewDelegate* delegate) { _delegate = delegate; }
    OZMissionViewDelegate* getDelegate() const { return _delegate.get(); }

    /// Rebuilds the cards of the active tab, the first row at the top.
    void loadData();
    void leftTapCallback(engine::Ref* sender);
    void rightTapCallback(engine::Ref* sender);
    /// Close button, back key and "OZEVENT_CLOSE_TASK_BOARD".
    void resumeCallback(engine::Ref* sender);

    void keyBackClicked() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;

    bool isTasksTabActive() const { return _tasksTabActive; }
    const engine::ValueVector& getTaskList() const { return _taskList; }
    const engine::ValueVector& getAchievementList() const { return _achievementList; }
    engine::ScrollView* getScrollView() const { return _scrollView.get(); }
    engine::Node* getContainer() const { return _container.get(); }
    engine::MenuItemToggle* getLeftTab() const { return _leftTab.get(); }
    engine::MenuItemToggle* getRightTab() const { return _rightTab.get(); }
    engine::Menu* getCloseMenu() const { return _closeMenu.get(); }

  private:
    void fillLists();
    void selectTab(bool tasks);

    engine::WeakRef<OZMissionViewDelegate> _delegate;
    bool _tasksTabActive = true;
    engine::RefPtr<engine::MenuItemToggle> _leftTab;
    engine::RefPtr<engine::MenuItemToggle> _rightTab;
    engine::RefPtr<engine::Menu> _closeMenu;
    engine::RefPtr<engine::ScrollView> _scrollView;
    engine::RefPtr<engine::Node> _container;
    engine::ValueVector _taskList;
    engine::ValueVector _achievementList;
    engine::Connection _closeRequests;  // until the list is closed
};
