/*
 * Keeps the player's gold, level, experience, magic counts, fisheries, volumes and cannon in
 * memory, and moves the persisted part to and from the settings store. The first access builds the
 * one instance, either from stored values or from first-run defaults, and both paths go through
 * the ordinary setters. The plain setters change memory and some post events, so their results
 * reach the settings store with the next save; addGold and addMagicCount save by themselves. The
 * three on/off switches have no field here and are read from and written to the settings store
 * directly. Rates, thresholds and unlock levels come from BalanceTables and are combined with the
 * current state on each call.
 */
#include "app/DataEnvironment.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

#include "GameServices.h"
#include "app/BalanceTables.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/SettingsStore.h"
#include "engine/Value.h"

using engine::SettingsStore;
using engine::Value;

namespace {

// Automatic fishery opening: fishery n opens once the level is above its
// bound, with its announcement text.
struct AutoOpen {
    int fishery;
    // Exclusive bound: with 4 the fishery opens at level 5, not at level 4.
    int aboveLevel;
    const char* textKey;
};
// Ordered by rising level, because checkFisheryOpen stops at the first rule that changes
// something. Fishery 1 has no entry since it has no flag and counts as open.
constexpr std::array<AutoOpen, 3> kAutoOpen = {
    {{2, 4, "FISHERY2_UNLOCK"}, {3, 9, "FISHERY3_UNLOCK"}, {4, 24, "FISHERY4_UNLOCK"}}};

std::string decimal(int value) {
    return std::to_string(value);
}

// Sends the number as decimal text, so listeners receive "2" rather than an integer. The payload
// is a local, so the pointer is good only until the dispatch returns.
void postOpenIsland(int n) {
    const engine::ValueMap payload{{ozkey::kDaoId, Value(decimal(n))}};
    OZEventBus::dispatchEvent(OZEVENT_OPEN_ISLAND, &payload);
}

}  // namespace

// The slot belongs to GameServices; callers get a plain pointer they must not delete or keep
// across resetForTesting().
DataEnvironment* DataEnvironment::sharedData() {
    std::unique_ptr<DataEnvironment>& store = GameServices::get().dataEnvironment;
    if (!store) {
        // Published before it is built: listeners of the build's events may
        // call sharedData() again and must get this instance.
        store.reset(new DataEnvironment());
        // The slot is already filled here, so a nested call skips this branch and cannot start a
        // second build.
        store->build();
    }
    return store.get();
}

// Nothing is saved first, so changes made since the last save are lost with the instance.
void DataEnvironment::resetForTesting() {
    if (GameServices::running()) GameServices::destroyInPlace(GameServices::get().dataEnvironment);
}

// Adds in 64 bits because signed int overflow is undefined. INT_MAX + 1 becomes 2147483648 in the
// wider type and is returned as 2147483647.
int DataEnvironment::saturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + static_cast<long long>(b);
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

// Building --------------------------------------------------------------------

void DataEnvironment::build() {
    SettingsStore& settings = SettingsStore::getInstance();
    if (settings.getBoolForKey(dataKey::kDataInit)) {
        loadFromStore();
    } else {
        initFirstRun();
    }
    // The fields from here on are not persisted, so each build starts them at the same values
    // whichever path ran.
    _curGunType = kFirstGun;
    _doubleExp = 1;
    _curFishery = 1;
    _notTouchMainLayer = false;
}

void DataEnvironment::loadFromStore() {
    SettingsStore& s = SettingsStore::getInstance();
    setCurMagicCount(loadInt(dataKey::kMagic1, 0, INT_MAX, kFirstRunMagicCount), kMagicLightning);
    setCurMagicCount(loadInt(dataKey::kMagic2, 0, INT_MAX, kFirstRunMagicCount), kMagicNet);
    setCurMagicCount(loadInt(dataKey::kMagic3, 0, INT_MAX, kFirstRunMagicCount), kMagicIce);
    // The account event posted here still carries experience 0, since the stored experience is
    // read further down.
    setCurGold(loadInt(dataKey::kGold, 0, INT_MAX, kFirstRunGold));
    const int level = loadInt(dataKey::kLevel, 1, kMaxLevel, 1);
    // The level must be in place before the experience: setCurExp measures surplus against the
    // current level, and setCurLevel clears experience at the top level.
    setCurLevel(level);
    // Saved experience never fills its level (the surplus became levels),
    // so a larger value cannot have been saved and must not grant levels.
    const int expCap = level >= kMaxLevel ? 0 : BalanceTables::getExpByLevel(level);
    // A value equal to the cap is accepted and still grants no level, because setCurExp levels up
    // only when experience exceeds what the level needs.
    setCurExp(loadInt(dataKey::kExp, 0, expCap, 0));
    setCurEnergry(loadInt(dataKey::kEnergy, 0, kMaxEnergy, 0));
    setCurBgMusicVolume(loadInt(dataKey::kBgVolume, 0, kMaxVolume, kMaxVolume));
    setCurMusicVolume(loadInt(dataKey::kVolume, 0, kMaxVolume, kMaxVolume));
    setRemoveAd(s.getBoolForKey(dataKey::kRemoveAd));
    setCoinCost(loadInt(dataKey::kCoinCost, 0, INT_MAX, 0));
    setDoubleExpTime(
        static_cast<float>(loadNumber(dataKey::kDoubleExpTime, 0.0, kMaxDoubleExpTime, 0.0)));
    // The flags are assigned directly instead of through setFisheryOpen, so loading does not
    // announce fisheries that were opened earlier.
    _fishery2Open = s.getBoolForKey(dataKey::kFishery2);
    _fishery3Open = s.getBoolForKey(dataKey::kFishery3);
    _fishery4Open = s.getBoolForKey(dataKey::kFishery4);
}

double DataEnvironment::loadNumber(const char* key, double min, double max, double fallback) {
    SettingsStore& s = SettingsStore::getInstance();
    const std::optional<double> stored = s.getNumberForKey(key);
    // NaN needs its own test: it compares false with both bounds, so the clamp would let it
    // through to the integer conversion in loadInt.
    if (!stored || std::isnan(*stored)) {
        const std::string text = s.hasKey(key) ? "'" + s.getStringForKey(key) + "'" : "missing";
        engine::logWarning("player data: %s is %s, not a number; using %g", key, text.c_str(),
                           fallback);
        return fallback;
    }
    // Out-of-range numbers are pulled to the nearest bound rather than replaced by the fallback: a
    // stored level of 55 loads as 40, and 0 loads as 1.
    const double value = std::clamp(*stored, min, max);
    if (value != *stored) {
        engine::logWarning("player data: %s = %g is outside %g..%g; using %g", key, *stored, min,
                           max, value);
    }
    return value;
}

// Clamping happens before the cast, which keeps the conversion within int range. With bounds
// 0..100, a stored 7.9 gives 7 without a warning, as only the clamp is logged.
int DataEnvironment::loadInt(const char* key, int min, int max, int fallback) {
    // Whole numbers only: a fraction is dropped toward zero, as the integer
    // reads of the settings store do.
    return static_cast<int>(std::trunc(loadNumber(key, min, max, fallback)));
}

void DataEnvironment::initFirstRun() {
    setCurMagicCount(kFirstRunMagicCount, kMagicLightning);
    setCurMagicCount(kFirstRunMagicCount, kMagicNet);
    setCurMagicCount(kFirstRunMagicCount, kMagicIce);
    setCurGold(kFirstRunGold);
    setCurLevel(1);
    setCurExp(0);
    setCurEnergry(0);
    setCurBgMusicVolume(kMaxVolume);
    setCurMusicVolume(kMaxVolume);
    _fishery2Open = _fishery3Open = _fishery4Open = false;
    setRemoveAd(false);
    setCoinCost(0);
    setDoubleExpTime(0.0f);

    SettingsStore& s = SettingsStore::getInstance();
    // The switches are written straight to the store because storeData() does not cover them.
    s.setIntegerForKey(dataKey::kEffectOn, 1);
    s.setIntegerForKey(dataKey::kPushOn, 1);
    s.setIntegerForKey(dataKey::kMusicOn, 1);
    s.flush();
    // Also sets the init marker, so the next build loads these values instead of running this
    // again.
    saveData();
}

void DataEnvironment::saveData() {
    storeData();
    SettingsStore::getInstance().flush();
}

// The fields are still copied into the settings store on the calling thread; only the flush is
// handed over.
void DataEnvironment::saveDataInBackground() {
    storeData();
    SettingsStore::getInstance().flushInBackground();
}

// Copies the fields without flushing, leaving the two callers to choose how the file is written. A
// new persisted field needs a line here and a matching read in loadFromStore().
void DataEnvironment::storeData() {
    SettingsStore& s = SettingsStore::getInstance();
    s.setIntegerForKey(dataKey::kMagic1, _magicCount1);
    s.setIntegerForKey(dataKey::kMagic2, _magicCount2);
    s.setIntegerForKey(dataKey::kMagic3, _magicCount3);
    s.setIntegerForKey(dataKey::kGold, _curGold);
    s.setIntegerForKey(dataKey::kLevel, getCurLevel());
    s.setIntegerForKey(dataKey::kExp, getCurExp());
    s.setIntegerForKey(dataKey::kEnergy, _curEnergy);
    s.setIntegerForKey(dataKey::kBgVolume, _bgMusicVolume);
    s.setIntegerForKey(dataKey::kVolume, _effectVolume);
    s.setBoolForKey(dataKey::kFishery2, _fishery2Open);
    s.setBoolForKey(dataKey::kFishery3, _fishery3Open);
    s.setBoolForKey(dataKey::kFishery4, _fishery4Open);
    s.setBoolForKey(dataKey::kRemoveAd, _removeAd);
    s.setIntegerForKey(dataKey::kCoinCost, _coinCost);
    s.setFloatForKey(dataKey::kDoubleExpTime, _doubleExpTime);
    // Every save sets the marker that makes build() load rather than apply the defaults.
    s.setBoolForKey(dataKey::kDataInit, true);
}

// Depends on the gold held at the moment of the call, so the result can shift after each gain or
// expense.
float DataEnvironment::getRateByGunAndFishType(AllFishType kind) const {
    return BalanceTables::getBaseRate(_curGunType, kind) * BalanceTables::ratePercent(_curGold);
}

float DataEnvironment::getRateByFishery() const {
    return BalanceTables::getRateOfFishery(_curFishery);
}

int DataEnvironment::getAwardGoldByLevel() const {
    // Integer division drops the last digit of the level: level 27 gives 20 + 100 = 120, levels 1
    // to 9 give 100, and level 40 gives 140.
    return (getCurLevel() / 10) * 10 + 100;
}

// Fisheries -------------------------------------------------------------------------

bool DataEnvironment::fisheryIsOpen(int n) const {
    switch (n) {
        case 2:
            return _fishery2Open;
        case 3:
            return _fishery3Open;
        case 4:
            return _fishery4Open;
        default:
            return true;
    }
}

bool DataEnvironment::fisheryCanOpen(int n) const {
    return getCurLevel() >= BalanceTables::getFisheryUnlockLevel(n);
}

void DataEnvironment::setFisheryOpen(int n) {
    // The range test matters because fisheryIsOpen() also answers true for numbers without a flag.
    if (n >= 2 && n <= kFisheryCount && fisheryIsOpen(n)) return;
    // Posted before the flag changes, so a listener that asks fisheryIsOpen(n) during the event
    // still gets false.
    postOpenIsland(n);
    switch (n) {
        case 2:
            _fishery2Open = true;
            break;
        case 3:
            _fishery3Open = true;
            break;
        case 4:
            _fishery4Open = true;
            break;
        default:
            break;
    }
}

// Applies one change per call. At level 10 with all three closed, the first call opens fishery 2,
// the second opens fishery 3, and the third returns an empty string because fishery 4 needs a
// level above 24.
std::string DataEnvironment::checkFisheryOpen() {
    for (const AutoOpen& rule : kAutoOpen) {
        // A reference, so the assignment below writes the member itself.
        bool& flag = rule.fishery == 2   ? _fishery2Open
                     : rule.fishery == 3 ? _fishery3Open
                                         : _fishery4Open;
        const bool shouldBeOpen = getCurLevel() > rule.aboveLevel;
        if (flag != shouldBeOpen) {
            flag = shouldBeOpen;
            // The open-fishery tasks hear of it whichever way it opened.
            if (shouldBeOpen) postOpenIsland(rule.fishery);
            return OZUtils::getLocaleString(rule.textKey);
        }
    }
    return std::string();
}

std::string DataEnvironment::checkGunOpen() const {
    for (GunType gun = kFirstGun; gun <= kLastGun; ++gun) {
        // Equality rather than "at least", so cannons unlocked at earlier levels are not announced
        // again. The lowest matching cannon wins.
        if (BalanceTables::getGunUnlockLevel(gun) == getCurLevel()) {
            return OZUtils::formatText(OZUtils::getLocaleString("GUN_UNLOCK"), {Value(gun)});
        }
    }
    return std::string();
}

// Cannons ---------------------------------------------------------------------------

bool DataEnvironment::isGunUnlocked(GunType gun) const {
    return BalanceTables::getGunUnlockLevel(gun) <= getCurLevel();
}

// Cycles upward through the unlocked cannons. From 12 the first loop has nothing to try and the
// second restarts at 1; from 0 the search begins at 1. The second loop can come back to the
// current cannon when no other is unlocked.
int DataEnvironment::getNextGunType() const {
    // The laser (13) and anything above it go straight to the wrap-around.
    for (GunType gun = std::max(_curGunType + 1, kFirstGun); gun <= kLastGun; ++gun) {
        if (isGunUnlocked(gun)) return gun;
    }
    for (GunType gun = kFirstGun; gun <= kLastGun; ++gun) {
        if (isGunUnlocked(gun)) return gun;
    }
    return kFirstGun;
}

// Mirror of getNextGunType(). From the laser the search starts at 12, while from 1 or 0 the first
// loop is skipped and the highest unlocked cannon is taken.
int DataEnvironment::getPreGunType() const {
    for (GunType gun = std::min(_curGunType - 1, kLastGun); gun >= kFirstGun; --gun) {
        if (isGunUnlocked(gun)) return gun;
    }
    for (GunType gun = kLastGun; gun >= kFirstGun; --gun) {
        if (isGunUnlocked(gun)) return gun;
    }
    return kFirstGun;
}

// Player state ------------------------------------------------------------------------

void DataEnvironment::setCurGold(int gold) {
    // Stored before the events, so listeners that read the balance back see the new value.
    _curGold = gold;
    const engine::ValueMap coin{{ozkey::kCoin, Value(decimal(_curGold))}};
    OZEventBus::dispatchEvent(OZEVENT_COIN_ADD, &coin);
    const engine::ValueMap account{{ozkey::kCoin, Value(decimal(_curGold))},
                                   {ozkey::kExp, Value(decimal(getCurExp()))}};
    OZEventBus::dispatchEvent(OZEVENT_ACCOUNT_CHANGE, &account);
}

// Listeners hear the two events of setCurGold, then the money notification, and only then is the
// state saved. Zero or negative amounts change nothing but still save.
void DataEnvironment::addGold(int amount) {
    if (amount > 0) {
        setCurGold(saturatingAdd(_curGold, amount));
        engine::NotificationCenter::getInstance().postNotification(K_USER_MONEY_OBSERVER);
    }
    saveData();
}

void DataEnvironment::setCurLevel(int level) {
    _curLevel = std::clamp(level, 1, kMaxLevel);
    if (_curLevel == kMaxLevel) _curExp = 0;
    const engine::ValueMap payload{{ozkey::kLevel, Value(decimal(_curLevel))}};
    // Posted on each call, even when the level is unchanged or lower, unlike the event in
    // setCurExp.
    OZEventBus::dispatchEvent(OZEVENT_LEVEL_UP, &payload);
}

void DataEnvironment::setCurExp(int exp) {
    const int before = _curLevel;
    if (exp < 0) exp = 0;
    // Spends experience level by level. If level 3 needed 100 and level 4 needed 200, setting 150
    // at level 3 would give level 4 with 50 left, while exactly 100 would stay at level 3. The
    // level is raised directly so that several gained levels yield one event.
    while (_curLevel < kMaxLevel && BalanceTables::getExpByLevel(_curLevel) < exp) {
        exp -= BalanceTables::getExpByLevel(_curLevel);
        ++_curLevel;
    }
    // Level 40 is the top: its bar stays empty.
    _curExp = _curLevel >= kMaxLevel ? 0 : exp;
    if (_curLevel > before) {
        const engine::ValueMap payload{{ozkey::kLevel, Value(decimal(_curLevel))}};
        OZEventBus::dispatchEvent(OZEVENT_LEVEL_UP, &payload);
    }
}

int DataEnvironment::getCurMagicCount(MagicType type) const {
    switch (type) {
        case kMagicLightning:
            return _magicCount1;
        case kMagicNet:
            return _magicCount2;
        case kMagicIce:
            return _magicCount3;
        default:
            return 0;
    }
}

void DataEnvironment::setCurMagicCount(int count, MagicType type) {
    switch (type) {
        case kMagicLightning:
            _magicCount1 = count;
            break;
        case kMagicNet:
            _magicCount2 = count;
            break;
        case kMagicIce:
            _magicCount3 = count;
            break;
        default:
            break;
    }
}

void DataEnvironment::addMagicCount(int amount, MagicType type) {
    // The type is checked first, so an unknown magic type neither changes a count nor notifies
    // anyone.
    if (amount > 0 && type >= kMagicLightning && type <= kMagicIce) {
        setCurMagicCount(saturatingAdd(getCurMagicCount(type), amount), type);
        // The RefPtr holds the boxed type alive while the notification is being posted.
        engine::RefPtr<engine::ValueObject> object = engine::ValueObject::create(Value(type));
        engine::NotificationCenter::getInstance().postNotification(K_USER_MAGIC_OBSERVER,
                                                                   object.get());
    }
    saveData();
}

// Values other than 2 are stored silently, so going back to 1 notifies nobody.
void DataEnvironment::setDoubleExp(int multiplier) {
    _doubleExp = multiplier;
    if (multiplier == 2) {
        engine::NotificationCenter::getInstance().postNotification(K_USER_DOUBLE_EXP_OBSERVER);
    }
}

void DataEnvironment::setCoinCost(int cost) {
    _coinCost = cost;
    const engine::ValueMap payload{{ozkey::kCoin, Value(decimal(cost))}};
    OZEventBus::dispatchEvent(OZEVENT_COIN_COST, &payload);
}

// Switches -------------------------------------------------------------------------------

namespace {
// Flushes at once, so a switch survives without a later saveData().
void storeSwitch(const char* key, bool on) {
    SettingsStore& s = SettingsStore::getInstance();
    s.setIntegerForKey(key, on ? 1 : 0);
    s.flush();
}
bool readSwitch(const char* key) {
    // Zero and negative numbers both read as off.
    return SettingsStore::getInstance().getIntegerForKey(key) > 0;
}
}  // namespace

void DataEnvironment::setPushOn(bool on) {
    storeSwitch(dataKey::kPushOn, on);
}
void DataEnvironment::setBgMusicOn(bool on) {
    storeSwitch(dataKey::kMusicOn, on);
}
void DataEnvironment::setMusicOn(bool on) {
    storeSwitch(dataKey::kEffectOn, on);
}
bool DataEnvironment::isPushOn() const {
    return readSwitch(dataKey::kPushOn);
}
bool DataEnvironment::isBgMusicOn() const {
    return readSwitch(dataKey::kMusicOn);
}
bool DataEnvironment::isMusicOn() const {
    return readSwitch(dataKey::kEffectOn);
}
