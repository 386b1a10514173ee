#pragma once
// The play scene's menu button with its drop-down of three buttons (tasks,
// settings, store). The drop-down is built on the first tap of the menu
// button and added to the view's parent (the play scene) at z-order 99; it
// slides between its open place above the bottom edge and its closed place
// below the screen. Taps on its buttons close it at once and are reported
// to the delegate. Main thread only.

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/WeakRef.h"

namespace engine {
class Menu;
class MenuItem;
}  // namespace engine

/// Taps on the drop-down's buttons. The defaults do nothing.
class OZTopBarViewDelegate {
  public:
    virtual ~OZTopBarViewDelegate() = default;
    virtual void onTask() {}
    virtual void onPause() {}
    virtual void onShopping() {}
};

class OZTopBarView : public engine::Layer {
  public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr int kDropDownZOrder = 99;
    static constexpr int kSlideActionTag = 4201;
    static constexpr float kItemPadding = 40.0f;
    static constexpr float kClosedY = -200.0f;

    static OZTopBarView* create();
    bool init() override;
    ~OZTopBarView() override;

    /// Held weakly: a gone delegate counts as none; null drops the taps.
    void setDelegate(OZTopBarViewDelegate* delegate) { _delegate = delegate; }
    OZTopBarViewDelegate* getDelegate() const { return _delegate.get(); }

    /// The menu button: builds the drop-down on first use, then slides it
    /// open or closed.
    void showCallback(engine::Ref* sender);
    /// Drop-down buttons: ignored while closed.
    void taskCallback(engine::Ref* sender);
    void pauseCallback(engine::Ref* sender);
    void shopCallback(engine::Ref* sender);
    /// Slides an open drop-down closed (nothing when closed).
    void hideMenu();
    /// Closes an open drop-down at once (nothing when closed).
    void hideMenuNoAnimation();

    bool isOpen() const { return _open; }
    /// Null until the menu button was first tapped.
    engine::Layer* getDropDown() const { return _dropDown.get(); }
    engine::MenuItem* getMenuButton() const { return _menuButton; }
    /// The drop-down's buttons in order task, settings, store (null before
    /// it is built).
    engine::MenuItem* getDropDownItem(int index) const;
    /// 4 × the height of the "btn_camera.png" frame (0 before the build).
    float getOpenHeight() const { return _openHeight; }
    /// Where the drop-down rests when open and when closed.
    engine::Vec2 openPosition() const;
    engine::Vec2 closedPosition() const;

  private:
    void buildDropDown();
    void slideTo(const engine::Vec2& target);
    // Shared by the three buttons: close at once and click; returns whom to
    // report to (null when closed or without a delegate).
    OZTopBarViewDelegate* takeButtonTap();

    engine::WeakRef<OZTopBarViewDelegate> _delegate;
    bool _open = false;
    engine::RefPtr<engine::Layer> _dropDown;
    engine::MenuItem* _menuButton = nullptr;
    engine::MenuItem* _items[3] = {nullptr, nullptr, nullptr};
    float _openHeight = 0.0f;
};
