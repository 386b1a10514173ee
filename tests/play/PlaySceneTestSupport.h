#pragma once
// A real play scene in the headless shell: a fresh first-run player, the
// shipped texts and pictures, a fixed clock, a recording sound player and a
// recording host. startPlay() opens the play scene through the scene
// manager (tag 0) and waits for its textures; settle() lets the cannon's
// first slide end so it can fire.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AdsAndroid.h"
#include "app/AppTestSupport.h"
#include "app/DataEnvironment.h"
#include "app/OZHostServices.h"
#include "app/OZSceneManager.h"
#include "app/OZUtils.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Scene.h"
#include "engine/SceneTestSupport.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "play/GameScene.h"
#include "play/GameSceneProbe.h"
#include "play/OZFishLoadView.h"

namespace coral::test {

/// Notes what the game asks of the host.
class RecordingHost : public OZHostServices {
  public:
    void setAdsVisible(bool show) override { calls.push_back(show ? "ads on" : "ads off"); }
    void showAdWall() override { calls.push_back("ad wall"); }
    void queryProductInfo() override { calls.push_back("prices"); }
    void buy(const std::string& id) override { calls.push_back("buy " + id); }
    std::vector<std::string> calls;
};

class PlaySceneTest : public SceneGraphTest {
  protected:
    static constexpr std::time_t kClock = 1700000000;

    void SetUp() override {
        SceneGraphTest::SetUp();
        OZSceneManager::resetForTesting();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::setBackend(std::move(backend));
        setClock(kClock);
        resetPlayerData();
        OZUtils::setStringsFile(OZUtils::kStringsFile);
        AdsAndroid::setHost(&host);
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        // No rate prompt unless a test asks for one.
        engine::SettingsStore::getInstance().setIntegerForKey(dataKey::kDataRated, 1);
        useWindow(engine::Size(960, 640));
    }

    void TearDown() override {
        SceneGraphTest::TearDown();
        shell.reset();
        OZSceneManager::resetForTesting();
        AdsAndroid::setHost(nullptr);
        engine::AudioEngine::setBackend(nullptr);
        engine::Clock::setSource(nullptr);
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        director().setDesignResolutionSize(960, 640, engine::ResolutionPolicy::NoBorder);
    }

    static void setClock(std::time_t now) {
        engine::Clock::setSource([now] { return now; });
    }

    /// A window of this size with a design area of the same size; the UI
    /// scale follows it as the main menu would set it.
    void useWindow(engine::Size size) {
        shell = std::make_unique<engine::HeadlessShell>(size);
        director().setDesignResolutionSize(size.width, size.height,
                                           engine::ResolutionPolicy::NoBorder);
        DataEnvironment::sharedData()->setScaleX(0.0f);
    }

    /// Opens the play scene (tag 0) in `fishery` and waits, in frames of
    /// 1/60 s, until its textures are in and the screen is built.
    GameScene* startPlay(int fishery = 1) {
        DataEnvironment::sharedData()->setCurFishery(fishery);
        OZSceneManager::registerPlayScene([] { return GameScene::create(); });
        OZSceneManager::registerLoadingView([] { return OZFishLoadView::create(); });
        OZSceneManager::goPlay(kSceneTagPlay);
        shell->step();
        GameScene* scene = playScene();
        if (!scene) {
            ADD_FAILURE() << "no play scene running";
            return nullptr;
        }
        waitUntilBuilt(scene);
        return scene;
    }

    /// Steps frames (the loader thread works in real time) until the screen
    /// is built; fails the test after a minute (a busy machine under the
    /// sanitizers can take several seconds to decode the sheets).
    void waitUntilBuilt(GameScene* scene) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!GameSceneProbe(scene).isTexturesReady()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the play textures did not load";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            shell->step();
        }
    }

    /// The play scene layer of the running scene, or null.
    GameScene* playScene() const {
        engine::Scene* running = engine::Director::getInstance().getRunningScene();
        if (!running || running->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<GameScene*>(running->getChildren().front());
    }

    /// Lets the cannon's first slide (2 s) end, so taps fire.
    void settle() { shell->advance(2.1f); }

    void tap(float x, float y, int id = 0) { shell->tap(engine::Vec2(x, y), id); }

    std::vector<std::string> effectsPlayed() const {
        return audio->filesOf(engine::AudioRequest::Kind::PlayEffect);
    }

    std::unique_ptr<engine::HeadlessShell> shell;
    engine::RecordingAudioBackend* audio = nullptr;
    RecordingHost host;
};

}  // namespace coral::test
