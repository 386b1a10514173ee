#pragma once
// The single store of the player's state. The fixed balance tables it
// reads (rates, values, thresholds) are BalanceTables.
//
// Built lazily by the first sharedData() call: from the settings store when
// "K_USER_DATA_INIT" is set, otherwise with first-run defaults (which are
// saved at once). The setters used while building post their events like
// any later change, so listeners registered before that first call hear, in
// order, "OZEVENT_COIN_ADD", "OZEVENT_ACCOUNT_CHANGE", "OZEVENT_LEVEL_UP" and
// "OZEVENT_COIN_COST". A listener that calls sharedData() while the store is
// being built gets the (partly built) store, not a second one.
//
// Invariants: the level stays within 1..40 and experience is 0 at level 40;
// gold and magic counts never wrap (credits saturate at INT_MAX); magic
// types outside 1..3 are ignored. Main thread only; never destroyed (tests
// rebuild it with resetForTesting()).

#include <climits>
#include <string>

#include "app/BalanceTables.h"
#include "app/GameTypes.h"

/// Settings keys of the player data.
namespace dataKey {
inline constexpr const char* kMagic1 = "K_USER_MAGIC1_COUNT";
inline constexpr const char* kMagic2 = "K_USER_MAGIC2_COUNT";
inline constexpr const char* kMagic3 = "K_USER_MAGIC3_COUNT";
inline constexpr const char* kGold = "K_USER_GOLD";
inline constexpr const char* kLevel = "K_USER_LEVEL";
inline constexpr const char* kExp = "K_USER_EXP";
inline constexpr const char* kEnergy = "K_USER_ENERGRY";
inline constexpr const char* kBgVolume = "K_USER_BG_VOLUME";
inline constexpr const char* kVolume = "K_USER_VOLUME";
inline constexpr const char* kFishery2 = "K_USER_FISHERY2";
inline constexpr const char* kFishery3 = "K_USER_FISHERY3";
inline constexpr const char* kFishery4 = "K_USER_FISHERY4";
inline constexpr const char* kRemoveAd = "K_USER_REMOVE_AD";
inline constexpr const char* kCoinCost = "K_USER_COIN_COST";
inline constexpr const char* kDoubleExpTime = "K_USER_DOUBLE_EXP_TIME";
inline constexpr const char* kDataInit = "K_USER_DATA_INIT";
inline constexpr const char* kEffectOn = "K_USER_DATA_EFFECT_ON";
inline constexpr const char* kMusicOn = "K_USER_DATA_MUSIC_ON";
inline constexpr const char* kPushOn = "K_USER_DATA_PUSH_ON";
// Written by other parts of the game; listed so every key has one spelling.
inline constexpr const char* kHideWall = "K_USER_HIDE_WALL";
inline constexpr const char* kDataRated = "K_USER_DATA_RATED";
inline constexpr const char* kLoginTime = "K_USER_LOGIN_TIME";
inline constexpr const char* kPreLogDay = "PreLogDay";
inline constexpr const char* kConLogDay = "ConLogDay";
inline constexpr const char* kNeedUpdate = "NEED_UPDATE";
}  // namespace dataKey

class DataEnvironment {
  public:
    static constexpr int kMaxLevel = BalanceTables::kMaxLevel;
    static constexpr int kFisheryCount = BalanceTables::kFisheryCount;
    static constexpr int kFirstRunGold = 300;
    static constexpr int kFirstRunMagicCount = 3;
    static constexpr int kMaxVolume = 100;
    /// A full laser charge (the play scene's energy dial).
    static constexpr int kMaxEnergy = 500;
    /// Far more double-experience time than any run of purchases stacks;
    /// a larger stored value is damage.
    static constexpr double kMaxDoubleExpTime = 1000.0 * 3600.0;

    static DataEnvironment* sharedData();
    /// Drops the instance so the next sharedData() builds it again from the
    /// settings store. Tests only.
    static void resetForTesting();

    /// a + b clamped to the int range (never wraps).
    static int saturatingAdd(int a, int b);

    // Balance of the player's state (see BalanceTables) -----------------------
    /// Catch probability of one net of the current cannon for `kind`:
    /// base rate (cannon table) × ratePercent(curGold).
    float getRateByGunAndFishType(AllFishType kind) const;
    /// Gold multiplier of the current fishery.
    float getRateByFishery() const;
    int getAwardGoldByLevel() const;

    // Fisheries ----------------------------------------------------------------
    bool fisheryIsOpen(int n) const;
    bool fisheryCanOpen(int n) const;
    /// Posts "OZEVENT_OPEN_ISLAND" {"daoid": n}, then opens fishery n (2..4).
    /// A fishery 2..4 that is already open posts nothing: each opens once.
    void setFisheryOpen(int n);
    /// Opens (or closes) at most one fishery by the automatic level rule and
    /// returns its text, or "". A fishery it opens is announced with
    /// "OZEVENT_OPEN_ISLAND" like one opened by hand, after its flag is set.
    std::string checkFisheryOpen();
    /// The "GUN_UNLOCK" text for the cannon unlocked exactly at this level,
    /// or "".
    std::string checkGunOpen() const;

    // Cannons ---------------------------------------------------------------------
    int getNextGunType() const;
    int getPreGunType() const;
    bool isGunUnlocked(GunType gun) const;

    // Player state ----------------------------------------------------------------
    void setScaleX(float scale) { _scaleX = scale; }
    float getScaleX() const { return _scaleX; }

    int getCurGold() const { return _curGold; }
    /// Stores the balance; posts "OZEVENT_COIN_ADD" then "OZEVENT_ACCOUNT_CHANGE".
    void setCurGold(int gold);
    /// Credits a positive amount (saturating), posts "K_USER_MONEY_OBSERVER";
    /// saves in every case.
    void addGold(int amount);

    void setNotTouchMainLayer(bool blocked) { _notTouchMainLayer = blocked; }
    bool isNotTouchMainLayer() const { return _notTouchMainLayer; }

    /// 1..40 (the setters never store anything else).
    int getCurLevel() const { return _curLevel; }
    /// Stores the level (clamped to 1..40) and posts "OZEVENT_LEVEL_UP".
    void setCurLevel(int level);

    void setCurGunType(GunType gun) { _curGunType = gun; }
    GunType getCurGunType() const { return _curGunType; }

    int getCurMagicCount(MagicType type) const;
    void setCurMagicCount(int count, MagicType type);
    /// Adds a positive amount (saturating) and posts "K_USER_MAGIC_OBSERVER"
    /// with the type; saves in every case.
    void addMagicCount(int amount, MagicType type);

    /// Experience inside the current level; always 0 at level 40.
    int getCurExp() const { return _curExp; }
    /// Stores experience, turning surplus into levels (at most up to 40);
    /// posts one "OZEVENT_LEVEL_UP" with the final level when it rose.
    void setCurExp(int exp);

    void setCurEnergry(int energy) { _curEnergy = energy; }
    int getCurEnergry() const { return _curEnergy; }
    void setCurBgMusicVolume(int volume) { _bgMusicVolume = volume; }
    int getCurBgMusicVolume() const { return _bgMusicVolume; }
    void setCurMusicVolume(int volume) { _effectVolume = volume; }
    int getCurMusicVolume() const { return _effectVolume; }
    void setCurFishery(int fishery) { _curFishery = fishery; }
    int getCurFishery() const { return _curFishery; }
    bool isRemoveAd() const { return _removeAd; }
    void setRemoveAd(bool remove) { _removeAd = remove; }
    int getDoubleExp() const { return _doubleExp; }
    /// Stores the multiplier; 2 posts "K_USER_DOUBLE_EXP_OBSERVER".
    void setDoubleExp(int multiplier);
    void setDoubleExpTime(float seconds) { _doubleExpTime = seconds; }
    float getDoubleExpTime() const { return _doubleExpTime; }
    int getCoinCost() const { return _coinCost; }
    /// Stores the cost and posts "OZEVENT_COIN_COST".
    void setCoinCost(int cost);
    bool isShowDialog() const { return _showDialog; }
    void setShowDialog(bool show) { _showDialog = show; }

    // Switches (stored at once) ------------------------------------------------------
    void setPushOn(bool on);
    /// Music switch ("K_USER_DATA_MUSIC_ON").
    void setBgMusicOn(bool on);
    /// Sound-effect switch ("K_USER_DATA_EFFECT_ON").
    void setMusicOn(bool on);
    bool isPushOn() const;
    bool isBgMusicOn() const;
    bool isMusicOn() const;

    /// Writes every persisted field and flushes the settings store.
    void saveData();
    /// The same, with the file written on the store's writer thread (a
    /// periodic save nobody waits for).
    void saveDataInBackground();

  private:
    /// Puts every persisted field into the settings store.
    void storeData();
    DataEnvironment() = default;
    void build();
    void loadFromStore();
    void initFirstRun();
    // A stored number clamped to [min, max]; a missing or unreadable one
    // gives `fallback`. Both cases are logged with the key.
    static double loadNumber(const char* key, double min, double max, double fallback);
    static int loadInt(const char* key, int min, int max, int fallback);

    float _scaleX = 0.0f;
    int _curGold = 0;
    bool _notTouchMainLayer = false;
    int _curLevel = 1;
    GunType _curGunType = kFirstGun;
    int _magicCount1 = 0;
    int _magicCount2 = 0;
    int _magicCount3 = 0;
    int _curExp = 0;
    int _curEnergy = 0;
    int _bgMusicVolume = 0;
    int _effectVolume = 0;
    int _curFishery = 1;
    bool _fishery2Open = false;
    bool _fishery3Open = false;
    bool _fishery4Open = false;
    bool _removeAd = false;
    int _doubleExp = 1;
    float _doubleExpTime = 0.0f;
    int _coinCost = 0;
    bool _showDialog = false;
};
