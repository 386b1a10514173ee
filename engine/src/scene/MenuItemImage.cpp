/*
 * Builds menu items from picture files or sprite frame names, and swaps their pictures later. The
 * factories turn each name into a sprite and pass the set to build(), which makes the item and
 * hands it to the autorelease pool. If the normal picture cannot be had, the item is built with a
 * drawn plate instead and the failure is logged. A missing selected or disabled picture is passed
 * on as null, which the base class accepts.
 */
#include "engine/MenuItemImage.h"

#include <utility>
#include <vector>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

MenuItemImage* build(Sprite* normal, Sprite* selected, Sprite* disabled,
                     MenuItem::Callback callback) {
    if (!normal) return nullptr;
    auto* item = new MenuItemImage();
    if (!item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        // Deleted by hand because the item has not yet been given to the pool; after autorelease()
        // that would free it twice.
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

Sprite* spriteFromFile(const std::string& file) {
    // An empty name means that no picture is wanted, so no load is tried.
    return file.empty() ? nullptr : Sprite::create(file);
}

Sprite* spriteFromFrame(const std::string& name) {
    return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name);
}

// A button whose picture is missing must still be seen and pressed (an OK
// or START the player cannot find leaves them stuck): a plain plate with
// the picture's name on it ("btn_start.png" reads "btn start").
constexpr int kPlateWidth = 200;
constexpr int kPlateHeight = 64;

Sprite* plate(const std::string& pictureName, bool pressed) {
    // Four bytes per pixel, rows one after another: 200 * 64 * 4 = 51200 bytes. The cast makes the
    // product size_t from the start.
    std::vector<uint8_t> rgba(static_cast<size_t>(kPlateWidth) * kPlateHeight * 4);
    for (int y = 0; y < kPlateHeight; ++y) {
        for (int x = 0; x < kPlateWidth; ++x) {
            const bool border = x < 3 || y < 3 || x >= kPlateWidth - 3 || y >= kPlateHeight - 3;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kPlateWidth + x) * 4];
            // The edge, 3 pixels wide, is an even light grey. Inside, the steps of 40 and 90 give
            // a blue tone: (70, 110, 160) at rest and the darker (40, 80, 130) when pressed.
            const uint8_t shade = border ? 230 : (pressed ? 40 : 70);
            p[0] = shade;
            p[1] = border ? 230 : static_cast<uint8_t>(shade + 40);
            p[2] = border ? 230 : static_cast<uint8_t>(shade + 90);
            p[3] = 255;
        }
    }
    Texture2D* texture = Texture2D::createWithRGBA(rgba.data(), kPlateWidth, kPlateHeight);
    Sprite* sprite = texture ? Sprite::createWithTexture(texture) : nullptr;
    if (!sprite) return nullptr;
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept. "ui/btn_start.png" becomes "btn_start.png" here and "btn_start" on the next line; a
    // name without a dot is left whole.
    std::string caption = pictureName.substr(pictureName.find_last_of('/') + 1);
    caption = caption.substr(0, caption.rfind('.'));
    for (char& c : caption) {
        if (c == '_' || c == '-') c = ' ';
    }
    // The caption is optional: if no label can be made, the bare plate is still returned.
    if (Label* label = Label::create(caption, "", 22.0f)) {
        label->setPosition(kPlateWidth / 2.0f, kPlateHeight / 2.0f);
        sprite->addChild(label);
    }
    return sprite;
}

MenuItemImage* buildWithPlate(const std::string& missing, Sprite* selected, Sprite* disabled,
                              MenuItem::Callback callback) {
    logError("MenuItemImage: picture '%s' unavailable; drawn as a plain labelled plate",
             missing.c_str());
    // A selected picture that did load is used as it is; otherwise a darker plate shows the press.
    // If even the normal plate cannot be made, build() returns null.
    return build(plate(missing, false), selected ? selected : plate(missing, true), disabled,
                 std::move(callback));
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    Sprite* normal = spriteFromFile(normalFile);
    if (!normal) {
        return buildWithPlate(normalFile, spriteFromFile(selectedFile),
                              spriteFromFile(disabledFile), std::move(callback));
    }
    return build(normal, spriteFromFile(selectedFile), spriteFromFile(disabledFile),
                 std::move(callback));
}

MenuItemImage* MenuItemImage::createWithFrameNames(const std::string& normalFrame,
                                                   const std::string& selectedFrame,
                                                   const std::string& disabledFrame,
                                                   Callback callback) {
    Sprite* normal = spriteFromFrame(normalFrame);
    if (!normal) {
        return buildWithPlate(normalFrame, spriteFromFrame(selectedFrame),
                              spriteFromFrame(disabledFrame), std::move(callback));
    }
    return build(normal, spriteFromFrame(selectedFrame), spriteFromFrame(disabledFrame),
                 std::move(callback));
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // If no sprite can be made from the frame, the picture already in place stays; the two setters
    // below do the same.
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setNormalImage(sprite);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setSelectedImage(sprite);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setDisabledImage(sprite);
}

}  // namespace engine
