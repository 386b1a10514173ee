/*
 * Answers the game's balance questions from constant tables: catch rates by cannon and fish kind,
 * experience, gold, unlock levels, swing speeds and titles. Kinds, cannons, levels and fisheries
 * count from 1, so a lookup checks the range, subtracts one and reads the entry, or returns a
 * fixed fallback when the argument is outside the table. Gold and title levels go through ordered
 * bands instead, where the first upper bound that fits decides. The tables never change at run
 * time, so the lookups need no set-up and can be called in any order; only the title text goes
 * outside, to the locale strings.
 */
#include "app/BalanceTables.h"

#include <algorithm>
#include <array>
#include <climits>

#include "app/OZUtils.h"

namespace {

// These two sizes must agree with the first and last enum values tested in isFishKind and isGun,
// since those tests are the only guard before indexing. A table given too few entries still
// compiles and is filled up with zeros, so count the entries when changing a size.
constexpr int kFishKinds = 19;
constexpr int kGuns = 12;

// Indexed by fish kind − 1.
constexpr std::array<int, kFishKinds> kExpByFish = {1,  2,  4,  8,  10, 15, 20, 25, 30, 35,
                                                    40, 45, 50, 55, 60, 70, 80, 90, 100};
// Differs from the experience table only at kinds 14 and 15, which pay 60 and 65 gold against 55
// and 60 experience.
constexpr std::array<int, kFishKinds> kGoldByFish = {1,  2,  4,  8,  10, 15, 20, 25, 30, 35,
                                                     40, 45, 50, 60, 65, 70, 80, 90, 100};
constexpr std::array<float, kFishKinds> kSwingSpeed = {
    0.18f, 0.08f, 0.09f, 0.2f,  0.12f, 0.15f, 0.16f, 0.18f, 0.2f, 0.2f,
    0.2f,  0.15f, 0.1f,  0.15f, 0.15f, 0.2f,  0.15f, 0.15f, 0.15f};

// Indexed by level − 1.
constexpr std::array<int, BalanceTables::kMaxLevel> kExpByLevel = {
    900,    1500,   2100,   3000,   4800,   7200,   9000,   11400,  13800,  16800,
    21000,  24000,  27000,  30000,  33000,  39000,  45000,  51000,  57000,  60000,
    120000, 150000, 180000, 210000, 240000, 270000, 300000, 330000, 360000, 390000,
    420000, 450000, 480000, 510000, 540000, 600000, 660000, 720000, 780000, 840000};

// Rows by cannon − 1, columns by fish kind − 1.
constexpr float kRateTable[kGuns][kFishKinds] = {
    {0.27f, 0.31f, 0.21f, 0.1f, 0.08f, 0.03f, 0.025f, 0.02f, 0.02f, 0.015f, 0.015f, 0.001f, 0.01f,
     0.005f, 0.005f, 0.0025f, 0.0025f, 0.005f, 0.0025f},
    {0.28f, 0.32f, 0.32f, 0.22f, 0.18f, 0.07f, 0.02f, 0.03f, 0.04f, 0.033f, 0.03f, 0.0025f, 0.02f,
     0.008f, 0.006f, 0.005f, 0.005f, 0.01f, 0.005f},
    {0.3f, 0.33f, 0.33f, 0.23f, 0.2f, 0.1f, 0.03f, 0.03f, 0.045f, 0.044f, 0.04f, 0.003f, 0.025f,
     0.015f, 0.013f, 0.01f, 0.01f, 0.02f, 0.01f},
    {0.3f, 0.34f, 0.34f, 0.24f, 0.2f, 0.09f, 0.04f, 0.04f, 0.035f, 0.033f, 0.05f, 0.004f, 0.03f,
     0.02f, 0.013f, 0.015f, 0.015f, 0.03f, 0.015f},
    {0.55f, 0.45f, 0.35f, 0.25f, 0.2f, 0.1f, 0.05f, 0.04f, 0.03f, 0.02f, 0.01f, 0.005f, 0.004f,
     0.003f, 0.0015f, 0.0018f, 0.0018f, 0.0036f, 0.0018f},
    {0.56f, 0.55f, 0.46f, 0.3f, 0.25f, 0.15f, 0.11f, 0.09f, 0.05f, 0.04f, 0.03f, 0.02f, 0.01f,
     0.03f, 0.02f, 0.01f, 0.01f, 0.02f, 0.01f},
    {0.58f, 0.58f, 0.57f, 0.45f, 0.35f, 0.3f, 0.15f, 0.16f, 0.13f, 0.1f, 0.09f, 0.07f, 0.06f, 0.05f,
     0.025f, 0.03f, 0.03f, 0.06f, 0.03f},
    {0.6f, 0.6f, 0.57f, 0.57f, 0.45f, 0.3f, 0.15f, 0.19f, 0.15f, 0.15f, 0.11f, 0.09f, 0.08f, 0.06f,
     0.03f, 0.035f, 0.035f, 0.035f, 0.035f},
    {0.65f, 0.62f, 0.6f, 0.6f, 0.55f, 0.35f, 0.2f, 0.2f, 0.18f, 0.16f, 0.12f, 0.1f, 0.09f, 0.07f,
     0.04f, 0.04f, 0.04f, 0.04f, 0.04f},
    {0.66f, 0.69f, 0.63f, 0.62f, 0.56f, 0.4f, 0.25f, 0.23f, 0.19f, 0.17f, 0.15f, 0.13f, 0.12f,
     0.08f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f},
    {0.67f, 0.69f, 0.64f, 0.64f, 0.56f, 0.45f, 0.3f, 0.25f, 0.2f, 0.18f, 0.18f, 0.15f, 0.13f, 0.09f,
     0.06f, 0.06f, 0.06f, 0.06f, 0.06f},
    {0.69f, 0.69f, 0.68f, 0.66f, 0.56f, 0.58f, 0.3f, 0.2f, 0.13f, 0.12f, 0.19f, 0.18f, 0.16f,
     0.095f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f},
};

// Indexed by cannon − 1.
constexpr std::array<int, kGuns> kGunUnlockLevel = {1, 2, 4, 6, 1, 3, 5, 7, 8, 9, 10, 12};
// Indexed by fishery − 1.
constexpr std::array<int, BalanceTables::kFisheryCount> kFisheryUnlockLevel = {5, 10, 25, 35};
constexpr std::array<float, BalanceTables::kFisheryCount> kFisheryGoldRate = {1.0f, 2.0f, 5.0f,
                                                                              10.0f};
// Indexed by login day, the last entry repeating.
constexpr std::array<int, 6> kGoldByLoginDay = {20, 40, 80, 80, 100, 100};

// Wealth damping: the first band whose upper bound holds the gold applies.
struct RateBand {
    // Inclusive: 300 gold still falls in the first band, 301 in the second.
    int maxGold;
    float percent;
};
// Bounds must rise, because the search stops at the first match. The INT_MAX entry catches
// everything above 1000.
constexpr std::array<RateBand, 5> kRateBands = {
    {{300, 0.95f}, {400, 0.75f}, {500, 0.65f}, {1000, 0.55f}, {INT_MAX, 0.45f}}};

// Title bands: the first band whose top level holds the level applies.
struct TitleBand {
    int maxLevel;
    const char* key;
};
constexpr std::array<TitleBand, 12> kTitleBands = {{{3, "LEVEL!_3"},
                                                    {6, "LEVEL4_6"},
                                                    {9, "LEVEL7_9"},
                                                    {12, "LEVEL10_12"},
                                                    {15, "LEVEL13_15"},
                                                    {19, "LEVEL16_19"},
                                                    {22, "LEVEL20_22"},
                                                    {26, "LEVEL23_26"},
                                                    {30, "LEVEL27_30"},
                                                    {35, "LEVEL31_35"},
                                                    {39, "LEVEL36_39"},
                                                    {INT_MAX, "LEVEL40"}}};

// Both ends are inclusive. A kind that passes is safe to use as kind − 1; a kind of 0 would
// otherwise index −1.
bool isFishKind(AllFishType kind) {
    return kind >= kFirstFishType && kind <= kLastFishType;
}
bool isGun(GunType gun) {
    return gun >= kFirstGun && gun <= kLastGun;
}

}  // namespace

float BalanceTables::getBaseRate(GunType gun, AllFishType kind) {
    // One bad argument is enough for the fallback, which depends on the kind alone: the last kind
    // gets a tenth of what the others get, even when only the cannon is invalid.
    if (!isGun(gun) || !isFishKind(kind)) return kind == kLastFishType ? 0.0001f : 0.001f;
    // Cannon 2 against kind 3 reads row 1, column 2: 0.32.
    return kRateTable[gun - 1][kind - 1];
}

float BalanceTables::ratePercent(int gold) {
    for (const RateBand& band : kRateBands) {
        if (gold <= band.maxGold) return band.percent;
    }
    // Not reached while the last band ends at INT_MAX; it gives the function a result on every
    // path.
    return kRateBands.back().percent;
}

int BalanceTables::getExpByFishType(AllFishType kind) {
    return isFishKind(kind) ? kExpByFish[kind - 1] : 100;
}

int BalanceTables::getGoldByFishType(AllFishType kind) {
    return isFishKind(kind) ? kGoldByFish[kind - 1] : 100;
}

// A level below 1 or above kMaxLevel gets 900, the same as level 1, so the result is never zero.
int BalanceTables::getExpByLevel(int level) {
    return level >= 1 && level <= kMaxLevel ? kExpByLevel[level - 1] : 900;
}

// An unknown cannon answers INT_MAX, a level no ordinary player level reaches, so it reads as
// locked.
int BalanceTables::getGunUnlockLevel(GunType gun) {
    return isGun(gun) ? kGunUnlockLevel[gun - 1] : INT_MAX;
}

int BalanceTables::getFisheryUnlockLevel(int n) {
    return n >= 1 && n <= kFisheryCount ? kFisheryUnlockLevel[n - 1] : INT_MAX;
}

int BalanceTables::getGoldLogin(int day) {
    // Must come before the conversion to size_t: −1 would turn into a huge index and be clamped to
    // the last, highest reward instead of the first.
    if (day < 0) day = 0;
    // Day 0 gives 20 and day 5 gives 100; day 9 is clamped to index 5 and gives 100 as well.
    const size_t index = std::min<size_t>(size_t(day), kGoldByLoginDay.size() - 1);
    return kGoldByLoginDay[index];
}

float BalanceTables::getFishSwingSpeed(AllFishType kind) {
    // Kind 19 always swims at 0.15; unknown kinds take the same pace.
    return isFishKind(kind) ? kSwingSpeed[kind - 1] : 0.15f;
}

// The fallback of 1.0 equals the first fishery's rate and leaves an amount multiplied by it
// unchanged.
float BalanceTables::getRateOfFishery(int n) {
    return n >= 1 && n <= kFisheryCount ? kFisheryGoldRate[n - 1] : 1.0f;
}

// Returns a locale key, not display text. Level 13 fails the bound 12 and fits 15, giving
// "LEVEL13_15"; zero and negative levels land in the first band. The pointer is to a string
// literal, so callers must not free it.
const char* BalanceTables::getTitleKey(int level) {
    for (const TitleBand& band : kTitleBands) {
        if (level <= band.maxLevel) return band.key;
    }
    return kTitleBands.back().key;
}

std::string BalanceTables::getCurrentTitle(int level) {
    return OZUtils::getLocaleString(getTitleKey(level));
}
