#include "screens/OZModalDialog.h"

OZModalDialog* OZModalDialog::create() {
    return engine::createObject<OZModalDialog>();
}

bool OZModalDialog::init() {
    if (!LayerColor::initWithColor(engine::Color4B{0, 0, 0, kDimOpacity})) return false;
    _menus.clear();
    stopTracking();
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void OZModalDialog::pushMenu(engine::Menu* menu) {
    if (!menu || _menus.contains(menu)) return;
    _menus.pushBack(menu);
}

std::vector<engine::Menu*> OZModalDialog::focusMenus() const {
    return _menus.snapshot();
}

void OZModalDialog::popMenu(engine::Menu* menu) {
    if (!menu) return;
    if (menu == _activeMenu.get()) {
        // Taken away mid-press: the menu lets go without firing.
        engine::RefPtr<engine::Menu> held = _activeMenu;
        engine::RefPtr<engine::Touch> touch = _touch;
        stopTracking();
        if (touch) held->onTouchCancelled(touch.get());
    }
    _menus.eraseObject(menu);
}

bool OZModalDialog::onTouchBegan(engine::Touch* touch) {
    if (!_tracking) {
        // A menu's item may change the list; walk a snapshot.
        for (engine::Menu* menu : _menus.snapshot()) {
            if (!menu->isRunning()) continue;
            if (menu->onTouchBegan(touch)) {
                _activeMenu = menu;
                _touch = touch;
                _tracking = true;
                break;
            }
        }
    }
    // Claimed in every case: nothing under the panel sees the touch.
    return true;
}

void OZModalDialog::onTouchMoved(engine::Touch* touch) {
    if (!isTrackedTouch(touch)) return;
    engine::RefPtr<engine::Menu> menu = _activeMenu;
    menu->onTouchMoved(touch);
}

void OZModalDialog::onTouchEnded(engine::Touch* touch) {
    if (!isTrackedTouch(touch)) return;
    engine::RefPtr<engine::Menu> menu = _activeMenu;
    // Cleared first: the item fired below may close the panel or start a
    // new touch routing.
    stopTracking();
    menu->onTouchEnded(touch);
}

void OZModalDialog::onTouchCancelled(engine::Touch* touch) {
    if (!isTrackedTouch(touch)) return;
    engine::RefPtr<engine::Menu> menu = _activeMenu;
    stopTracking();
    menu->onTouchCancelled(touch);
}

void OZModalDialog::onExit() {
    // Leaving mid-touch: the touch's later phases never arrive.
    stopTracking();
    LayerColor::onExit();
}

bool OZModalDialog::isTrackedTouch(const engine::Touch* touch) const {
    // A second finger is swallowed but never ends the first one's press.
    return _tracking && _activeMenu && _touch && touch && touch->getId() == _touch->getId();
}

void OZModalDialog::stopTracking() {
    _tracking = false;
    _activeMenu = nullptr;
    _touch = nullptr;
}
