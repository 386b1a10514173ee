#pragma once
// Keyboard and gamepad focus over the menus of the running scene: a
// visible frame around one menu item, moved by direction, and pressed by a
// tap at the item's centre through the touch dispatcher, so a focused press
// takes exactly the path a finger would (modal panels, swallowing, the
// item's own callback).
//
// Focusable items: enabled, visible (with every ancestor) items of running,
// enabled, visible menus whose centre lies on the window. An item clipped
// away by a scroll view counts only when the user can drag that view
// (touch enabled); focusing it scrolls it into view. When the running scene
// holds a FocusScope (a modal panel), only the items of the menus the
// topmost scope names count.
//
// The frame is drawn as the director's overlay, above the scene, each frame
// where the focused item is then. Main thread only.

#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Menu;
class MenuItem;
class Node;

/// A node that takes every touch while it is up and hands them only to
/// some menus (a modal panel). Focus stays inside the topmost one.
class FocusScope {
  public:
    virtual ~FocusScope() = default;
    virtual std::vector<Menu*> focusMenus() const = 0;
};

enum class FocusDirection { Up, Down, Left, Right, Next, Previous };

class MenuFocus {
  public:
    /// The touch id focused presses use; shells keep their own ids below it.
    static constexpr int kTouchId = 9000;

    MenuFocus();
    ~MenuFocus();
    MenuFocus(const MenuFocus&) = delete;
    MenuFocus& operator=(const MenuFocus&) = delete;

    /// Every focusable item of the running scene, in reading order (top to
    /// bottom, then left to right, by centre).
    static std::vector<MenuItem*> focusableItems();
    /// An item's rectangle in design (world) space.
    static Rect worldRect(const Node* node);

    /// Moves the focus to the nearest focusable item in the direction (Next,
    /// Previous: the neighbour in reading order, wrapping). With no focus yet
    /// any direction focuses the first item. False when nothing is
    /// focusable, or nothing lies that way (the focus then stays).
    bool move(FocusDirection direction);
    /// Presses the focused item (began and ended at its centre, no frame in
    /// between). False when nothing is focused.
    bool activate();
    /// The focused item while it is still focusable, else null (and the
    /// focus is dropped).
    MenuItem* focused();
    bool hasFocus() { return focused() != nullptr; }
    void clear();

  private:
    void focus(MenuItem* item);
    void showFrame(bool shown);

    RefPtr<MenuItem> _item;
    RefPtr<Node> _frame;
};

}  // namespace engine
