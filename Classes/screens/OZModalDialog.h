#pragma once
// A dimmed full-window layer that takes every touch first and hands it only
// to the menus its panel registered with pushMenu, so nothing underneath
// (the play scene, its top bar) reacts while the panel is open. It is the
// base of every dialog over the play scene: the settings panel, the store,
// the rate and update popups and the confirmation alert. Of two open
// dialogs, the one drawn on top takes the touches (equal priorities go to
// the topmost handler).
//
// It is a targeted, swallowing touch handler at kTouchPriority (ahead of
// every menu) while it is in the running scene. A touch that begins is
// offered to the registered menus in registration order; the first menu
// that claims it gets its moves and its end or cancellation. A touch no
// menu claims is swallowed and forgotten, and so is any other finger that
// comes down while a menu holds a touch. Registered menus that are not in
// the running scene (removed without popMenu) are skipped.
//
// A panel still adds its menus to itself for drawing; pushMenu only makes
// them operable. Main thread only.

#include <cstdint>

#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuFocus.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

class OZModalDialog : public engine::LayerColor, public engine::FocusScope {
  public:
    /// One ahead of the menus (engine::kMenuHandlerPriority, -128).
    static constexpr int kTouchPriority = engine::kMenuHandlerPriority - 1;
    static constexpr uint8_t kDimOpacity = 125;

    static OZModalDialog* create();

    /// Black at kDimOpacity over the window; no menus yet.
    bool init() override;

    /// Appends a menu to the touch list (null and repeats are ignored).
    void pushMenu(engine::Menu* menu);
    /// Removes a menu from the touch list (null is ignored). Removing the
    /// menu that holds the current touch also ends the touch for it.
    void popMenu(engine::Menu* menu);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onExit() override;

    const engine::RefVector<engine::Menu>& getMenus() const { return _menus; }
    /// Keyboard focus stays on the registered menus while the panel is up.
    std::vector<engine::Menu*> focusMenus() const override;
    bool isTracking() const { return _tracking; }
    engine::Menu* getActiveMenu() const { return _activeMenu.get(); }

  private:
    bool isTrackedTouch(const engine::Touch* touch) const;
    void stopTracking();

    engine::RefVector<engine::Menu> _menus;
    bool _tracking = false;
    // Held while it has the touch, so a menu removed by its own item cannot
    // vanish under the forwarded call.
    engine::RefPtr<engine::Menu> _activeMenu;
    engine::RefPtr<engine::Touch> _touch;
};
