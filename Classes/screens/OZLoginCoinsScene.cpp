/*
 * Puts the reward view on screen: init() makes the controller, whose constructor builds the view,
 * and adds that view as a child. OK comes back through the controller to seeChooseCallBack, which
 * switches screens.
 */
#include "screens/OZLoginCoinsScene.h"

#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "engine/Scene.h"
#include "screens/OZLoginCoinController.h"
#include "screens/OZLoginCoinsView.h"

OZLoginCoinsScene* OZLoginCoinsScene::create() {
    return engine::createObject<OZLoginCoinsScene>();
}

engine::Scene* OZLoginCoinsScene::scene() {
    return OZSceneManager::wrap(create());
}

bool OZLoginCoinsScene::init() {
    if (!Layer::init()) return false;
    _controller = engine::makeRef<OZLoginCoinController>();
    _controller->setDelegate(this);
    OZLoginCoinsView* view = _controller->getView();
    // Without a view, the scene fails too.
    if (!view) return false;
    addChild(view, kViewZOrder);
    return true;
}

void OZLoginCoinsScene::seeChooseCallBack() {
    OZSceneManager::goPlay(kSceneTagFisherySelect);
}
