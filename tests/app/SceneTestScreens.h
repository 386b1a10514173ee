#pragma once
// Stand-in screens for navigation tests: layers that know which tag built
// them, a play layer that notes foreground calls and a loading view that
// notes its start.

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/OZPlaySceneHooks.h"
#include "app/OZSceneManager.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace coral::test {

class FakeScreen : public engine::Layer {
  public:
    static FakeScreen* create(int tag) {
        auto* screen = engine::createObject<FakeScreen>();
        if (screen) screen->builtFor = tag;
        return screen;
    }
    int builtFor = -1;
};

class FakePlayScene : public FakeScreen, public OZPlaySceneHooks {
  public:
    static FakePlayScene* create(int tag) {
        auto* screen = engine::createObject<FakePlayScene>();
        if (screen) screen->builtFor = tag;
        return screen;
    }
    void resumeLoading() override { ++resumed; }
    int resumed = 0;
};

class FakeLoadingView : public engine::Layer, public OZLoadingViewHooks {
  public:
    static FakeLoadingView* create() { return engine::createObject<FakeLoadingView>(); }
    void scheduler() override { started = true; }
    bool started = false;
};

/// Registers a stand-in for every screen; the play scene stand-in records
/// the tag it was opened with through `playTag`.
inline void registerFakeScreens(int* playTag) {
    for (int tag : {kSceneTagMainMenu, kSceneTagHelp, kSceneTagLoginReward, kSceneTagFisherySelect,
                    kSceneTagAbout}) {
        OZSceneManager::registerScreen(tag, [tag] { return FakeScreen::create(tag); });
    }
    OZSceneManager::registerPlayScene(
        [playTag] { return FakePlayScene::create(playTag ? *playTag : kSceneTagPlay); });
}

/// The layer of the running scene (its first child), after applying any
/// pending scene change.
inline engine::Node* runningLayer() {
    engine::Director::getInstance().mainLoop(0.0f);
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return scene->getChildren().front();
}

inline int runningScreenTag() {
    auto* screen = dynamic_cast<FakeScreen*>(runningLayer());
    return screen ? screen->builtFor : -1;
}

/// Loading views on the running scene.
inline std::vector<FakeLoadingView*> loadingViews() {
    std::vector<FakeLoadingView*> views;
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return views;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* view = dynamic_cast<FakeLoadingView*>(child)) views.push_back(view);
    }
    return views;
}

}  // namespace coral::test
