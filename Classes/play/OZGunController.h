#pragma once
// Owns the cannon view and the laser beam. A laser shot charges for 0.42 s,
// catches for 1.47 s (while getLaser() answers the beam) and then slides
// the normal cannon back in over 2 s; play input stays blocked until the
// beam is gone.
//
// Allocated with `new` by its owner (count 1) and released by it; the owner
// adds getView() to its layer at the cannon pivot. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "app/BaseController.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "play/OZGunView.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

class OZGunController : public BaseController {
  public:
    static constexpr float kChargeFrameDelay = 0.03f;
    static constexpr float kFireFrameDelay = 0.07f;
    /// Distance of the beam's centre from the pivot, along the cannon.
    static constexpr float kBeamDistance = 250.0f;
    /// The beam is as long as the window is high: y scale H / 100.
    static constexpr float kBeamHeightDivisor = 100.0f;
    /// Share of a fish's width that the beam must reach.
    static constexpr float kFishHitShare = 0.8f;

    OZGunController();
    ~OZGunController() override;

    OZGunView* getView() const { return _view.get(); }
    /// The beam while it catches, else null.
    engine::Sprite* getLaser() const { return _laser.get(); }
    /// 0 until the first beam fires, then the widest firing frame.
    float getLaserWidth() const { return _laserWidth; }

    void setGunRotationWithPoint(const engine::Vec2& point);
    float getGunRotation() const;
    void shoot();
    void setLaserGun(bool on);

    /// Starts a laser shot; the caller adds the beam (z-order 50).
    engine::Sprite* releaseLaser();
    /// Called when a beam has ended (after removeLaser); null for none.
    void setLaserEndHandler(std::function<void()> handler) { _laserEnd = std::move(handler); }
    void releasingLaser(engine::Sprite* beam);
    void removeLaser(engine::Sprite* beam);
    /// Whether the beam crosses the middle 80 % of a fish of content width
    /// `width` centred at `point`.
    bool isCatchByLaser(const engine::Vec2& point, float width) const;

    /// The charge (14) and firing (21) frame names, in playing order.
    static std::vector<std::string> chargeFrameNames();
    static std::vector<std::string> fireFrameNames();

  private:
    engine::RefPtr<OZGunView> _view;
    engine::RefPtr<engine::Sprite> _laser;
    float _laserWidth = 0.0f;
    std::function<void()> _laserEnd;
};
