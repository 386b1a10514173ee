#include "app/DataEnvironment.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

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

constexpr int kFishKinds = 19;
constexpr int kGuns = 12;

// Indexed by fish kind − 1.
constexpr std::array<int, kFishKinds> kExpByFish = {1,  2,  4,  8,  10, 15, 20, 25, 30, 35,
                                                    40, 45, 50, 55, 60, 70, 80, 90, 100};
constexpr std::array<int, kFishKinds> kGoldByFish = {1,  2,  4,  8,  10, 15, 20, 25, 30, 35,
                                                     40, 45, 50, 60, 65, 70, 80, 90, 100};
constexpr std::array<float, kFishKinds> kSwingSpeed = {
    0.18f, 0.08f, 0.09f, 0.2f,  0.12f, 0.15f, 0.16f, 0.18f, 0.2f, 0.2f,
    0.2f,  0.15f, 0.1f,  0.15f, 0.15f, 0.2f,  0.15f, 0.15f, 0.15f};

// Indexed by level − 1.
constexpr std::array<int, DataEnvironment::kMaxLevel> kExpByLevel = {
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
constexpr std::array<int, DataEnvironment::kFisheryCount> kFisheryUnlockLevel = {5, 10, 25, 35};
constexpr std::array<float, DataEnvironment::kFisheryCount> kFisheryGoldRate = {1.0f, 2.0f, 5.0f,
                                                                                10.0f};
// Indexed by login day, the last entry repeating.
constexpr std::array<int, 6> kGoldByLoginDay = {20, 40, 80, 80, 100, 100};

// Wealth damping: the first band whose upper bound holds the gold applies.
struct RateBand {
    int maxGold;
    float percent;
};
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

// Automatic fishery opening: fishery n opens once the level is above its
// bound, with its announcement text.
struct AutoOpen {
    int fishery;
    int aboveLevel;
    const char* textKey;
};
constexpr std::array<AutoOpen, 3> kAutoOpen = {
    {{2, 4, "FISHERY2_UNLOCK"}, {3, 9, "FISHERY3_UNLOCK"}, {4, 24, "FISHERY4_UNLOCK"}}};

bool isFishKind(AllFishType kind) {
    return kind >= kFirstFishType && kind <= kLastFishType;
}
bool isGun(GunType gun) {
    return gun >= kFirstGun && gun <= kLastGun;
}

DataEnvironment*& instance() {
    static DataEnvironment* store = nullptr;
    return store;
}

std::string decimal(int value) {
    return std::to_string(value);
}

void postOpenIsland(int n) {
    const engine::ValueMap payload{{ozkey::kDaoId, Value(decimal(n))}};
    OZEventBus::dispatchEvent(OZEVENT_OPEN_ISLAND, &payload);
}

}  // namespace

DataEnvironment* DataEnvironment::sharedData() {
    DataEnvironment*& store = instance();
    if (!store) {
        // Published before it is built: listeners of the build's events may
        // call sharedData() again and must get this instance.
        store = new DataEnvironment();
        store->build();
    }
    return store;
}

void DataEnvironment::resetForTesting() {
    delete instance();
    instance() = nullptr;
}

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
    setCurGold(loadInt(dataKey::kGold, 0, INT_MAX, kFirstRunGold));
    const int level = loadInt(dataKey::kLevel, 1, kMaxLevel, 1);
    setCurLevel(level);
    // Saved experience never fills its level (the surplus became levels),
    // so a larger value cannot have been saved and must not grant levels.
    const int expCap = level >= kMaxLevel ? 0 : getExpByLevel(level);
    setCurExp(loadInt(dataKey::kExp, 0, expCap, 0));
    setCurEnergry(loadInt(dataKey::kEnergy, 0, kMaxEnergy, 0));
    setCurBgMusicVolume(loadInt(dataKey::kBgVolume, 0, kMaxVolume, kMaxVolume));
    setCurMusicVolume(loadInt(dataKey::kVolume, 0, kMaxVolume, kMaxVolume));
    setRemoveAd(s.getBoolForKey(dataKey::kRemoveAd));
    setCoinCost(loadInt(dataKey::kCoinCost, 0, INT_MAX, 0));
    setDoubleExpTime(
        static_cast<float>(loadNumber(dataKey::kDoubleExpTime, 0.0, kMaxDoubleExpTime, 0.0)));
    _fishery2Open = s.getBoolForKey(dataKey::kFishery2);
    _fishery3Open = s.getBoolForKey(dataKey::kFishery3);
    _fishery4Open = s.getBoolForKey(dataKey::kFishery4);
}

double DataEnvironment::loadNumber(const char* key, double min, double max, double fallback) {
    SettingsStore& s = SettingsStore::getInstance();
    const std::optional<double> stored = s.getNumberForKey(key);
    if (!stored || std::isnan(*stored)) {
        const std::string text = s.hasKey(key) ? "'" + s.getStringForKey(key) + "'" : "missing";
        engine::logWarning("player data: %s is %s, not a number; using %g", key, text.c_str(),
                           fallback);
        return fallback;
    }
    const double value = std::clamp(*stored, min, max);
    if (value != *stored) {
        engine::logWarning("player data: %s = %g is outside %g..%g; using %g", key, *stored, min,
                           max, value);
    }
    return value;
}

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
    s.setIntegerForKey(dataKey::kEffectOn, 1);
    s.setIntegerForKey(dataKey::kPushOn, 1);
    s.setIntegerForKey(dataKey::kMusicOn, 1);
    s.flush();
    saveData();
}

void DataEnvironment::saveData() {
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
    s.setBoolForKey(dataKey::kDataInit, true);
    s.flush();
}

// Tables ------------------------------------------------------------------------

float DataEnvironment::getBaseRate(GunType gun, AllFishType kind) {
    if (!isGun(gun) || !isFishKind(kind)) return kind == kLastFishType ? 0.0001f : 0.001f;
    return kRateTable[gun - 1][kind - 1];
}

float DataEnvironment::getRateByGunAndFishType(AllFishType kind) const {
    return getBaseRate(_curGunType, kind) * ratePercent(_curGold);
}

float DataEnvironment::ratePercent(int gold) {
    for (const RateBand& band : kRateBands) {
        if (gold <= band.maxGold) return band.percent;
    }
    return kRateBands.back().percent;
}

int DataEnvironment::getExpByFishType(AllFishType kind) {
    return isFishKind(kind) ? kExpByFish[kind - 1] : 100;
}

int DataEnvironment::getGoldByFishType(AllFishType kind) {
    return isFishKind(kind) ? kGoldByFish[kind - 1] : 100;
}

int DataEnvironment::getExpByLevel(int level) {
    return level >= 1 && level <= kMaxLevel ? kExpByLevel[level - 1] : 900;
}

int DataEnvironment::getGunUnlockLevel(GunType gun) {
    return isGun(gun) ? kGunUnlockLevel[gun - 1] : INT_MAX;
}

int DataEnvironment::getFisheryUnlockLevel(int n) {
    return n >= 1 && n <= kFisheryCount ? kFisheryUnlockLevel[n - 1] : INT_MAX;
}

int DataEnvironment::getGoldLogin(int day) {
    if (day < 0) day = 0;
    const size_t index = std::min<size_t>(size_t(day), kGoldByLoginDay.size() - 1);
    return kGoldByLoginDay[index];
}

float DataEnvironment::getFishSwingSpeed(AllFishType kind) {
    // Kind 19 always swims at 0.15; unknown kinds take the same pace.
    return isFishKind(kind) ? kSwingSpeed[kind - 1] : 0.15f;
}

float DataEnvironment::getRateOfFishery(int n) {
    return n >= 1 && n <= kFisheryCount ? kFisheryGoldRate[n - 1] : 1.0f;
}

float DataEnvironment::getRateByFishery() const {
    return getRateOfFishery(_curFishery);
}

int DataEnvironment::getAwardGoldByLevel() const {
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
    return getCurLevel() >= getFisheryUnlockLevel(n);
}

void DataEnvironment::setFisheryOpen(int n) {
    if (n >= 2 && n <= kFisheryCount && fisheryIsOpen(n)) return;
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

std::string DataEnvironment::checkFisheryOpen() {
    for (const AutoOpen& rule : kAutoOpen) {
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
        if (kGunUnlockLevel[gun - 1] == getCurLevel()) {
            return OZUtils::formatText(OZUtils::getLocaleString("GUN_UNLOCK"), {Value(gun)});
        }
    }
    return std::string();
}

const char* DataEnvironment::getTitleKey(int level) {
    for (const TitleBand& band : kTitleBands) {
        if (level <= band.maxLevel) return band.key;
    }
    return kTitleBands.back().key;
}

std::string DataEnvironment::getCurrentTitle(int level) {
    return OZUtils::getLocaleString(getTitleKey(level));
}

// Cannons ---------------------------------------------------------------------------

bool DataEnvironment::isGunUnlocked(GunType gun) const {
    return isGun(gun) && kGunUnlockLevel[gun - 1] <= getCurLevel();
}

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
    _curGold = gold;
    const engine::ValueMap coin{{ozkey::kCoin, Value(decimal(_curGold))}};
    OZEventBus::dispatchEvent(OZEVENT_COIN_ADD, &coin);
    const engine::ValueMap account{{ozkey::kCoin, Value(decimal(_curGold))},
                                   {ozkey::kExp, Value(decimal(getCurExp()))}};
    OZEventBus::dispatchEvent(OZEVENT_ACCOUNT_CHANGE, &account);
}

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
    OZEventBus::dispatchEvent(OZEVENT_LEVEL_UP, &payload);
}

void DataEnvironment::setCurExp(int exp) {
    const int before = _curLevel;
    if (exp < 0) exp = 0;
    while (_curLevel < kMaxLevel && getExpByLevel(_curLevel) < exp) {
        exp -= getExpByLevel(_curLevel);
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
    if (amount > 0 && type >= kMagicLightning && type <= kMagicIce) {
        setCurMagicCount(saturatingAdd(getCurMagicCount(type), amount), type);
        engine::RefPtr<engine::ValueObject> object = engine::ValueObject::create(Value(type));
        engine::NotificationCenter::getInstance().postNotification(K_USER_MAGIC_OBSERVER,
                                                                   object.get());
    }
    saveData();
}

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
void storeSwitch(const char* key, bool on) {
    SettingsStore& s = SettingsStore::getInstance();
    s.setIntegerForKey(key, on ? 1 : 0);
    s.flush();
}
bool readSwitch(const char* key) {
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
