/*
 * Hosts the fishery selection and turns its outcome into a scene change. init links the chain from
 * view to controller to this layer, and the Back button and the back key both end in
 * onBackCallback.
 */
#include "screens/OZSeeChooseScene.h"

#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "engine/Scene.h"
#include "screens/OZSeeChooseController.h"
#include "screens/OZSeeChooseView.h"

OZSeeChooseScene* OZSeeChooseScene::create() {
    return engine::createObject<OZSeeChooseScene>();
}

engine::Scene* OZSeeChooseScene::scene() {
    return OZSceneManager::wrap(create());
}

bool OZSeeChooseScene::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    _controller = engine::makeRef<OZSeeChooseController>();
    _controller->setDelegate(this);
    OZSeeChooseView* view = _controller->getView();
    // The controller accepts a view that could not be created, so that failure is caught here and
    // fails the layer.
    if (!view) return false;
    addChild(view);
    return true;
}

void OZSeeChooseScene::onBackCallback() {
    OZSceneManager::goPlay(kSceneTagMainMenu);
}

void OZSeeChooseScene::onGoCallBack() {
    OZSceneManager::goPlay(kSceneTagPlay);
}

void OZSeeChooseScene::keyBackClicked() {
    onBackCallback();
}
