#pragma once
// Bullets and nets. A shot sends a bullet from the cannon's muzzle in the
// aimed direction over a fixed reach that grows with the cannon; when the
// hit detection marks it over a fish, or when its flight ends, it becomes
// an open net, which the hit detection then resolves once. Nets pulse for
// 1.2 s (the magic net 1.8 s) and remove themselves.
//
// Every bullet and net is a child of one sprite batch on "net01.png"; the
// play scene adds the batch with z-order 202 at its origin. The geometry
// uses the window size and the cannon pivot, which the play scene sets to
// where its cannon stands ((W/2, 50) until it is set).
//
// Allocated with `new` by its owner (count 1) and released by it. Main
// thread only.

#include <string>

#include "app/BaseController.h"
#include "app/GameTypes.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "play/OZNetNode.h"

namespace engine {
class Action;
class SpriteBatchNode;
}  // namespace engine

class OZNetController : public BaseController {
  public:
    static constexpr const char* kSheetPicture = "net01.png";
    static constexpr unsigned kBatchCapacity = 29;
    static constexpr float kPivotY = 50.0f;
    static constexpr float kMuzzleDistance = 60.0f;
    static constexpr float kBulletFrameDelay = 0.1f;
    static constexpr float kPulseStepSeconds = 0.3f;
    /// The magic net shows cannon 12's net.
    static constexpr GunType kMagicNetPicture = 12;
    /// Tag of a bullet's frame animation.
    static constexpr int kBulletAnimationTag = 3301;

    OZNetController();
    ~OZNetController() override;

    engine::SpriteBatchNode* getNetBatchNode() const { return _netBatch.get(); }
    const engine::RefVector<OZNetNode>& getAllBullet() const { return _bullets; }
    /// Opens a net in place of every bullet marked hit, then answers the
    /// nets (open and resolved), oldest first.
    const engine::RefVector<OZNetNode>& getAllNet();
    int getLastGunType() const { return _lastGunType; }

    /// The point the cannon turns about, in the batch's coordinates.
    void setCannonPivot(const engine::Vec2& pivot);
    engine::Vec2 getCannonPivot() const;

    /// Fires a bullet of cannon `gun` towards `point` (scene coordinates),
    /// the cannon turned by `rotation` degrees clockwise from straight up.
    void addBullet(GunType gun, const engine::Vec2& point, float rotation);
    /// Drops the magic net at `point`; its removal unblocks play input.
    virtual void setMagicNet(const engine::Vec2& point);

    /// End of a bullet's flight: the bullet itself becomes an open net
    /// showing the net of the most recent shot's cannon.
    void showNet(OZNetNode* bullet);
    /// A new open net of cannon `gun` at `point`.
    void showNetWithType(GunType gun, const engine::Vec2& point);
    void removeNet(OZNetNode* net);
    void removeNetAndCanTouch(OZNetNode* net);

    /// The muzzle, 60 units from the pivot along the rotation.
    engine::Vec2 getBulletStartPostion(float rotation) const;
    /// The reach 2H/3 + (W/24) × last gun from the pivot, where the cannon
    /// points: towards `point`, or along `rotation` when `point` is level
    /// with the pivot (the cannon then points straight up).
    engine::Vec2 getBulletEndPostion(const engine::Vec2& point, float rotation) const;
    /// Flight time of a bullet of cannon `gun`: gun/12 + 0.5 s.
    static float flightSeconds(GunType gun);

    /// "bullet0<g>.png", "bullet0<g>_<i>.png", "net0<g>.png".
    static std::string bulletFrameName(GunType gun);
    static std::string bulletAnimationFrameName(GunType gun, int index);
    static std::string netFrameName(GunType gun);

  private:
    float uiScale() const;
    /// Pulses `times` times between 1.1 s and 0.9 s, then calls `done`.
    engine::Action* makePulse(float s, int times, bool unblockInput);
    void openNet(OZNetNode* net);

    int _lastGunType = kFirstGun;
    bool _pivotSet = false;
    engine::Vec2 _pivot;
    engine::RefVector<OZNetNode> _nets;
    engine::RefVector<OZNetNode> _bullets;
    engine::RefPtr<engine::SpriteBatchNode> _netBatch;
};
