/*
 * Lays out a two-button popup and, on OK, puts a confirmation alert on top of it as a child, with
 * this popup as its delegate. While that alert is attached the popup's menu is disabled. Both
 * alert answers end in alertClosed, which drops the reference and enables the menu again. The
 * later button closes the popup itself.
 */
#include "screens/OZUpdatePopup.h"

#include <utility>

#include "app/OZUtils.h"
#include "engine/Menu.h"
#include "screens/OZCustomAlertView.h"
#include "screens/OZPopupLayout.h"

OZUpdatePopup* OZUpdatePopup::create() {
    return engine::createObject<OZUpdatePopup>();
}

OZUpdatePopup* OZUpdatePopup::create(const std::string& message, const std::string& extra) {
    auto* popup = new (std::nothrow) OZUpdatePopup(message, extra);
    if (popup && popup->init()) {
        popup->autorelease();
        return popup;
    }
    // A failed init is deleted directly, because the object has not yet been handed to the
    // autorelease pool.
    delete popup;
    return nullptr;
}

OZUpdatePopup::OZUpdatePopup(std::string message, std::string extra)
    : _message(std::move(message)), _extra(std::move(extra)) {}

bool OZUpdatePopup::init() {
    if (!OZModalDialog::init()) return false;
    _menu = popupLayout::build(
        this, "update popup", kBackground,
        {"rateLaterN.png", "rateLaterP.png",
         [this](engine::Ref* sender) { onUpdateLater(sender); }},
        {"OKBtn.png", "OKBtnP.png", [this](engine::Ref* sender) { onUpdate(sender); }});
    return true;
}

OZCustomAlertView* OZUpdatePopup::getAlert() const {
    // The held reference can outlast the alert's time on screen, so the parent decides whether it
    // is open.
    return _alert && _alert->getParent() == this ? _alert.get() : nullptr;
}

void OZUpdatePopup::onUpdate(engine::Ref*) {
    if (getAlert()) return;
    // The play scene gives no text: the alert says what confirming does.
    const std::string message =
        _message.empty() ? OZUtils::getLocaleString("UPDATE_MESSAGE") : _message;
    OZCustomAlertView* alert =
        OZCustomAlertView::create(OZUtils::getLocaleString("NEW_VERSION"), message);
    // Without an alert the menu stays enabled, so OK can be tapped again.
    if (!alert) return;
    alert->setDelegate(this);
    alert->setPosition(0, 0);
    addChild(alert, kAlertZOrder);
    _alert = alert;
    if (_menu) _menu->setEnabled(false);
}

void OZUpdatePopup::onUpdateLater(engine::Ref*) {
    // Keeps the popup alive until this method returns, since closing may drop the last other
    // reference.
    engine::RefPtr<OZUpdatePopup> self(this);
    popupLayout::close(this);
}

void OZUpdatePopup::onOKClick() {
    alertClosed();
}

void OZUpdatePopup::onCancleClick() {
    alertClosed();
}

void OZUpdatePopup::alertClosed() {
    // The alert closes itself; the popup only takes its buttons back.
    _alert = nullptr;
    if (_menu) _menu->setEnabled(true);
}
