/*
 * Keeps one menu item focused, moves that focus in reading order or by direction, and presses the
 * item by sending a touch at its centre. Each query walks the running scene afresh and gathers the
 * items that can be used now, so hidden, disabled or departed ones drop out without any notice
 * from the menus. Between calls only the focused item and its frame are kept. The frame is the
 * Director's overlay and reads the item's place on each visit, so moving items need no update
 * here.
 */
#include "engine/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/TouchDispatcher.h"

namespace engine {

namespace {

constexpr float kFrameWidth = 3.0f;
// A cold white that stands out on the game's warm, gold-edged panels.
constexpr Color4B kFrameColor{120, 255, 255, 255};

Vec2 centreOf(const Rect& rect) {
    return Vec2(rect.origin.x + rect.size.width / 2.0f, rect.origin.y + rect.size.height / 2.0f);
}

bool shownWithAncestors(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool onWindow(const Vec2& point) {
    const Size win = Director::getInstance().getWinSize();
    return point.x >= 0 && point.y >= 0 && point.x <= win.width && point.y <= win.height;
}

Rect viewRect(const ScrollView* scroll) {
    return scroll->getNodeToWorldTransform().apply(
        Rect(0, 0, scroll->getViewSize().width, scroll->getViewSize().height));
}

// Whether the item can be seen or, inside a list the user can drag, be
// brought into view: its centre on the window and inside every fixed
// clipping view (for a draggable list, the list's own view counts).
bool reachable(const MenuItem* item) {
    Vec2 centre = centreOf(MenuFocus::worldRect(item));
    for (const Node* up = item->getParent(); up; up = up->getParent()) {
        const auto* scroll = dynamic_cast<const ScrollView*>(up);
        if (!scroll || !scroll->isClippingToBounds()) continue;
        const Rect view = viewRect(scroll);
        // From a draggable list outwards, the centre of the list's view stands in for the item's,
        // as the item can be dragged there. Outer fixed views and the window are then tested with
        // that point.
        if (scroll->isTouchEnabled()) {
            centre = centreOf(view);
        } else if (!view.containsPoint(centre)) {
            return false;
        }
    }
    return onWindow(centre);
}

void collectItems(Menu* menu, std::vector<MenuItem*>& out) {
    if (!menu->isRunning() || !menu->isEnabled() || !shownWithAncestors(menu)) return;
    for (Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isEnabled() && item->isVisible() && reachable(item)) out.push_back(item);
    }
}

// Menus and the topmost focus scope, in drawing order.
void walk(Node* node, std::vector<Menu*>& menus, FocusScope*& scope) {
    // Skips the whole subtree, so neither menus nor scopes under a hidden node count.
    if (!node->isVisible()) return;
    // Each later match replaces the earlier one, so the last scope visited is the one that
    // remains.
    if (auto* found = dynamic_cast<FocusScope*>(node)) scope = found;
    if (auto* menu = dynamic_cast<Menu*>(node)) menus.push_back(menu);
    for (Node* child : node->getChildren()) walk(child, menus, scope);
}

void sortReadingOrder(std::vector<MenuItem*>& items) {
    std::stable_sort(items.begin(), items.end(), [](const MenuItem* a, const MenuItem* b) {
        const Vec2 pa = centreOf(MenuFocus::worldRect(a));
        const Vec2 pb = centreOf(MenuFocus::worldRect(b));
        // Rows a few points apart still read as one row.
        if (std::fabs(pa.y - pb.y) > 4.0f) return pa.y > pb.y;
        return pa.x < pb.x;
    });
}

// Brings an item inside a draggable list into the list's view.
void scrollIntoView(MenuItem* item) {
    // Goes on past the first list: with nested lists the inner one is moved first, and the item's
    // box is worked out again for the outer one.
    for (Node* up = item->getParent(); up; up = up->getParent()) {
        auto* scroll = dynamic_cast<ScrollView*>(up);
        if (!scroll || !scroll->isTouchEnabled()) continue;
        // The item's box in the list's own space, where the view runs from 0 to its size on both
        // axes.
        const Rect local =
            item->getNodeToWorldTransform()
                .concat(scroll->getWorldToNodeTransform())
                .apply(Rect(0, 0, item->getContentSize().width, item->getContentSize().height));
        const Size view = scroll->getViewSize();
        Vec2 offset = scroll->getContentOffset();
        // The offset moves by just the part that sticks out. At y -30 the content goes up by 30;
        // an item at 280, 50 high, in a view of 300 brings it down by 30.
        if (local.origin.y < 0) offset.y -= local.origin.y;
        if (local.origin.y + local.size.height > view.height) {
            offset.y -= local.origin.y + local.size.height - view.height;
        }
        if (local.origin.x < 0) offset.x -= local.origin.x;
        if (local.origin.x + local.size.width > view.width) {
            offset.x -= local.origin.x + local.size.width - view.width;
        }
        const Vec2 low = scroll->minContainerOffset();
        const Vec2 high = scroll->maxContainerOffset();
        // std::clamp needs its lower bound first, so the two limits are put in order before use.
        offset.x = std::clamp(offset.x, std::min(low.x, high.x), std::max(low.x, high.x));
        offset.y = std::clamp(offset.y, std::min(low.y, high.y), std::max(low.y, high.y));
        // An animation still running could move the content away again. The new offset is set
        // without one, so the item's position is final when activate() reads it.
        scroll->stopAnimatedContentOffset();
        scroll->setContentOffset(offset, false);
    }
}

// Four thin bars around the focused item, placed when drawn so they follow
// the item wherever it moves.
class FocusFrame : public Node {
  public:
    static FocusFrame* create() { return createObject<FocusFrame>(); }

    bool init() override {
        if (!Node::init()) return false;
        for (auto& bar : _bars) {
            // The 1 by 1 size is a placeholder; visit() sizes the bars before they are drawn.
            bar = LayerColor::create(kFrameColor, 1, 1);
            if (!bar) return false;
            addChild(bar);
        }
        return true;
    }

    void setTarget(MenuItem* item) { _target = item; }

    void visit(const DrawContext& parent) override {
        // A target that left the screen (scene replaced, panel closed) or
        // was hidden shows no frame.
        if (!_target || !_target->isRunning() || !shownWithAncestors(_target.get())) return;
        const Rect r = MenuFocus::worldRect(_target.get());
        const float w = kFrameWidth;
        // The frame lies just outside the item. For an item at (100, 50) sized 80 by 40 it starts
        // at (97, 47) and measures 86 by 46, so the upper bar begins at y 90, the item's top edge.
        const float x = r.origin.x - w;
        const float y = r.origin.y - w;
        const float wide = r.size.width + 2 * w;
        const float high = r.size.height + 2 * w;
        place(_bars[0], x, y, wide, w);
        place(_bars[1], x, y + high - w, wide, w);
        place(_bars[2], x, y, w, high);
        place(_bars[3], x + wide - w, y, w, high);
        // Comes last, so the bars are drawn where they have just been placed.
        Node::visit(parent);
    }

  private:
    static void place(LayerColor* bar, float x, float y, float width, float height) {
        bar->setPosition(x, y);
        bar->changeWidthAndHeight(width, height);
    }

    // Holds a reference, so the target can be asked whether it is running even after its menu has
    // let it go.
    RefPtr<MenuItem> _target;
    LayerColor* _bars[4] = {};
};

}  // namespace

MenuFocus::MenuFocus() = default;

MenuFocus::~MenuFocus() {
    clear();
}

Rect MenuFocus::worldRect(const Node* node) {
    const Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

std::vector<MenuItem*> MenuFocus::focusableItems() {
    std::vector<MenuItem*> items;
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return items;
    std::vector<Menu*> menus;
    FocusScope* scope = nullptr;
    walk(scene, menus, scope);
    // A scope replaces the menus found by the walk, which keeps the focus inside it. Its list may
    // hold null entries, hence the check below.
    if (scope) menus = scope->focusMenus();
    for (Menu* menu : menus) {
        if (menu) collectItems(menu, items);
    }
    sortReadingOrder(items);
    return items;
}

MenuItem* MenuFocus::focused() {
    if (!_item) return nullptr;
    const std::vector<MenuItem*> items = focusableItems();
    // An item that has dropped out of the list is forgotten here, so the caller gets null instead
    // of a stale item.
    if (std::find(items.begin(), items.end(), _item.get()) == items.end()) clear();
    return _item.get();
}

bool MenuFocus::move(FocusDirection direction) {
    const std::vector<MenuItem*> items = focusableItems();
    if (items.empty()) {
        clear();
        return false;
    }
    auto current = std::find(items.begin(), items.end(), _item.get());
    // With no usable focus, any direction starts at the first item in reading order.
    if (!_item || current == items.end()) {
        focus(items.front());
        return true;
    }
    if (direction == FocusDirection::Next) {
        ++current;
        // Next and Previous wrap round at the ends; the four directions do not.
        focus(current == items.end() ? items.front() : *current);
        return true;
    }
    if (direction == FocusDirection::Previous) {
        focus(current == items.begin() ? items.back() : *(current - 1));
        return true;
    }
    const Vec2 from = centreOf(worldRect(_item.get()));
    MenuItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (MenuItem* item : items) {
        if (item == _item.get()) continue;
        const Vec2 d = centreOf(worldRect(item)) - from;
        float along = 0.0f;
        float across = 0.0f;
        switch (direction) {
            case FocusDirection::Up:
                along = d.y;
                across = d.x;
                break;
            case FocusDirection::Down:
                along = -d.y;
                across = d.x;
                break;
            case FocusDirection::Right:
                along = d.x;
                across = d.y;
                break;
            case FocusDirection::Left:
                along = -d.x;
                across = d.y;
                break;
            case FocusDirection::Next:
            case FocusDirection::Previous:
                break;
        }
        // Drops items that are behind, or level with the current one along the chosen direction.
        if (along < 1.0f) continue;
        // Straight ahead beats a nearer item off to the side.
        const float score = along + 2.0f * std::fabs(across);
        // An item 100 ahead in a straight line scores 100 and beats one 60 ahead and 30 aside,
        // which scores 120. On a tie the one earlier in reading order stays.
        if (score < bestScore) {
            bestScore = score;
            best = item;
        }
    }
    // Nothing lies that way: the focus stays where it is.
    if (!best) return false;
    focus(best);
    return true;
}

bool MenuFocus::activate() {
    MenuItem* item = focused();
    if (!item) return false;
    // The press can run a callback that removes the item, so a reference is held until both phases
    // are sent.
    const RefPtr<MenuItem> keep(item);
    Director& director = Director::getInstance();
    const Vec2 point = director.convertDesignToWindow(centreOf(worldRect(item)));
    TouchDispatcher* touches = director.getTouchDispatcher();
    // Both phases go through the dispatcher, so the menu's own checks and pressed look apply as
    // for a finger. The result true means the touch was sent, not that a callback ran.
    touches->touchesBegan({TouchPoint{kTouchId, point}});
    touches->touchesEnded({TouchPoint{kTouchId, point}});
    return true;
}

void MenuFocus::clear() {
    _item = nullptr;
    showFrame(false);
}

void MenuFocus::focus(MenuItem* item) {
    _item = item;
    scrollIntoView(item);
    showFrame(true);
}

void MenuFocus::showFrame(bool shown) {
    Director& director = Director::getInstance();
    if (!shown) {
        // Takes the overlay down only if it is still this frame; one set by other code since then
        // stays.
        if (_frame && director.getOverlay() == _frame.get()) director.setOverlay(nullptr);
        return;
    }
    if (!_frame) _frame = FocusFrame::create();
    if (!_frame) return;
    // The cast holds because _frame is filled just above, with a FocusFrame, and the same frame is
    // reused for later items.
    static_cast<FocusFrame*>(_frame.get())->setTarget(_item.get());
    director.setOverlay(_frame.get());
}

}  // namespace engine
