/*
 * Turns scene tags into screens and hands them to the director. Factories are registered first;
 * goPlay and pushPlay then refuse if a change is pending, build the layer through createLayer,
 * wrap it in a scene and replace or push. A failed build stops before the director is touched, so
 * the current screen stays. _curSceneTag records the last goPlay and tells resumeLoading whether
 * to look for the play layer's hook.
 */
#include "app/OZSceneManager.h"

#include <map>

#include "app/GameTypes.h"
#include "app/OZPlaySceneHooks.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using engine::Director;

int OZSceneManager::_curSceneTag = 0;

namespace {

constexpr int kLoadingViewZOrder = 1000;

struct ScreenName {
    int tag;
    const char* name;
};
// This table also decides what counts as the play scene: isScreenTag fails for a tag that is not
// listed, and that tag then maps to the play factory. A new screen therefore needs a row here
// before registerScreen accepts it.
constexpr ScreenName kScreens[] = {{kSceneTagMainMenu, "MainScene"},
                                   {kSceneTagHelp, "HelpScene"},
                                   {kSceneTagLoginReward, "OZLoginCoinsScene"},
                                   {kSceneTagFisherySelect, "OZSeeChooseScene"},
                                   {kSceneTagAbout, "OZAboutScene"}};
constexpr const char* kPlaySceneName = "GameScene";

struct Registry {
    std::map<int, OZSceneManager::LayerFactory> screens;
    OZSceneManager::LayerFactory playScene;
    OZSceneManager::NodeFactory loadingView;
};

// Built on first call, so registration does not depend on the order in which static objects are
// initialised.
Registry& registry() {
    static Registry r;
    return r;
}

bool isScreenTag(int tag) {
    for (const ScreenName& screen : kScreens) {
        if (screen.tag == tag) return true;
    }
    return false;
}

}  // namespace

const char* OZSceneManager::screenNameForTag(int tag) {
    for (const ScreenName& screen : kScreens) {
        if (screen.tag == tag) return screen.name;
    }
    return kPlaySceneName;
}

void OZSceneManager::registerScreen(int tag, LayerFactory factory) {
    if (!isScreenTag(tag)) {
        engine::logError("scene tag %d names the play scene; register it with registerPlayScene",
                         tag);
        return;
    }
    // Registering a tag again replaces its earlier factory.
    registry().screens[tag] = std::move(factory);
}

void OZSceneManager::registerPlayScene(LayerFactory factory) {
    registry().playScene = std::move(factory);
}

void OZSceneManager::registerLoadingView(NodeFactory factory) {
    registry().loadingView = std::move(factory);
}

bool OZSceneManager::hasScreen(int tag) {
    const Registry& r = registry();
    if (!isScreenTag(tag)) return static_cast<bool>(r.playScene);
    auto it = r.screens.find(tag);
    // An entry may hold an empty std::function, which counts as no screen; calling one would
    // throw.
    return it != r.screens.end() && it->second;
}

void OZSceneManager::resetForTesting() {
    registry() = Registry();
    _curSceneTag = 0;
}

// Picks the factory by tag, then runs it. A missing factory and a factory that returns null are
// logged separately, but both give null, which callers take as "change nothing".
engine::Layer* OZSceneManager::createLayer(int tag) {
    const Registry& r = registry();
    const LayerFactory* factory = nullptr;
    if (isScreenTag(tag)) {
        auto it = r.screens.find(tag);
        if (it != r.screens.end() && it->second) factory = &it->second;
    } else if (r.playScene) {
        factory = &r.playScene;
    }
    if (!factory) {
        engine::logError("scene tag %d (%s) has no screen registered; staying on this screen", tag,
                         screenNameForTag(tag));
        return nullptr;
    }
    // The pointer refers to the registry's own entry, so a factory must not replace its own
    // registration while it runs.
    engine::Layer* layer = (*factory)();
    if (!layer) {
        engine::logError("scene tag %d (%s): the screen could not be built; staying on this screen",
                         tag, screenNameForTag(tag));
    }
    return layer;
}

bool OZSceneManager::isChangingScene() {
    return Director::getInstance().isSceneChangePending();
}

// Guards goPlay, pushPlay and popPlay, and must run before createLayer so that no layer is built
// for a refused request. go and push do not make this check themselves.
bool OZSceneManager::refuseWhileChanging(const char* request, int tag) {
    // A second tap or key in the frame that started a change would build a
    // second screen (and tear the first down unseen, or push it twice).
    if (!isChangingScene()) return false;
    engine::logDebug("%s(%d) ignored: a scene change is already under way", request, tag);
    return true;
}

void OZSceneManager::goPlay(int tag) {
    if (refuseWhileChanging("goPlay", tag)) return;
    engine::Layer* layer = createLayer(tag);
    if (!layer) return;
    // Set only once the layer exists, so a failed build keeps the old tag. The factory itself
    // still sees the previous tag while it runs.
    _curSceneTag = tag;
    go(layer);
}

void OZSceneManager::pushPlay(int tag) {
    if (refuseWhileChanging("pushPlay", tag)) return;
    engine::Layer* layer = createLayer(tag);
    if (!layer) return;
    // _curSceneTag keeps naming the screen beneath, so it is right again after popPlay without
    // being restored.
    push(layer);
}

bool OZSceneManager::popPlay() {
    if (refuseWhileChanging("popPlay", _curSceneTag)) return false;
    Director& director = Director::getInstance();
    // With a single scene on the stack there is nothing to return to, so the pop is refused.
    if (director.getSceneStackSize() < 2) return false;
    director.popScene();
    return true;
}

// A null layer gives an empty scene rather than null; goPlay and pushPlay have already ruled that
// case out.
engine::Scene* OZSceneManager::wrap(engine::Layer* layer) {
    engine::Scene* scene = engine::Scene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

void OZSceneManager::go(engine::Layer* layer) {
    engine::Scene* scene = wrap(layer);
    if (!scene) return;
    Director& director = Director::getInstance();
    // With nothing running (or pending) replaceScene starts the first scene.
    director.replaceScene(scene);
}

void OZSceneManager::push(engine::Layer* layer) {
    engine::Scene* scene = wrap(layer);
    if (!scene) return;
    // With an empty stack a push starts the first scene.
    Director::getInstance().pushScene(scene);
}

void OZSceneManager::resumeLoading() {
    engine::Scene* running = Director::getInstance().getRunningScene();
    if (!running) return;

    // The tag alone is not proof: it is 0 before any goPlay, and it still names the play scene
    // while another screen is pushed over it. The cast on the first child confirms that the layer
    // really offers the hook.
    if (_curSceneTag == kSceneTagPlay && running->getChildrenCount() > 0) {
        if (auto* play = dynamic_cast<OZPlaySceneHooks*>(running->getChildren().front())) {
            play->resumeLoading();
        }
    }

    // Reached on every screen, after the play layer's hook, so whatever that hook adds is in place
    // before the loading view joins the scene.
    const NodeFactory& factory = registry().loadingView;
    if (!factory) {
        engine::logDebug("foreground: no loading view registered; none shown");
        return;
    }
    engine::Node* view = factory();
    if (!view) {
        engine::logError("foreground: the loading view could not be built; none shown");
        return;
    }
    view->setPosition(0.0f, 0.0f);
    running->addChild(view, kLoadingViewZOrder);
    // The view is in the running scene before its fill starts. One without the hooks is still
    // shown, but nothing here starts a fill or removes it.
    if (auto* loading = dynamic_cast<OZLoadingViewHooks*>(view)) loading->scheduler();
}
