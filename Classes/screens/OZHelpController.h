#pragma once
// The help pager: a layer that lays its pages side by side, one window
// width apart, and moves them a page at a time with a bounce, by swipe or
// by the arrow buttons. Pages are counted from 1. While the pages rest only
// the current one is visible.
//
// Set-up is init() then initWIthLayerAndOffset(pages, offset). From then on
// it is a targeted, swallowing touch handler at priority 0 while it runs;
// the arrow menus, at the menu priority, take the touches on their buttons.
// A swipe turns the page when it is longer than kSwipeDistance points.

#include <vector>

#include "engine/Layer.h"
#include "engine/Ref.h"

namespace engine {
class Menu;
}

class OZHelpController : public engine::Layer {
  public:
    static constexpr int kSwipeDistance = 100;
    static constexpr float kMoveSeconds = 0.3f;
    static constexpr int kMoveActionTag = 5701;

    static OZHelpController* create();

    /// Takes the pages (in order) with a page width of the window width
    /// minus `offset`, and builds the frame and the arrows.
    virtual void initWIthLayerAndOffset(const std::vector<engine::Layer*>& pages, float offset);
    virtual void onPageMoved() {}
    /// Shows page p (arrows unchanged).
    virtual void moveToPage(int page);
    virtual void moveToNextPage();
    virtual void moveToPreviousPage();
    bool init() override;
    virtual int getCurrentScreen() const { return _currentScreen; }

    void forwardLeft(engine::Ref* sender);
    void forwardRight(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    bool takesScrolls() const override { return true; }

    engine::Layer* getContentLayer() const { return _content.get(); }
    engine::Menu* getLeftMenu() const { return _leftMenu.get(); }
    engine::Menu* getRightMenu() const { return _rightMenu.get(); }
    int getPageWidth() const { return _pageWidth; }
    int getPageCount() const { return _pageCount; }

  private:
    void moveContentTo(float x);
    void showOnlyCurrentPage();

    engine::RefPtr<engine::Layer> _content;
    engine::RefPtr<engine::Menu> _leftMenu;
    engine::RefPtr<engine::Menu> _rightMenu;
    int _pageWidth = 0;
    int _pageCount = 0;
    int _currentScreen = 1;
    int _startX = 0;
};
