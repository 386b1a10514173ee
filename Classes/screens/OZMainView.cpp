/*
 * Builds the main menu from two picture buttons and a version line, and passes taps on to a
 * delegate. init lays everything out around x = 0 from the window height and the UI scale, and
 * fails if the menu or the version label cannot be made. A tap plays the click sound and then
 * calls onStart or onHelp.
 */
#include "screens/OZMainView.h"

#include "app/OZAudioManager.h"
#include "app/OZUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "screens/OZMainViewDelegate.h"
#include "screens/OZScreenLayout.h"

namespace {

constexpr const char* kScreen = "main menu";

}  // namespace

OZMainView* OZMainView::create() {
    return engine::createObject<OZMainView>();
}

bool OZMainView::init() {
    if (!Layer::init()) return false;
    const engine::Size win = OZScreenLayout::winSize();
    const float s = OZScreenLayout::uiScale();

    engine::MenuItemSprite* start = OZScreenLayout::button(
        "main_button1_1.png", "main_button1_2.png",
        [this](engine::Ref* sender) { startCallBack(sender); }, kScreen);
    engine::MenuItemSprite* help = OZScreenLayout::button(
        "main_button2_1.png", "main_button2_2.png",
        [this](engine::Ref* sender) { helpCallBack(sender); }, kScreen);
    if (start) start->setScale(s);
    if (help) help->setScale(0.9f * s);
    _startItem = start;
    _helpItem = help;

    _menu = engine::Menu::create({start, help});
    if (!_menu) return false;
    _menu->alignItemsVertically(0.0f);
    // A missing start button counts as height 0. With a window height of 640, a scale of 1 and a
    // button 100 high, the menu lands at 320 - 100 - 50 = 170; the 50 is not scaled.
    const float startHeight = start ? start->getContentSize().height : 0.0f;
    _menu->setPosition(0.0f, win.height / 2.0f - s * startHeight - 50.0f);
    addChild(_menu, 0);

    _versionLabel =
        engine::Label::create(OZUtils::getLocaleString("VERSION_INFO"), kFont, kFontSize * s);
    if (!_versionLabel) return false;
    _versionLabel->setColor(engine::Color3B{255, 215, 0});
    _versionLabel->setPosition(0.0f, win.height / 2.0f - 270.0f * s);
    addChild(_versionLabel, 3);
    return true;
}

void OZMainView::startCallBack(engine::Ref*) {
    OZAudioManager::sharedManager()->playEffectBu();
    if (auto* delegate = _delegate.get()) delegate->onStart();
}

void OZMainView::helpCallBack(engine::Ref*) {
    OZAudioManager::sharedManager()->playEffectBu();
    if (auto* delegate = _delegate.get()) delegate->onHelp();
}
