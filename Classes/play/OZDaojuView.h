#pragma once
// The magic item bar of the play scene: one button per item kind (lightning,
// magic net, ice) with the number owned drawn in digit pictures at its top
// right corner. The player drags a button onto the sea and lets go to use
// one item; the release goes to the delegate (the controller).
//
// One drag at a time: the finger that starts on an owned item ends it, and
// other fingers meanwhile are left to the play scene.
//
// While a drag runs the play scene's touches are blocked, so the drag does
// not also fire the cannon. A release over the bar, or a cancelled touch,
// uses nothing and unblocks them (a cancelled touch that was no drag leaves
// a block set by others alone); a release on the sea leaves them blocked
// until the item's first catch has been handled by the play scene.
// Main thread only.

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "engine/Layer.h"
#include "engine/Types.h"
#include "engine/WeakRef.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

/// What the item bar reports. The default does nothing.
class OZDaojuViewDelegate {
  public:
    virtual ~OZDaojuViewDelegate() = default;
    /// An item of `type` was let go at `point` (window coordinates).
    virtual void releaseMagic(MagicType type, const engine::Vec2& point) {}
};

class OZDaojuView : public engine::Layer {
  public:
    static constexpr float kButtonSpacing = 85.0f;
    /// The count sits this far inside the button's top right corner.
    static constexpr float kCountInset = 7.0f;
    /// Unscaled step between the digits of a count.
    static constexpr float kCountDigitStep = 14.4f;
    static constexpr float kCountDigitScale = 0.8f;
    static constexpr const char* kRingFrame = "magic_ring.png";

    static OZDaojuView* create();
    bool init() override;

    /// Held weakly: a gone delegate counts as none; null drops the releases.
    void setDelegate(OZDaojuViewDelegate* delegate) { _delegate = delegate; }
    OZDaojuViewDelegate* getDelegate() const { return _delegate.get(); }

    /// Redraws the count of one kind from the player data store.
    void setMagicNum(MagicType type);
    /// The button's centre in the parent's coordinates; the view's own
    /// position for any other value.
    engine::Vec2 getMagicIconPostion(MagicType type) const;
    /// Passes a release to the delegate.
    void releaseMagic(MagicType type, const engine::Vec2& point);
    /// Uses one item at a point of the play scene by the rules of a drag let
    /// go there (keys and gamepads): nothing while play input is blocked or
    /// a drag is under way, with none owned, or over the bar. Blocks play
    /// input until the item's first catch, as a drag does. True when used.
    bool useMagicAt(MagicType type, const engine::Vec2& point);

    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;

    /// Button frames of a kind (1..3); "" for other values.
    static std::string buttonFrameName(MagicType type);
    static std::string buttonTapFrameName(MagicType type);
    /// "000<digit>.png".
    static std::string digitFrameName(int digit);

    // State, for the game's tests and tools ----------------------------------
    engine::Sprite* getButton(MagicType type) const;
    engine::Node* getCountLayer(MagicType type) const;
    engine::Sprite* getRing() const { return _ring; }
    bool isDragging() const { return _dragging; }
    MagicType getSelected() const { return _selected; }

  private:
    int indexOf(MagicType type) const;
    engine::Vec2 localPoint(const engine::Touch* touch) const;
    void removeRing();
    /// Over the bar (below the top of the buttons): a release there uses
    /// nothing.
    bool isOverBar(const engine::Vec2& local) const;
    /// Releases the item and counts it off; with none left (the count
    /// dropped during the drag) nothing is used.
    void spendMagic(MagicType type, const engine::Vec2& point);
    void restoreButton();

    engine::WeakRef<OZDaojuViewDelegate> _delegate;
    engine::Sprite* _buttons[3] = {nullptr, nullptr, nullptr};
    engine::Node* _countLayers[3] = {nullptr, nullptr, nullptr};
    /// Where each count's last digit stands (the button's corner, inset).
    engine::Vec2 _countCorners[3];
    engine::Sprite* _ring = nullptr;
    MagicType _selected = 0;
    bool _dragging = false;
    int _dragTouchId = 0;
};
