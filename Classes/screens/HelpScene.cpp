/*
 * Builds a paged help screen and leaves it by popping the pushed scene. init lays out the
 * background and the Back menu, creates the controller and has initScrollLayer fill it with pages
 * before adding it to the tree. The Back button and the back key both end in leave, which pops
 * only once.
 */
#include "screens/HelpScene.h"

#include <cstdio>
#include <vector>

#include "app/AdsAndroid.h"
#include "app/OZAudioManager.h"
#include "app/OZHostServices.h"
#include "app/OZSceneManager.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "screens/OZHelpController.h"
#include "screens/OZHelpControlsPage.h"
#include "screens/OZScreenLayout.h"

namespace {

constexpr const char* kScreen = "help";

}  // namespace

HelpScene* HelpScene::create() {
    return engine::createObject<HelpScene>();
}

engine::Scene* HelpScene::scene() {
    return OZSceneManager::wrap(create());
}

bool HelpScene::hasControlsPage() {
    const OZHostServices* host = AdsAndroid::getHost();
    // Having no host installed counts as having no keyboard or gamepad.
    return host && host->offersKeyboardAndGamepad();
}

int HelpScene::pageCount() {
    // initScrollLayer uses the same test to decide on the extra page, so change both together.
    return kPicturePageCount + (hasControlsPage() ? 1 : 0);
}

bool HelpScene::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    const engine::Size win = OZScreenLayout::winSize();
    const float s = OZScreenLayout::uiScale();

    OZScreenLayout::addBackground(this, "bgblur04.jpg", 0, kScreen);

    engine::MenuItemSprite* back = OZScreenLayout::button(
        "btn_back.png", "btn_back_tap.png", [this](engine::Ref* sender) { startCallBack(sender); },
        kScreen);
    if (back) back->setScale(0.8f * s);
    _backItem = back;
    engine::Menu* menu = OZScreenLayout::menuAt(back, {win.width - 160.0f * s, 50.0f * s});
    if (!menu) return false;
    // Above the pages and their frame, so the button is seen where it is tapped.
    addChild(menu, kControllerZOrder + 1);

    _controller = OZHelpController::create();
    if (!_controller) return false;
    initScrollLayer();
    _controller->setPosition(0.0f, 0.0f);
    addChild(_controller.get(), kControllerZOrder);
    return true;
}

void HelpScene::initScrollLayer() {
    const engine::Size win = OZScreenLayout::winSize();
    const float s = OZScreenLayout::uiScale();
    std::vector<engine::Layer*> pages;
    for (int n = 1; n <= kPicturePageCount; ++n) {
        engine::Layer* page = engine::Layer::create();
        if (!page) continue;
        char file[32];
        // The number is padded to two digits: page 3 loads howtoplay03.jpg.
        std::snprintf(file, sizeof file, "howtoplay%02d.jpg", n);
        engine::Sprite* picture = OZScreenLayout::sprite(file, kScreen);
        picture->setScale(s);
        picture->setPosition(win.width / 2.0f, win.height / 2.0f);
        page->addChild(picture);
        pages.push_back(page);
    }
    if (hasControlsPage()) {
        // The controls page is numbered right after the pictures, 7 + 1 = 8. If it cannot be
        // built, the screen still opens with the pictures.
        if (OZHelpControlsPage* controls = OZHelpControlsPage::create(kPicturePageCount + 1))
            pages.push_back(controls);
    }
    _controller->initWIthLayerAndOffset(pages, 0.0f);
}

void HelpScene::startCallBack(engine::Ref*) {
    leave();
}

void HelpScene::keyBackClicked() {
    leave();
}

void HelpScene::leave() {
    OZAudioManager::sharedManager()->playEffectBu();
    // The button and the back key can both arrive before the scene is gone, and a second pop would
    // take away the screen below as well. The click sound above still plays each time.
    if (_leaving) return;
    _leaving = true;
    OZScreenLayout::popPushedScreen();
}
