#pragma once
// Brings the real play scene up in a benchmark's headless shell, the way a
// player enters it from the fishery selection, and waits for its pictures.

#include <chrono>
#include <thread>

#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "play/GameScene.h"
#include "play/GameSceneProbe.h"
#include "play/OZFishLoadView.h"

inline GameScene* runningPlayScene() {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (!running || running->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<GameScene*>(running->getChildren().front());
}

/// The play scene of fishery 1 at 960x640 once its textures are ready, or
/// null when it did not load.
inline GameScene* enterPlayScene(engine::HeadlessShell& shell) {
    engine::Director::getInstance().setDesignResolutionSize(960, 640,
                                                            engine::ResolutionPolicy::NoBorder);
    DataEnvironment::sharedData()->setScaleX(0.0f);
    // No rate prompt over the sea.
    engine::SettingsStore::getInstance().setIntegerForKey(dataKey::kDataRated, 1);
    DataEnvironment::sharedData()->setCurFishery(1);
    OZSceneManager::registerPlayScene([] { return GameScene::create(); });
    OZSceneManager::registerLoadingView([] { return OZFishLoadView::create(); });
    OZSceneManager::goPlay(kSceneTagPlay);
    shell.step();
    GameScene* scene = runningPlayScene();
    for (int i = 0; i < 5000 && scene && !GameSceneProbe(scene).isTexturesReady(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        shell.step();
    }
    return scene && GameSceneProbe(scene).isTexturesReady() ? scene : nullptr;
}
