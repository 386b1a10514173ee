/*
 * Supplies the measurements and node builders that full-screen menus are laid out with, and the
 * way out of a pushed screen. uiScale prefers the factor held by the data environment and computes
 * one only as a fallback. The sprite helpers return an empty sprite for a missing picture, so code
 * that divides by a picture's size has to check it for zero first. button can return null, and
 * menuAt accepts that null, so the two can be chained without a check between them.
 */
#include "screens/OZScreenLayout.h"

#include <algorithm>

#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"

namespace {

constexpr float kFallbackPictureWidth = 960.0f;
constexpr float kFallbackPictureHeight = 640.0f;

}  // namespace

engine::Size OZScreenLayout::winSize() {
    return engine::Director::getInstance().getWinSize();
}

// Example with a 960x640 picture: a 2400x1080 window gives min(2.5, 1.6875) = 1.6875, so a layout
// 640 high becomes exactly 1080 high and 1620 wide.
float OZScreenLayout::computeScaleFactor() {
    const engine::Size win = winSize();
    engine::Sprite* picture = engine::Sprite::create(kScalePicture);
    engine::Size size = picture ? picture->getContentSize() : engine::Size();
    // Covers both a missing picture and one without a size; either would lead to a division by
    // zero below.
    if (size.width <= 0.0f || size.height <= 0.0f) {
        engine::logError("main menu: picture '%s' is missing; UI scale taken from a %gx%g picture",
                         kScalePicture, kFallbackPictureWidth, kFallbackPictureHeight);
        size = engine::Size(kFallbackPictureWidth, kFallbackPictureHeight);
    }
    // Whichever side is shorter for its picture decides: on a window wider
    // than the picture's shape (2400x1080) the width alone would make every
    // screen taller than the window.
    return std::min(win.width / size.width, win.height / size.height);
}

float OZScreenLayout::uiScale() {
    const float stored = DataEnvironment::sharedData()->getScaleX();
    // Zero or less counts as not stored. The computed value is returned without being stored, so
    // each call until then loads the picture again.
    return stored > 0.0f ? stored : computeScaleFactor();
}

engine::Sprite* OZScreenLayout::sprite(const std::string& file, const char* screen) {
    if (engine::Sprite* picture = engine::Sprite::create(file)) return picture;
    engine::logError("%s: picture '%s' is missing; drawing without it", screen, file.c_str());
    return engine::Sprite::create();
}

engine::Sprite* OZScreenLayout::frameSprite(const std::string& name, const char* screen) {
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(name)) return picture;
    engine::logError("%s: frame '%s' is missing; drawing without it", screen, name.c_str());
    return engine::Sprite::create();
}

engine::Sprite* OZScreenLayout::addBackground(engine::Node* parent, const std::string& file, int z,
                                              const char* screen) {
    const engine::Size win = winSize();
    engine::Sprite* background = sprite(file, screen);
    const engine::Size size = background->getContentSize();
    background->setPosition(win.width / 2.0f, win.height / 2.0f);
    if (size.width > 0.0f && size.height > 0.0f) {
        background->setScaleX(win.width / size.width);
        background->setScaleY(win.height / size.height);
    }
    parent->addChild(background, z);
    return background;
}

engine::Node* OZScreenLayout::addPanel(engine::Node* parent, float scale, int z) {
    const engine::Size win = winSize();
    engine::Node* panel = engine::Node::create();
    panel->setContentSize(win);
    // Scaling works about the anchor, so a middle anchor placed on the window centre keeps that
    // centre fixed while the rest shrinks or grows around it.
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(win.width / 2.0f, win.height / 2.0f);
    panel->setScale(scale);
    parent->addChild(panel, z);
    return panel;
}

engine::MenuItemSprite* OZScreenLayout::button(const std::string& normal,
                                               const std::string& pressed,
                                               engine::MenuItem::Callback callback,
                                               const char* screen) {
    engine::MenuItemSprite* item =
        engine::MenuItemImage::create(normal, pressed, std::move(callback));
    if (!item) {
        engine::logError("%s: button picture '%s' is missing; the button is left out", screen,
                         normal.c_str());
    }
    return item;
}

engine::Menu* OZScreenLayout::menuAt(engine::MenuItem* item, const engine::Vec2& position) {
    // A null item still yields a menu, an empty one, so a missing button picture does not look
    // like a failure to create the menu.
    engine::Menu* menu = item ? engine::Menu::create({item}) : engine::Menu::create();
    if (!menu) return nullptr;
    // With the menu at the origin, the item's position is also its position in the menu's parent.
    menu->setPosition(0.0f, 0.0f);
    if (item) item->setPosition(position);
    return menu;
}

void OZScreenLayout::popPushedScreen() {
    if (OZSceneManager::isChangingScene()) return;  // this frame already leaves
    // A true result means the scene underneath is coming back and nothing more is needed; the main
    // menu is opened only when the pop was refused.
    if (OZSceneManager::popPlay()) return;
    engine::logWarning("a pushed screen was the only scene; opening the main menu instead");
    OZSceneManager::goPlay(kSceneTagMainMenu);
}
