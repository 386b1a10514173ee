#pragma once
// The fishery selection: a pager of the four fisheries, each with its Go
// button (open or locked), paging arrows and a Back button.
//
// The view drags the pager itself: it is a targeted, non-swallowing touch
// handler at priority 1 while it runs (the buttons' menus, at the menu
// priority, take the touches that land on them). Releasing snaps to a page;
// the arrows move one page. The page offset index is 0, -1, -2 or -3
// (fishery 1 to 4) and the pager rests at (index x page width, 0).

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/ScrollView.h"
#include "engine/WeakRef.h"
#include "screens/OZSeeChooseViewDelegate.h"

namespace engine {
class Menu;
class MenuItem;
}  // namespace engine

class OZSeeChooseView : public engine::Layer, public engine::ScrollViewDelegate {
  public:
    static constexpr int kPageCount = 4;
    static constexpr int kOpenTagBase = 3000;
    static constexpr int kLockedTagBase = 6000;
    static constexpr int kTouchPriority = 1;
    static constexpr float kArrowSeconds = 0.1f;
    /// Content points per second of a snap.
    static constexpr float kSnapSpeed = 800.0f;

    static OZSeeChooseView* create();
    bool init() override;

    /// Held weakly: a gone delegate counts as none; without one, Back and Go
    /// do nothing (not even the sound).
    void setDelegate(OZSeeChooseViewDelegate* delegate) { _delegate = delegate; }
    OZSeeChooseViewDelegate* getDelegate() const { return _delegate.get(); }

    void onBackCallback(engine::Ref* sender);
    /// Enters an open fishery, opens a locked one the player's level
    /// allows, or explains the lock with a top notice.
    void onGoCallBack(engine::Ref* sender);
    /// One page back (towards fishery 1).
    void fawordLeft(engine::Ref* sender);
    /// One page on (towards fishery 4).
    void fawordRight(engine::Ref* sender);
    /// Snaps the pager to the page its content is nearest to by the
    /// half-page rule (exactly half goes back to the lower page).
    void adjustScrollView();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    bool takesScrolls() const override { return true; }

    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    engine::ScrollView* getScrollView() const { return _scrollView.get(); }
    engine::Menu* getLeftMenu() const { return _leftMenu.get(); }
    engine::Menu* getRightMenu() const { return _rightMenu.get(); }
    engine::MenuItem* getBackItem() const { return _backItem; }
    /// The Go button of fishery n (1..4) as it is now, or null.
    engine::MenuItem* getGoItem(int n) const;
    float getPageWidth() const { return _pageWidth; }
    int getPageIndex() const { return _pageIndex; }

  private:
    engine::Menu* addGoButton(engine::Node* content, int n);
    engine::MenuItem* makeGoItem(int n, bool open);
    void setPageIndex(int index);
    void updateArrows();

    engine::WeakRef<OZSeeChooseViewDelegate> _delegate;
    engine::RefPtr<engine::ScrollView> _scrollView;
    engine::RefPtr<engine::Menu> _leftMenu;
    engine::RefPtr<engine::Menu> _rightMenu;
    engine::Menu* _goMenus[kPageCount] = {};  // children of the pager's content
    engine::MenuItem* _backItem = nullptr;    // child of the Back menu
    float _pageWidth = 0.0f;
    float _lastTouchX = 0.0f;
    // Whether the current touch has dragged the pager. A touch that did not
    // leaves it alone: snapping would cut short a page move the arrows
    // started, losing taps that come faster than the move.
    bool _dragged = false;
    int _pageIndex = 0;
    float _scale = 1.0f;
};
