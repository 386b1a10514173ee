#pragma once
// The game's fixed balance: catch rates by cannon and fish kind, damping by
// wealth, experience and gold per fish, experience per level, the levels
// that unlock cannons and fisheries, fishery gold rates, login gold, fish
// swing speeds and the level titles. Pure functions of their arguments;
// DataEnvironment combines them with the player's state.

#include <string>

#include "app/GameTypes.h"

class BalanceTables {
  public:
    static constexpr int kMaxLevel = 40;
    static constexpr int kFisheryCount = 4;

    /// Base rate from the cannon table (0.0001 for kind 19 and 0.001
    /// otherwise when the gun or kind is outside the table).
    static float getBaseRate(GunType gun, AllFishType kind);
    /// Catch-rate damping by wealth.
    static float ratePercent(int gold);
    static int getExpByFishType(AllFishType kind);
    static int getGoldByFishType(AllFishType kind);
    /// Experience that fills level `level` (900 outside 1..40).
    static int getExpByLevel(int level);
    /// Level at which cannon `gun` (1..12) unlocks; INT_MAX for others.
    static int getGunUnlockLevel(GunType gun);
    /// Level that allows opening fishery n (1..4) by hand; INT_MAX for others.
    static int getFisheryUnlockLevel(int n);
    static int getGoldLogin(int day);
    static float getFishSwingSpeed(AllFishType kind);
    /// Gold multiplier of fishery n (1.0 outside 1..4).
    static float getRateOfFishery(int n);
    /// The localised title of the level band.
    static std::string getCurrentTitle(int level);
    /// The text key of the title band (what getCurrentTitle looks up).
    static const char* getTitleKey(int level);
};
