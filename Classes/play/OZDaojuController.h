#pragma once
// Owns the magic item bar and plays the items' effects: lightning (three
// strikes), the magic net (three nets) and ice (five blocks in a plus).
// The catching itself is handed to the owner (the play scene) through
// OZDaojuControllerDelegate. It also plays the treasure box when the
// treasure tortoise is caught, which gives one random item.
//
// The effects' catch calls are timed actions on the view, so they stop if
// the view goes away. Listens to "K_USER_MAGIC_OBSERVER" from construction
// to destruction. Allocated with `new` by its owner (count 1) and released
// by it; the owner adds getView() to its layer. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseController.h"
#include "app/GameTypes.h"
#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/WeakRef.h"
#include "play/OZDaojuView.h"

namespace engine {
class Node;
class Sprite;
class SpriteFrame;
}  // namespace engine

/// What the items ask of their owner (the play scene). Defaults do nothing.
/// Every call is made while the controller's getRunningItem() names the
/// item it belongs to: one item starts, makes its catches (three strikes,
/// three nets or five blocks) and finishes.
class OZDaojuControllerDelegate {
  public:
    virtual ~OZDaojuControllerDelegate() = default;
    /// Lightning (1) or ice (3) released over `rect` (scene coordinates).
    virtual void catchFishByMagic(const engine::Rect& rect, MagicType type) {}
    /// A magic net dropped at `point` (scene coordinates).
    virtual void catchFishByNet(const engine::Vec2& point) {}
    /// An item's effect begins, before any of its catches.
    virtual void magicItemStarted(MagicType type) {}
    /// An item has made its last catch.
    virtual void magicItemFinished(MagicType type) {}
};

class OZDaojuController : public BaseController, public OZDaojuViewDelegate {
  public:
    /// Distance between the strikes, nets and ice blocks (times s).
    static constexpr float kEffectSpread = 150.0f;
    static constexpr float kEffectFrameDelay = 0.1f;
    static constexpr float kStrikeDelay = 0.5f;
    static constexpr float kCatchDelay = 0.5f;
    static constexpr float kBoxFrameDelay = 0.2f;
    static constexpr float kBoxMoveSeconds = 0.5f;
    static constexpr const char* kBoxParticleFile = "kaibaoxiang02.plist";

    OZDaojuController();
    ~OZDaojuController() override;

    OZDaojuView* getView() const { return _view.get(); }
    /// Held weakly: a gone delegate counts as none; null leaves magic nets without effect.
    void setDelegate(OZDaojuControllerDelegate* delegate) { _delegate = delegate; }
    OZDaojuControllerDelegate* getDelegate() const { return _delegate.get(); }

    /// The view's release: starts the item's effect at `point`.
    void releaseMagic(MagicType type, const engine::Vec2& point) override;
    void releaseMageicNet(const engine::Vec2& point);
    void releaseMageicIce(const engine::Vec2& point);
    void releaseMageicElect(const engine::Vec2& point);

    /// Timed call-backs of the effects. releaseNet takes the point written
    /// as "{x,y}"; the other two take the effect sprite whose bounding box
    /// is the catch area.
    void releaseNet(const std::string& point);
    void catchFishByIce(engine::Node* sprite);
    void catchFishByElect(engine::Node* sprite);

    /// Lightning: "light_strike_%d.png" 1..6; ice: "ice_piton_00%d.png"
    /// 1..7; other kinds: none. Missing frames are left out.
    std::vector<engine::SpriteFrame*> getMagicAniArray(MagicType type) const;

    /// The item whose effect is calling the delegate now (numbered from 1
    /// in the order they were released), 0 outside such calls.
    int getRunningItem() const { return _runningItem; }

    /// The treasure box at a caught tortoise: a random item is added.
    void catchGoldTortoise(const engine::Vec2& point);

    void setMagicNum(MagicType type);
    /// The notification's object: a ValueObject holding the kind.
    void setMagicNumFromObserver(engine::Ref* object);
    /// Effect sprites remove themselves through these (they need nothing of
    /// the controller, so an effect may outlive it).
    static void removeBox(engine::Node* box);
    static void removeMagic(engine::Node* sprite);

    /// "{x,y}" and back; an unreadable text gives (0, 0).
    static std::string pointToString(const engine::Vec2& point);
    static engine::Vec2 pointFromString(const std::string& text);

  private:
    float uiScale() const;
    /// Where effects and boxes are added: the view's parent, else the
    /// running scene's first child.
    engine::Node* effectLayer() const;
    /// Numbers a new item and tells the delegate it starts.
    int startItem(MagicType type);
    /// One timed catch of an item; `left` counts the item's steps still to
    /// run, and after the last one the delegate hears the item is finished.
    std::function<void()> itemStep(int item, MagicType type, std::shared_ptr<int> left,
                                   std::function<void()> step);

    engine::RefPtr<OZDaojuView> _view;
    engine::WeakRef<OZDaojuControllerDelegate> _delegate;
    int _lastItem = 0;
    int _runningItem = 0;
    engine::Connection _magicGrew;
};
