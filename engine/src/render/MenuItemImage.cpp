/*
 * Builds menu items from up to three pictures, named by file or by sprite frame, and swaps those
 * pictures later. Both ways of naming them turn the names into sprites and meet in build(), which
 * makes and initialises the item. Only the normal picture is required: without it the factories
 * log an error and return null.
 */
#include "engine/MenuItemImage.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {

namespace {

MenuItemImage* build(Sprite* normal, Sprite* selected, Sprite* disabled,
                     MenuItem::Callback callback) {
    if (!normal) return nullptr;
    auto* item = new MenuItemImage();
    // The item joins the autorelease pool only after a successful init, so on failure it is still
    // owned here and has to be deleted directly.
    if (!item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

Sprite* spriteFromFile(const std::string& file) {
    // An empty name means "no such picture" and gives null without attempting a load.
    return file.empty() ? nullptr : Sprite::create(file);
}

Sprite* spriteFromFrame(const std::string& name) {
    return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name);
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    // The empty disabled name becomes a null sprite in spriteFromFile().
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    Sprite* normal = spriteFromFile(normalFile);
    if (!normal) {
        logError("MenuItemImage: normal picture '%s' unavailable; no item", normalFile.c_str());
        return nullptr;
    }
    // A selected or disabled picture that fails to load is passed on as null, and nothing is
    // logged for it here.
    return build(normal, spriteFromFile(selectedFile), spriteFromFile(disabledFile),
                 std::move(callback));
}

MenuItemImage* MenuItemImage::createWithFrameNames(const std::string& normalFrame,
                                                   const std::string& selectedFrame,
                                                   const std::string& disabledFrame,
                                                   Callback callback) {
    Sprite* normal = spriteFromFrame(normalFrame);
    if (!normal) {
        logError("MenuItemImage: normal frame '%s' unavailable; no item", normalFrame.c_str());
        return nullptr;
    }
    return build(normal, spriteFromFrame(selectedFrame), spriteFromFrame(disabledFrame),
                 std::move(callback));
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // A frame that yields no sprite leaves the current picture in place.
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setNormalImage(sprite);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setSelectedImage(sprite);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setDisabledImage(sprite);
}

}  // namespace engine
