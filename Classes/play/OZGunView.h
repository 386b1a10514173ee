#pragma once
// The cannon at the bottom centre of the play screen: the normal cannon and
// the laser cannon (one of them is slid in at a time) and the two buttons
// that step through the unlocked cannons. The view's position is the
// cannon pivot; aiming turns both cannons towards a point in the parent's
// (the play scene's) coordinates.
//
// Rotations are degrees clockwise from straight up. Main thread only.

#include <string>

#include "app/GameTypes.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Label;
class Sprite;
class Menu;
}  // namespace engine

class OZGunView : public engine::Layer {
  public:
    /// Where a hidden cannon waits, below its shown place (y = 0).
    static constexpr float kHiddenY = -200.0f;
    static constexpr float kSlideSeconds = 2.0f;
    static constexpr float kSwitchStepSeconds = 0.2f;
    static constexpr float kRecoilFrameDelay = 0.02f;
    static constexpr float kCannonScale = 1.5f;
    static constexpr float kButtonSpacing = 160.0f;
    static constexpr float kMenuY = -27.0f;
    static constexpr const char* kCostFont = "Bold";
    static constexpr float kCostSize = 22.0f;
    /// Height of the cost text above the pivot, in UI points.
    static constexpr float kCostY = 132.0f;
    static constexpr const char* kLaserCannonFrame = "jg_pao1.png";
    static constexpr const char* kLaserRecoilFrame = "jg_pao2.png";
    static constexpr const char* kSwitchParticleFile = "huanpao02.plist";
    /// Tags of the cannons' slides, so a new swap replaces a running one.
    static constexpr int kSlideTag = 3201;

    static OZGunView* create();
    bool init() override;

    /// Aims both cannons at `point` (parent coordinates).
    void setGunRotationWithPoint(const engine::Vec2& point);
    /// The rotation that aims from `pivot` at `point`.
    static float rotationFor(const engine::Vec2& pivot, const engine::Vec2& point);
    /// Rotation of the active cannon (laser cannon in laser mode).
    float getGunRotation() const;
    /// Recoil animation of the active cannon.
    void shoot();
    /// Swaps to (true) or from the laser cannon over 2 s; nothing fires
    /// (gun type 0) until the swap ends.
    void setLaserGun(bool on);
    /// The buttons: the next / previous unlocked cannon.
    void addGun();
    void subGun();
    void switchGun();
    void replaceGun();
    void setLaserAfterAnim();

    /// "gun_<g>1.png" and "gun_<g>2.png".
    static std::string cannonFrameName(GunType gun);
    static std::string cannonRecoilFrameName(GunType gun);

    // State, for the game's tests and tools ----------------------------------
    engine::Sprite* getNormalCannon() const { return _normalCannon; }
    engine::Sprite* getLaserCannon() const { return _laserCannon; }
    engine::Menu* getMenu() const { return _menu; }
    GunType getGunType() const { return _gunType; }
    bool isLaserMode() const { return _laserMode; }
    /// The cost of one shot, shown just above the cannon ("SHOT_COST" with the
    /// cannon's gold per shot; "LASER_SHOT" while the laser is in).
    engine::Label* getCostLabel() const { return _costLabel; }
    /// Rewrites the cost for the cannon shown (also after a fishery change).
    void updateCostLabel();

  private:
    float uiScale() const;
    void slide(engine::Sprite* cannon, float y, bool finishes);

    engine::Sprite* _normalCannon = nullptr;
    engine::Sprite* _laserCannon = nullptr;
    engine::Menu* _menu = nullptr;
    engine::Label* _costLabel = nullptr;
    GunType _gunType = kFirstGun;
    bool _laserMode = false;
};
