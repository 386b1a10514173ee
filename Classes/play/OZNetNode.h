#pragma once
// One bullet or net sprite: its place in the life of a shot and the cannon
// that fired it.

#include "app/GameTypes.h"
#include "engine/Sprite.h"

/// The life of one OZNetNode.
using NetStatus = int;
/// Bullet in flight.
inline constexpr NetStatus kNetBulletFlying = 0;
/// Bullet touched a fish; a net opens where it is on this update.
inline constexpr NetStatus kNetBulletHit = 1;
/// Open net, not yet resolved.
inline constexpr NetStatus kNetOpen = 2;
/// Resolved net: it stays on screen until its pulse ends.
inline constexpr NetStatus kNetResolved = 3;

class OZNetNode : public engine::Sprite {
  public:
    static OZNetNode* create();

    NetStatus getCatchStatus() const { return _catchStatus; }
    void setCatchStatus(NetStatus status) { _catchStatus = status; }
    /// 0 until set (the magic net keeps 0).
    GunType getGunType() const { return _gunType; }
    void setGunType(GunType gun) { _gunType = gun; }

  private:
    NetStatus _catchStatus = kNetBulletFlying;
    GunType _gunType = kGunNone;
};
