#include "GameRun.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <vector>

#include "AppDelegate.h"
#include "Bot.h"
#include "GameServices.h"
#include "SessionScript.h"
#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZHostServices.h"
#include "app/OZSceneManager.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessShell.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "fish/OZFishController.h"
#include "fish/OZFishNode.h"
#include "play/GameScene.h"
#include "play/GameSceneProbe.h"

namespace {

// The clock the run starts on; each seed moves it by a day so the game's
// clock-seeded draws differ between seeds too.
constexpr std::time_t kEpoch = 1700000000;
constexpr double kShotInterval = 0.25;
// A dialog the bot did not mean to open (the store, a notice) is backed
// out of after this long.
constexpr double kDialogPatience = 2.0;
constexpr float kFrameWidth = 960.0f;
constexpr float kFrameHeight = 640.0f;

// Ads, store and mail do nothing in a simulation.
class SilentHost : public OZHostServices {};

GameScene* runningPlayScene() {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (!running || running->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<GameScene*>(running->getChildren().front());
}

// Adds up the catch, task and gold events of the game's bus.
class EventTally {
  public:
    explicit EventTally(RunSample& totals) : _totals(totals) {
        auto catches = [this](engine::Ref* record) { countCatch(record); };
        _connections.push_back(OZEventBus::addEventListener(OZEVENT_CATCH_FISH, catches));
        _connections.push_back(
            OZEventBus::addEventListener(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, catches));
        _connections.push_back(OZEventBus::addEventListener(
            OZEVENT_TASK_COMPLETE, [this](engine::Ref*) { ++_totals.tasksCompleted; }));
        // Every balance change posts OZEVENT_COIN_ADD; a task's award is
        // the one change followed by K_USER_MONEY_OBSERVER (only task
        // awards credit gold that way during play).
        _lastGold = DataEnvironment::sharedData()->getCurGold();
        // The gold display redraws on that notification by storing the same
        // balance again, so only real changes move the pair.
        _connections.push_back(OZEventBus::addEventListener(OZEVENT_COIN_ADD, [this](engine::Ref*) {
            const int now = DataEnvironment::sharedData()->getCurGold();
            if (now == _lastGold) return;
            _goldBefore = _lastGold;
            _lastGold = now;
        }));
        _connections.push_back(engine::NotificationCenter::getInstance().addObserver(
            K_USER_MONEY_OBSERVER,
            [this](engine::Ref*) { _totals.taskGold += _lastGold - _goldBefore; }));
    }
    EventTally(const EventTally&) = delete;
    EventTally& operator=(const EventTally&) = delete;

  private:
    void countCatch(engine::Ref* record) {
        const bool laser =
            OZEventBus::payloadText(record, ozkey::kPaoLevel) == std::to_string(kGunLaser);
        std::stringstream kinds(OZEventBus::payloadText(record, ozkey::kFishId));
        std::string kind;
        while (std::getline(kinds, kind, ',')) {
            const int k = std::atoi(kind.c_str());
            if (k < kFirstFishType || k > kLastFishType) continue;
            ++_totals.catches[k];
            if (laser) ++_totals.laserCatches[k];
        }
        _totals.catchCoin += OZEventBus::payloadInt(record, ozkey::kCoin);
    }

    RunSample& _totals;
    int _lastGold = 0;
    int _goldBefore = 0;
    std::vector<engine::Connection> _connections;
};

// The bot's view of the play scene and its inputs, which go through the
// shell's touches and the scene's play controls.
class ScenePlay : public PlayTable, public PlayInput {
  public:
    ScenePlay(engine::HeadlessShell& shell, GameScene& scene, RunSample& totals)
        : _shell(shell), _scene(scene), _totals(totals) {}

    std::vector<SeenFish> fishOnScreen() const override {
        std::vector<SeenFish> seen;
        for (OZFishNode* fish : GameSceneProbe(_scene).getFishController()->getAllFish()) {
            const engine::Vec2 at = fish->getPosition();
            if (fish->isCatch() || at.x < 0 || at.x > kFrameWidth || at.y < 80 ||
                at.y > kFrameHeight) {
                continue;
            }
            seen.push_back({fish->kind, at});
        }
        return seen;
    }
    int gold() const override { return data()->getCurGold(); }
    int level() const override { return data()->getCurLevel(); }
    GunType gun() const override { return data()->getCurGunType(); }
    int fishery() const override { return data()->getCurFishery(); }
    int itemCount(MagicType type) const override { return data()->getCurMagicCount(type); }
    int shotCost(GunType gun) const override {
        return static_cast<int>(gun * data()->getRateByFishery());
    }
    bool gunUnlocked(GunType gun) const override { return data()->isGunUnlocked(gun); }

    void tapAt(const engine::Vec2& point) override {
        const GunType before = gun();
        const int goldBefore = gold();
        const float energyBefore = GameSceneProbe(_scene).getEnergy();
        _shell.tap(point, kTouch);
        // A laser shot empties the dial; a normal one costs gold.
        if (before == kGunLaser && GameSceneProbe(_scene).getEnergy() < energyBefore) {
            ++_totals.laserShots;
        } else if (gold() < goldBefore) {
            ++_totals.shots;
            _totals.goldSpent += goldBefore - gold();
        }
    }
    void switchTo(GunType target) override {
        const GunType now = gun();
        if (now == kGunNone || now == kGunLaser || now == target) return;
        _scene.switchCannon(target > now);
    }
    bool useItem(MagicType type, const engine::Vec2& point) override {
        // A finger put down there aims; lifted off as a cancel it fires
        // nothing. The item then drops at the aim, as a drag would.
        _shell.touchBegan(kTouch, point);
        _shell.touchCancelled(kTouch, point);
        const bool used = _scene.useMagicAtAim(type);
        if (used) ++_totals.itemsUsed[type];
        return used;
    }

  private:
    static constexpr int kTouch = 0;
    static DataEnvironment* data() { return DataEnvironment::sharedData(); }

    engine::HeadlessShell& _shell;
    GameScene& _scene;
    RunSample& _totals;
};

// Asks for the play scene (again while the launch's own scene change is
// under way) and steps frames until its textures are in and its screen is
// built.
GameScene* openPlayScene(engine::HeadlessShell& shell, float step) {
    bool asked = false;
    for (int frame = 0; frame < 600; ++frame) {
        GameScene* scene = runningPlayScene();
        if (!asked && !OZSceneManager::isChangingScene()) {
            OZSceneManager::goPlay(kSceneTagPlay);
            asked = true;
        }
        if (scene && GameSceneProbe(scene).isTexturesReady()) return scene;
        settleTextureLoads();
        shell.step(step);
    }
    return nullptr;
}

}  // namespace

std::optional<RunRecord> playRun(const RunPlan& plan, const RunPlace& place, std::string& error,
                                 const std::function<void(const RunSample&)>& minuteDone) {
    std::unique_ptr<Bot> bot = makeBot(plan.bot, plan.cannon);
    if (!bot) {
        error = "no bot called " + plan.bot;
        return std::nullopt;
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAppName("coral-sim");
    files.setWritablePath(place.dataDir);
    files.setSearchPaths({place.resources});
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setFilePath(files.getWritablePath() + "settings.plist");
    // No rating prompt over the game.
    settings.setIntegerForKey(dataKey::kDataRated, 1);
    engine::AudioEngine::setBackend(nullptr);

    double gameSeconds = 0.0;
    const std::time_t epoch = kEpoch + static_cast<std::time_t>(plan.seed) * 86400;
    engine::Clock::setSource(
        [&gameSeconds, epoch] { return epoch + static_cast<std::time_t>(gameSeconds); });

    SilentHost host;
    AdsAndroid::setHost(&host);
    AppDelegate app;
    installGame(app);
    engine::HeadlessShell shell(engine::Size(kFrameWidth, kFrameHeight));
    shell.launch(app);

    DataEnvironment* data = DataEnvironment::sharedData();
    data->setCurLevel(plan.level);
    data->setCurExp(0);
    data->setCurGold(plan.gold);
    if (plan.fishery > 1) data->setFisheryOpen(plan.fishery);
    data->setCurFishery(plan.fishery);
    const float step = static_cast<float>(plan.step);
    GameScene* scene = openPlayScene(shell, step);
    if (!scene) {
        error = "the play scene did not start";
        AdsAndroid::setHost(nullptr);
        engine::Clock::setSource(nullptr);
        return std::nullopt;
    }
    srand48(plan.seed);

    RunRecord record;
    record.plan = plan;
    RunSample totals;
    EventTally tally(totals);
    ScenePlay play(shell, *scene, totals);
    const int cheapestShot = std::max(1, play.shotCost(kFirstGun));

    auto sample = [&](int minute) {
        RunSample s = totals;
        s.minute = minute;
        s.gold = data->getCurGold();
        s.experience = data->getCurExp();
        s.level = data->getCurLevel();
        record.samples.push_back(s);
        if (minuteDone) minuteDone(s);
    };
    sample(0);
    const long frames = std::lround(plan.hours * 3600.0 / plan.step);
    const long framesPerMinute = std::lround(60.0 / plan.step);
    const long framesPerShot = std::max(1L, std::lround(kShotInterval / plan.step));
    long dialogFrames = 0;
    for (long frame = 1; frame <= frames; ++frame) {
        settleTextureLoads();
        shell.step(step);
        gameSeconds += plan.step;
        if (!record.ruinedAt && data->getCurGold() < cheapestShot) record.ruinedAt = gameSeconds;
        if (data->isShowDialog()) {
            if (++dialogFrames * plan.step >= kDialogPatience) {
                shell.pressBack();
                ++totals.dialogsClosed;
                dialogFrames = 0;
            }
        } else {
            dialogFrames = 0;
            if (frame % framesPerShot == 0 && scene->acceptsPlayControls()) bot->act(play, play);
        }
        if (frame % framesPerMinute == 0) sample(static_cast<int>(frame / framesPerMinute));
    }
    AdsAndroid::setHost(nullptr);
    engine::Clock::setSource(nullptr);
    return record;
}
