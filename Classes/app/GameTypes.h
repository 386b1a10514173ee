#pragma once
// Small integer types shared by the whole game. They are plain ints so that
// table indices, sprite frame names and event payloads can use them as
// numbers directly.

/// Fish kinds, 1 to 19 (there is no kind 0). The number indexes the balance
/// tables and appears in frame names and catch events.
using AllFishType = int;
inline constexpr AllFishType kFirstFishType = 1;
inline constexpr AllFishType kLastFishType = 19;

/// Cannons: 0 while the cannons slide (nothing fires), 1 to 12 the normal
/// cannons, 13 the laser.
using GunType = int;
inline constexpr GunType kGunNone = 0;
inline constexpr GunType kFirstGun = 1;
inline constexpr GunType kLastGun = 12;
inline constexpr GunType kGunLaser = 13;

/// Magic items.
using MagicType = int;
inline constexpr MagicType kMagicLightning = 1;
inline constexpr MagicType kMagicNet = 2;
inline constexpr MagicType kMagicIce = 3;

/// Scene tags understood by OZSceneManager. Any tag not listed here opens
/// the play scene; only kSceneTagPlay counts as "the play scene is current"
/// for the foreground hook.
inline constexpr int kSceneTagPlay = 0;
inline constexpr int kSceneTagMainMenu = 2;
inline constexpr int kSceneTagHelp = 5;
inline constexpr int kSceneTagLoginReward = 6;
inline constexpr int kSceneTagFisherySelect = 7;
inline constexpr int kSceneTagAbout = 8;
