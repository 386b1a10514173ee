/*
 * Puts the about panel over a background picture, and fails to build if the panel cannot be made.
 * The panel pops the screen itself, so this layer handles no keys or taps.
 */
#include "screens/OZAboutScene.h"

#include "app/OZSceneManager.h"
#include "engine/Scene.h"
#include "screens/OZAboutPopView.h"
#include "screens/OZScreenLayout.h"

OZAboutScene* OZAboutScene::create() {
    return engine::createObject<OZAboutScene>();
}

engine::Scene* OZAboutScene::scene() {
    return OZSceneManager::wrap(create());
}

bool OZAboutScene::init() {
    if (!Layer::init()) return false;
    OZScreenLayout::addBackground(this, "bgblur04.jpg", 0, "about");
    _popView = OZAboutPopView::create();
    if (!_popView) return false;
    _popView->setPosition(0.0f, 0.0f);
    addChild(_popView);
    return true;
}
