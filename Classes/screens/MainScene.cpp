/*
 * Builds the main menu and, on the way, stores the UI scale that other screens read. The factor is
 * computed and stored before the logo and the controller's view are made, because both are placed
 * with it. The scene keeps a reference to the controller and adds the controller's view to its own
 * tree.
 */
#include "screens/MainScene.h"

#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZSceneManager.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "screens/MainViewController.h"
#include "screens/OZMainView.h"
#include "screens/OZScreenLayout.h"

namespace {

constexpr const char* kScreen = "main menu";

}  // namespace

MainScene* MainScene::create() {
    return engine::createObject<MainScene>();
}

engine::Scene* MainScene::scene() {
    return OZSceneManager::wrap(create());
}

MainScene::~MainScene() = default;

bool MainScene::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    OZAudioManager::sharedManager()->playBackGroudMusic(false);

    const engine::Size win = OZScreenLayout::winSize();
    _background = OZScreenLayout::addBackground(this, OZScreenLayout::kScalePicture, 0, kScreen);

    // Every later screen lays itself out with this factor.
    const float s = OZScreenLayout::computeScaleFactor();
    DataEnvironment::sharedData()->setScaleX(s);

    _logo = OZScreenLayout::sprite("fish_logo.png", kScreen);
    _logo->setScale(s);
    // Raises the logo by half its scaled height, so with a centred anchor its lower edge lies on
    // the window's middle: 200 high at scale 0.5 moves up 50.
    _logo->setPosition(win.width / 2.0f,
                       win.height / 2.0f + 0.5f * s * _logo->getContentSize().height);
    addChild(_logo, 1);

    _controller = engine::makeRef<MainViewController>();
    OZMainView* view = _controller->getView();
    if (!view) return false;
    view->setPosition(win.width / 2.0f, 50.0f * s);
    addChild(view, 0);
    return true;
}

void MainScene::keyBackClicked() {
    AdsAndroid::quitGame();
}
