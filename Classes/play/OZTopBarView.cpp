/*
 * Drives a menu button and a drop-down that is a sibling of this view, not its child. The first
 * menu tap builds the drop-down; that tap and later ones flip _open and start a slide to the
 * matching place. A tap on a drop-down button goes through takeButtonTap, which closes the panel
 * and hands back the delegate to notify. _open tells where the panel is heading, so it changes
 * when a slide starts, not when it ends. The view needs its parent and position before the first
 * tap.
 */
#include "play/OZTopBarView.h"

#include <string>

#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "engine/ActionInterval.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr const char* kMenuFrame = "btn_menu.png";
constexpr const char* kMenuTapFrame = "btn_menu_tap.png";
constexpr const char* kDropDownPicture = "game_menu_bg.png";
constexpr const char* kHeightFrame = "btn_camera.png";

float uiScale() {
    return DataEnvironment::sharedData()->getScaleX();
}

// A button from two sprite frames; with the frames missing it still exists
// (empty, so nothing can be tapped) and the frame cache has logged why.
engine::MenuItem* frameButton(const char* normal, const char* pressed,
                              const engine::MenuItem::Callback& callback) {
    engine::MenuItem* item =
        engine::MenuItemImage::createWithFrameNames(normal, pressed, std::string(), callback);
    if (!item) item = engine::MenuItemSprite::create(engine::Sprite::create(), nullptr, callback);
    return item;
}

}  // namespace

OZTopBarView* OZTopBarView::create() {
    return engine::createObject<OZTopBarView>();
}

OZTopBarView::~OZTopBarView() {
    // The drop-down lives in the parent and its buttons call back into this
    // view: silence them before the view goes.
    for (engine::MenuItem* item : _items) {
        // The items are null if the menu button was never tapped. Otherwise _dropDown still holds
        // the layer they sit in, so the plain pointers can be used here.
        if (item) item->setCallback(nullptr);
    }
    // As the parent's child, the panel would otherwise stay on screen after this view is gone.
    if (_dropDown) _dropDown->removeFromParent();
}

bool OZTopBarView::init() {
    if (!engine::Layer::init()) return false;
    const float s = uiScale();
    _open = false;

    _menuButton = frameButton(kMenuFrame, kMenuTapFrame,
                              [this](engine::Ref* sender) { showCallback(sender); });
    if (!_menuButton) return false;
    _menuButton->setScale(s);
    engine::Menu* menu = engine::Menu::create({_menuButton});
    if (!menu) return false;
    menu->setPosition(0.0f, 0.0f);
    addChild(menu);
    return true;
}

engine::MenuItem* OZTopBarView::getDropDownItem(int index) const {
    return index >= 0 && index < 3 ? _items[index] : nullptr;
}

engine::Vec2 OZTopBarView::openPosition() const {
    const float s = uiScale();
    // x follows this view, but y counts from the parent's origin and ignores the view's own y. At
    // scale 0.5, a view at x 100 and an _openHeight of 120 give (98.5, 60).
    return engine::Vec2(getPositionX() - 3.0f * s, s * _openHeight);
}

engine::Vec2 OZTopBarView::closedPosition() const {
    const float s = uiScale();
    return engine::Vec2(getPositionX() - 3.0f * s, kClosedY * s);
}

void OZTopBarView::buildDropDown() {
    const float s = uiScale();
    _dropDown = engine::Layer::create();
    if (!_dropDown) return;

    engine::Sprite* background = engine::Sprite::create(kDropDownPicture);
    if (!background) background = engine::Sprite::create();
    background->setPosition(0.0f, 0.0f);
    background->setScale(s);
    _dropDown->addChild(background);

    _items[0] = frameButton("btn_task.png", "btn_task_tap.png",
                            [this](engine::Ref* sender) { taskCallback(sender); });
    _items[1] = frameButton("btn_setting.png", "btn_setting_tap.png",
                            [this](engine::Ref* sender) { pauseCallback(sender); });
    _items[2] = frameButton("btn_store.png", "btn_store_tap.png",
                            [this](engine::Ref* sender) { shopCallback(sender); });
    for (engine::MenuItem* item : _items) item->setScale(s);
    engine::Menu* menu = engine::Menu::create({_items[0], _items[1], _items[2]});
    menu->alignItemsVertically(kItemPadding);
    menu->setPosition(0.0f, 0.0f);
    _dropDown->addChild(menu, 1);

    // The panel starts at this view's own place, so its first slide runs from there to the open
    // place.
    _dropDown->setPosition(getPosition());
    if (engine::Node* parent = getParent()) parent->addChild(_dropDown, kDropDownZOrder);

    // The height is read once, at build time. Without the frame it is 0, and the open place then
    // lies at y 0.
    engine::SpriteFrame* camera =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kHeightFrame);
    _openHeight = camera ? 4.0f * camera->getOriginalSize().height : 0.0f;
}

void OZTopBarView::slideTo(const engine::Vec2& target) {
    if (!_dropDown) return;
    // Stops a slide that is still running; otherwise two moves would set the position in the same
    // frames. The new slide starts from wherever the panel is now.
    _dropDown->stopActionByTag(kSlideActionTag);
    engine::MoveTo* slide = engine::MoveTo::create(kSlideSeconds, target);
    if (!slide) return;
    slide->setTag(kSlideActionTag);
    _dropDown->runAction(slide);
}

void OZTopBarView::showCallback(engine::Ref*) {
    OZAudioManager::sharedManager()->playEffectBu();
    if (!_dropDown) buildDropDown();
    if (!_dropDown) return;
    // Flips in mid-slide too, so a quick second tap sends the panel back.
    _open = !_open;
    slideTo(_open ? openPosition() : closedPosition());
}

OZTopBarViewDelegate* OZTopBarView::takeButtonTap() {
    // _open is already false while the panel slides shut, so a button hit on its way down does
    // nothing.
    if (!_open) return nullptr;
    // Closing comes before the report, so the panel is shut when the delegate's method runs, and a
    // second tap ends at the test above.
    hideMenuNoAnimation();
    OZAudioManager::sharedManager()->playEffectBu();
    return _delegate.get();
}

void OZTopBarView::taskCallback(engine::Ref*) {
    if (auto* delegate = takeButtonTap()) delegate->onTask();
}

void OZTopBarView::pauseCallback(engine::Ref*) {
    if (auto* delegate = takeButtonTap()) delegate->onPause();
}

void OZTopBarView::shopCallback(engine::Ref*) {
    if (auto* delegate = takeButtonTap()) delegate->onShopping();
}

void OZTopBarView::hideMenu() {
    if (!_open) return;
    slideTo(closedPosition());
    _open = false;
}

void OZTopBarView::hideMenuNoAnimation() {
    if (!_open) return;
    if (_dropDown) {
        // A slide left running would move the panel away again after setPosition.
        _dropDown->stopActionByTag(kSlideActionTag);
        _dropDown->setPosition(closedPosition());
    }
    _open = false;
}
