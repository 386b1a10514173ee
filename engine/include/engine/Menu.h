#pragma once
// Menus and their items.
//
// A Menu is a design-sized layer that ignores its anchor and sits at the
// centre of the design area by default, so items are placed around (0, 0).
// It is a targeted touch handler at kMenuHandlerPriority (-128) that
// swallows the touches it claims. A touch that begins on an enabled,
// visible item is claimed and selects that item; moving off it unselects
// it, moving onto an item selects that one; lifting the finger fires the
// selected item, unless a scene change is already waiting for the next
// frame (the screen is leaving). A cancelled touch fires nothing. A touch that begins on no
// item is not claimed, so it goes on to lower-priority handlers. One touch
// is tracked at a time. Where items overlap, the one drawn on top wins.
//
// The touch methods are public so a container (a modal panel) can forward
// touches to a menu it owns.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Layer.h"

namespace engine {

class MenuItem;

inline constexpr int kMenuHandlerPriority = -128;
inline constexpr float kDefaultMenuPadding = 5.0f;

class Menu : public Layer {
  public:
    static Menu* create() { return createObject<Menu>(); }
    /// A menu holding the items (nulls are skipped).
    static Menu* createWithItems(const std::vector<MenuItem*>& items) {
        return createObject<Menu>(items);
    }
    static Menu* create(std::initializer_list<MenuItem*> items) {
        return createWithItems(std::vector<MenuItem*>(items));
    }
    bool init() override;
    bool init(const std::vector<MenuItem*>& items) { return initWithItems(items); }
    bool initWithItems(const std::vector<MenuItem*>& items);

    /// A disabled menu claims no touches.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    /// Stacks the items top to bottom around y = 0, centred on x = 0, with
    /// `padding` between neighbours (scaled sizes).
    void alignItemsVertically(float padding = kDefaultMenuPadding);
    /// Lines the items up left to right around x = 0, centred on y = 0.
    void alignItemsHorizontally(float padding = kDefaultMenuPadding);

    /// The topmost enabled, visible item under a point in design space.
    MenuItem* itemForTouch(const Touch* touch) const;
    MenuItem* getSelectedItem() const { return _selectedItem.get(); }
    bool isTracking() const { return _tracking; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    void onExit() override;

  private:
    void stopTracking();

    bool _enabled = true;
    bool _tracking = false;
    int _trackedTouchId = 0;
    RefPtr<MenuItem> _selectedItem;
};

/// A tappable node. Anchor (0.5, 0.5). The callback receives the item.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr) {
        return createObject<MenuItem>(std::move(callback));
    }
    bool init() override { return initWithCallback(nullptr); }
    bool init(Callback callback) { return initWithCallback(std::move(callback)); }
    bool initWithCallback(Callback callback);

    void setCallback(Callback callback) { _callback = std::move(callback); }
    /// Fires the callback when the item is enabled.
    virtual void activate();
    /// The finger came onto / left the item.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    /// The item's area in its parent's space (follows position, anchor and
    /// scale).
    Rect rect() const { return getBoundingBox(); }

  protected:
    Callback _callback;
    bool _enabled = true;
    bool _selected = false;
};

/// An item showing any node as its label (a text label, usually). The label
/// grows a little while selected and is dimmed while disabled.
class MenuItemLabel : public MenuItem {
  public:
    static MenuItemLabel* create(Node* label, Callback callback = nullptr) {
        return createObject<MenuItemLabel>(label, std::move(callback));
    }
    bool init(Node* label, Callback callback) { return initWithLabel(label, std::move(callback)); }
    bool initWithLabel(Node* label, Callback callback);

    Node* getLabel() const { return _label.get(); }
    /// Replaces the label; the item takes the label's content size.
    void setLabel(Node* label);
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return _disabledColor; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    static constexpr float kSelectedZoom = 1.2f;

  private:
    // Only the full init makes a usable label item; the bare one stays hidden.
    using MenuItem::init;
    RefPtr<Node> _label;
    Color3B _colorBackup = Color3B::WHITE;
    Color3B _disabledColor{126, 126, 126};
    float _scaleXBackup = 1.0f;
    float _scaleYBackup = 1.0f;
};

/// An item made of up to three nodes (pictures, usually): normal, selected
/// and disabled. It shows the selected one while the finger is on it and the
/// disabled one while disabled; a missing selected or disabled node falls
/// back to the normal one. The item takes the normal node's content size.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = nullptr) {
        return createObject<MenuItemSprite>(normal, selected, disabled, std::move(callback));
    }
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback) {
        return initWithNormalSprite(normal, selected, disabled, std::move(callback));
    }
    /// Fails (false) without a normal node.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    Node* getNormalImage() const { return _normal.get(); }
    Node* getSelectedImage() const { return _selectedImage.get(); }
    Node* getDisabledImage() const { return _disabled.get(); }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    // Only the full init makes a usable sprite item; the bare one stays hidden.
    using MenuItem::init;
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImagesVisibility();

    RefPtr<Node> _normal;
    RefPtr<Node> _selectedImage;
    RefPtr<Node> _disabled;
};

/// Cycles through a list of items. It shows the item at the selected index;
/// activating it moves to the next index (wrapping) and then fires its own
/// callback (the sub-items' callbacks are not used).
class MenuItemToggle : public MenuItem {
  public:
    static MenuItemToggle* create(Callback callback, const std::vector<MenuItem*>& items) {
        return createObject<MenuItemToggle>(std::move(callback), items);
    }
    bool init(Callback callback, const std::vector<MenuItem*>& items) {
        return initWithItems(std::move(callback), items);
    }
    /// Fails (false) with no items.
    bool initWithItems(Callback callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const RefVector<MenuItem>& getSubItems() const { return _subItems; }
    /// Out-of-range indexes are ignored.
    void setSelectedIndex(size_t index);
    size_t getSelectedIndex() const { return _selectedIndex; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    // Only the full init makes a usable toggle; the bare one stays hidden.
    using MenuItem::init;
    RefVector<MenuItem> _subItems;
    size_t _selectedIndex = 0;
    MenuItem* _shown = nullptr;
};

}  // namespace engine
