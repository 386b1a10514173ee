// The settings file as it comes from the disk: loaded into the player data
// store and the task cache, saved, and loaded again. Whatever the file
// held, every loaded value is inside its range, and a save followed by a
// reload gives back the same player and the same task state.

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "engine/Value.h"
#include "tasks/OZTaskDataModel.h"

namespace {

struct Player {
    int gold, level, exp, energy, bgVolume, volume, coinCost, magic1, magic2, magic3;
    float doubleExpTime;
    bool fishery2, fishery3, fishery4, removeAd;
    bool operator==(const Player&) const = default;
};

Player loadPlayer() {
    DataEnvironment::resetForTesting();
    DataEnvironment* d = DataEnvironment::sharedData();
    return {d->getCurGold(),
            d->getCurLevel(),
            d->getCurExp(),
            d->getCurEnergry(),
            d->getCurBgMusicVolume(),
            d->getCurMusicVolume(),
            d->getCoinCost(),
            d->getCurMagicCount(kMagicLightning),
            d->getCurMagicCount(kMagicNet),
            d->getCurMagicCount(kMagicIce),
            d->getDoubleExpTime(),
            d->fisheryIsOpen(2),
            d->fisheryIsOpen(3),
            d->fisheryIsOpen(4),
            d->isRemoveAd()};
}

void checkRanges(const Player& p) {
    using coral::fuzz::check;
    check(p.gold >= 0, "gold is never negative");
    check(p.level >= 1 && p.level <= DataEnvironment::kMaxLevel, "level is 1..40");
    check(p.exp >= 0 && p.exp <= BalanceTables::getExpByLevel(p.level),
          "experience fits its level");
    check(p.level < DataEnvironment::kMaxLevel || p.exp == 0, "level 40 has no experience");
    check(p.energy >= 0 && p.energy <= DataEnvironment::kMaxEnergy, "energy is 0..full");
    check(p.bgVolume >= 0 && p.bgVolume <= 100 && p.volume >= 0 && p.volume <= 100,
          "volumes are 0..100");
    check(p.coinCost >= 0, "coin cost is never negative");
    check(p.magic1 >= 0 && p.magic2 >= 0 && p.magic3 >= 0, "item counts are never negative");
    check(std::isfinite(p.doubleExpTime) && p.doubleExpTime >= 0.0f,
          "double-experience time is a finite, non-negative time");
}

// The task state as text: completion flags and every condition's record.
std::string taskState() {
    OZTaskDataModel::resetForTesting();
    OZTaskDataModel* model = OZTaskDataModel::sharedInstance();
    model->init();
    std::string state;
    const engine::ValueMap& data = model->getData()->getValue().asMap();
    for (const auto& [tid, task] : data.at("tasklist").asMap()) {
        state += tid + "=" + task.asMap().at("tstate").asString() + ";";
    }
    for (const auto& [tcid, condition] : data.at("conditions").asMap()) {
        const engine::ValueMap& record = condition.asMap();
        const std::string& value = record.at("value").asString();
        coral::fuzz::check(engine::Value(value).asInt() >= 0, "task progress is never negative");
        state += tcid + ":" + record.at("finished").asString() + "/" + value + ";";
    }
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    coral::fuzz::setUp();
    // A damaged file is moved aside: start every input in an empty folder.
    const std::string dir = coral::fuzz::scratchDir() + "settings/";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + "settings.plist";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // Five tasks with one condition each, so a run costs little more than
    // the settings themselves; the cache texts are what is fuzzed.
    static const bool filesSet = [] {
        const std::string dir = std::string(CORAL_FIXTURE_DIR) + "/tasks/";
        OZTaskDataModel::setTaskFiles(dir + "Five_TaskConfig.plist",
                                      dir + "Five_TaskConditions.plist",
                                      dir + "TaskOperations.plist");
        return true;
    }();
    (void)filesSet;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setFilePath(path);

    const Player loaded = loadPlayer();
    checkRanges(loaded);
    const std::string tasks = taskState();

    DataEnvironment::sharedData()->saveData();
    OZTaskDataModel::sharedInstance()->cacheDataForce();
    store.reload();

    coral::fuzz::check(loadPlayer() == loaded, "a saved player loads back the same");
    coral::fuzz::check(taskState() == tasks, "a saved task state loads back the same");
    OZTaskDataModel::resetForTesting();
    DataEnvironment::resetForTesting();
    engine::AutoreleasePool::getInstance().drain();  // as every frame does
    return 0;
}
