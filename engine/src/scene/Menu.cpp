/*
 * Turns touches into presses on menu items, and provides the items: a plain callback item, a label
 * that grows when pressed, a set of pictures by state, and a toggle that steps through sub-items.
 * A menu follows one finger from began to ended or cancelled, holding the item under it in
 * _selectedItem and calling selected() and unselected() as the finger crosses items. Lifting the
 * finger over an item calls activate(), which runs the callback. Item classes override these hooks
 * to change their look, and call the base version to keep the shared state right.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

// Menu -------------------------------------------------------------------------

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    // Mode, priority and swallowing are set before touches are enabled, so the first registration
    // already carries them.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    const Size win = Director::getInstance().getWinSize();
    setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

void Menu::alignItemsVertically(float padding) {
    const std::vector<Node*>& items = getChildren();
    // Starts one padding short because the loop adds a padding for the last item too. Three items
    // 40 high with padding 10 give -10 + 3 * 50 = 140.
    float height = -padding;
    for (const Node* item : items)
        height += item->getContentSize().height * item->getScaleY() + padding;

    float top = height * 0.5f;
    for (Node* item : items) {
        const float h = item->getContentSize().height * item->getScaleY();
        // The anchor decides where the position lies within the item. In the same example top
        // starts at 70, so items anchored at 0.5 land at 50, 0 and -50, centred on the menu's
        // origin.
        item->setPosition(Vec2(0.0f, top - h * (1.0f - item->getAnchorPoint().y)));
        top -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    const std::vector<Node*>& items = getChildren();
    float width = -padding;
    for (const Node* item : items)
        width += item->getContentSize().width * item->getScaleX() + padding;

    float left = -width * 0.5f;
    for (Node* item : items) {
        const float w = item->getContentSize().width * item->getScaleX();
        // For widths 100 and 60 with padding 20 the row is 180 wide and starts at -90; with
        // anchors at 0.5 the items land at -40 and 60.
        item->setPosition(Vec2(left + w * item->getAnchorPoint().x, 0.0f));
        left += w + padding;
    }
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    if (!touch) return nullptr;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const std::vector<Node*>& children = getChildren();
    // Last in child order is drawn on top, so it is asked first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // One finger at a time: a second press is refused while the first is tracked. A menu that is
    // hidden, itself or through an ancestor, takes no touch.
    if (_tracking || !_enabled || !_visible) return false;
    for (const Node* up = getParent(); up; up = up->getParent()) {
        if (!up->isVisible()) return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    _tracking = true;
    _trackedTouchId = touch->getId();
    _selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!_tracking || touch->getId() != _trackedTouchId) return;
    // May be null when the finger slides off the items. Tracking goes on regardless, so sliding
    // back selects again, while lifting off the items activates nothing.
    MenuItem* current = itemForTouch(touch);
    if (current == _selectedItem.get()) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (current) current->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!_tracking || touch->getId() != _trackedTouchId) return;
    // The callback may remove this menu or the item: hold both through it.
    RefPtr<Menu> self(this);
    RefPtr<MenuItem> item = _selectedItem;
    // Cleared before any item code runs, so a callback that takes the menu off the screen finds no
    // press left for onExit() to undo.
    _tracking = false;
    _selectedItem = nullptr;
    if (item) {
        item->unselected();
        // A button that already started a scene change this frame is
        // leaving with its screen: a second tap before the change is
        // applied does nothing.
        if (!Director::getInstance().isSceneChangePending()) item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!_tracking || touch->getId() != _trackedTouchId) return;
    stopTracking();
}

void Menu::stopTracking() {
    RefPtr<MenuItem> item = _selectedItem;
    _tracking = false;
    _selectedItem = nullptr;
    if (item) item->unselected();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Without this the removed item would still be activated when the finger lifts. Tracking stays
    // on, so the finger can slide to another item.
    if (child && child == _selectedItem.get()) {
        _selectedItem->unselected();
        _selectedItem = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren(bool cleanup) {
    if (_selectedItem) {
        _selectedItem->unselected();
        _selectedItem = nullptr;
    }
    Layer::removeAllChildren(cleanup);
}

void Menu::onExit() {
    // Leaving the screen mid-press: the finger's later phases never arrive.
    if (_tracking) stopTracking();
    Layer::onExit();
}

// MenuItem ---------------------------------------------------------------------

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove the item; keep it (and a copy of the callback)
    // alive until it returns.
    RefPtr<MenuItem> self(this);
    Callback callback = _callback;
    callback(this);
}

void MenuItem::selected() {
    _selected = true;
}

void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

// MenuItemLabel ----------------------------------------------------------------

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (_label) removeChild(_label.get(), true);
    _label = label;
    if (!label) {
        setContentSize(Size());
        return;
    }
    // With the anchor and position at zero, the label's lower left corner sits on the item's
    // origin and its box matches the content size set below.
    label->setAnchorPoint(Vec2(0.0f, 0.0f));
    label->setPosition(Vec2(0.0f, 0.0f));
    addChild(label);
    setContentSize(label->getContentSize());
    // Read before the disabled tint goes on, since setEnabled(true) puts this colour back.
    _colorBackup = label->getColor();
    if (!_enabled) label->setColor(_disabledColor);
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    _disabledColor = color;
    if (!_enabled && _label) _label->setColor(color);
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    // Scales are saved on the first call alone. A repeated call would save the enlarged scale as
    // the original, and the item would stay too big.
    if (!_selected) {
        _scaleXBackup = getScaleX();
        _scaleYBackup = getScaleY();
        setScaleX(_scaleXBackup * kSelectedZoom);
        setScaleY(_scaleYBackup * kSelectedZoom);
    }
    MenuItem::selected();
}

void MenuItemLabel::unselected() {
    // Does not look at _enabled, so an item disabled in mid-press still returns to its own scale.
    if (_selected) {
        setScaleX(_scaleXBackup);
        setScaleY(_scaleYBackup);
    }
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Also protects the backup: disabling twice would otherwise save the disabled colour as the
    // one to restore.
    if (_enabled == enabled) return;
    if (_label) {
        if (enabled) {
            _label->setColor(_colorBackup);
        } else {
            _colorBackup = _label->getColor();
            _label->setColor(_disabledColor);
        }
    }
    MenuItem::setEnabled(enabled);
}

// MenuItemSprite ---------------------------------------------------------------

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          Callback callback) {
    if (!normal) {
        logError("MenuItemSprite: no normal image; item not created");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Setting the same node again must stop here, or it would be removed with cleanup and then
    // added back.
    if (slot.get() == image) return;
    if (slot) removeChild(slot.get(), true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
        image->setPosition(Vec2(0.0f, 0.0f));
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normal, image);
    // The normal picture alone sets the item's size; the other pictures leave it as it is.
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabled, image);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The disabled picture comes first, then the pressed one. If the picture for the current state
    // was not given, the normal one stays up.
    Node* shown = _normal.get();
    if (!_enabled && _disabled) {
        shown = _disabled.get();
    } else if (_enabled && _selected && _selectedImage) {
        shown = _selectedImage.get();
    }
    for (Node* image : {_normal.get(), _selectedImage.get(), _disabled.get()}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// MenuItemToggle ---------------------------------------------------------------

bool MenuItemToggle::initWithItems(Callback callback, const std::vector<MenuItem*>& items) {
    if (!initWithCallback(std::move(callback))) return false;
    for (MenuItem* item : items) {
        if (item) _subItems.pushBack(item);
    }
    if (_subItems.empty()) {
        logError("MenuItemToggle: no items; toggle not created");
        return false;
    }
    // Out of range on purpose: index 0 cannot then pass for the current choice, and
    // getSelectedItem() would return null.
    _selectedIndex = static_cast<size_t>(-1);
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    _subItems.pushBack(item);
    // Only a toggle that shows nothing yet switches to the new item; otherwise the current choice
    // stays.
    if (!_shown) setSelectedIndex(_subItems.size() - 1);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return _selectedIndex < _subItems.size() ? _subItems[_selectedIndex] : nullptr;
}

void MenuItemToggle::setSelectedIndex(size_t index) {
    if (index >= _subItems.size() || (index == _selectedIndex && _shown)) return;
    // The pressed look moves with the choice: the old item is unselected before it goes, and the
    // new one is selected once it is in place.
    const bool wasSelected = _shown && _shown->isSelected();
    if (_shown) {
        if (wasSelected) _shown->unselected();
        // No cleanup, because the item stays in _subItems and can be shown again.
        removeChild(_shown, false);
    }
    _selectedIndex = index;
    MenuItem* item = _subItems[index];
    _shown = item;
    const Size size = item->getContentSize();
    setContentSize(size);
    // The shown item keeps its own anchor; centre it in the toggle.
    item->setPosition(
        Vec2(size.width * item->getAnchorPoint().x, size.height * item->getAnchorPoint().y));
    addChild(item);
    if (wasSelected) item->selected();
}

void MenuItemToggle::activate() {
    if (!_enabled) return;
    // Steps on before the callback runs, so the callback reads the new choice. The index wraps:
    // with three items, 2 is followed by 0.
    setSelectedIndex((_selectedIndex + 1) % _subItems.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (_shown) _shown->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (_shown) _shown->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Includes the sub-items not on show, so each already has the right state when its turn comes.
    for (MenuItem* item : _subItems) item->setEnabled(enabled);
}

}  // namespace engine
