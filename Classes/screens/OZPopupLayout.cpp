/*
 * Assembles the picture, the two buttons and the touch routing of a small popup, and takes such a
 * popup down again. build draws everything inside one scaled panel and then registers the menu
 * with the dialog, because a menu that is only a child is drawn but gets no touches. close resumes
 * the frame loop and clears the dialog flag, which build does not touch.
 */
#include "screens/OZPopupLayout.h"

#include "app/DataEnvironment.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"
#include "screens/OZScreenLayout.h"

namespace popupLayout {

namespace {

engine::MenuItem* makeButton(const char* popupName, const Button& button) {
    engine::MenuItem* item =
        engine::MenuItemImage::create(button.normal, button.pressed, button.action);
    if (!item) {
        engine::logError("%s: button picture '%s' is missing; the button is left out", popupName,
                         button.normal);
    }
    return item;
}

}  // namespace

engine::Menu* build(OZModalDialog* popup, const char* popupName, const char* background,
                    const Button& left, const Button& right, engine::Node** panel) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Node* content = OZScreenLayout::addPanel(popup, OZScreenLayout::uiScale());
    if (panel) *panel = content;
    if (engine::Sprite* picture = engine::Sprite::create(background)) {
        picture->setPosition(win.width / 2, win.height / 2);
        picture->setName(std::string(popupName) + " picture");
        content->addChild(picture);
    } else {
        engine::logError("%s: background picture '%s' is missing; drawing without it", popupName,
                         background);
    }
    engine::Menu* menu =
        engine::Menu::createWithItems({makeButton(popupName, left), makeButton(popupName, right)});
    menu->alignItemsHorizontally(kButtonGap);
    // The panel scales this distance too: at a UI scale of 0.5 the buttons sit 72.5 points below
    // the window centre.
    menu->setPosition(win.width / 2, win.height / 2 - kButtonsBelowCentre);
    content->addChild(menu);
    popup->pushMenu(menu);
    return menu;
}

void close(engine::Node* popup) {
    // Removal may drop the last reference, so popup must not be used after this; a popup that
    // closes itself holds its own reference.
    popup->removeFromParent();
    engine::Director::getInstance().resume();
    DataEnvironment::sharedData()->setShowDialog(false);
}

}  // namespace popupLayout
