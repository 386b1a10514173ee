/*
 * Shows a dimmed panel with the about text, a mail button and a close button. init places the
 * children around the window's centre, with offsets multiplied by the UI scale. The close button
 * and the back key share onCloseAbout, whose _closing flag lets a single pop through; the mail
 * button checks a setting before it reaches the host.
 */
#include "screens/OZAboutPopView.h"

#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/OZUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "screens/OZScreenLayout.h"

namespace {

constexpr const char* kScreen = "about";

}  // namespace

OZAboutPopView* OZAboutPopView::create() {
    return engine::createObject<OZAboutPopView>();
}

bool OZAboutPopView::init() {
    if (!LayerColor::initWithColor(engine::Color4B{0, 0, 0, kOpacity})) return false;
    setKeypadEnabled(true);
    const engine::Size win = OZScreenLayout::winSize();
    const float s = OZScreenLayout::uiScale();
    const float cx = win.width / 2.0f;
    const float cy = win.height / 2.0f;

    _panel = OZScreenLayout::sprite("aboutBg.png", kScreen);
    _panel->setScale(s);
    _panel->setPosition(cx, cy);
    // The text label reads this name back for setPlateName, so it must be set before that call.
    _panel->setName("about panel");
    addChild(_panel);

    engine::MenuItemSprite* mail = OZScreenLayout::button(
        "kaxin.png", "kaxinP.png", [this](engine::Ref* sender) { shareTosMailCallBack(sender); },
        kScreen);
    if (mail) mail->setScale(s);
    _mailItem = mail;
    engine::Menu* mailMenu = OZScreenLayout::menuAt(mail, {cx - 180.0f * s, cy});
    if (!mailMenu) return false;
    addChild(mailMenu);

    engine::MenuItemSprite* close = OZScreenLayout::button(
        "CloseBtn.png", "CloseBtnP.png", [this](engine::Ref* sender) { onCloseAbout(sender); },
        kScreen);
    if (close) close->setScale(s);
    _closeItem = close;
    engine::Menu* closeMenu = OZScreenLayout::menuAt(close, {cx + 270.0f * s, cy + 240.0f * s});
    if (!closeMenu) return false;
    addChild(closeMenu);

    _text =
        engine::Label::create(OZUtils::getLocaleString("ABOAT_CONTENT"), kFont, 28.0f * s,
                              engine::Size(360.0f * s, 440.0f * s), engine::TextHAlignment::Left);
    if (!_text) return false;
    _text->setColor(engine::Color3B{0, 0, 0});
    // The box's left edge lies on the paper's edge in the panel picture:
    // keep the text clear of it.
    _text->setPadding({kTextMarginLeft * s, 0.0f, 0.0f, 0.0f});
    // With a centred anchor at scale 1, the 360 wide box runs from cx - 140 to cx + 220, and the
    // left margin of 20 starts the text at cx - 120.
    _text->setPosition(cx + 40.0f * s, cy - 25.0f * s);
    _text->setPlateName(_panel->getName());
    addChild(_text);
    return true;
}

void OZAboutPopView::onCloseAbout(engine::Ref*) {
    // Close and the back key in one frame must not pop the screen below too.
    if (_closing) return;
    // Set before the pop and not cleared again: a panel closes once in its life.
    _closing = true;
    OZScreenLayout::popPushedScreen();
}

void OZAboutPopView::keyBackClicked() {
    onCloseAbout(this);
}

void OZAboutPopView::shareTosMailCallBack(engine::Ref*) {
    // The setting is read at each tap, so a change counts even while the panel is open.
    if (engine::SettingsStore::getInstance().getBoolForKey(dataKey::kHideWall)) return;
    AdsAndroid::sendMail();
}
