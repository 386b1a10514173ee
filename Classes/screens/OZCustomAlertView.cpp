/*
 * Builds the alert in two stages and closes it from its own buttons. The constructor stores the
 * texts; init() then has popupLayout::build make the panel and both buttons, and adds the title
 * and message labels to that panel. A tap reaches onOK or onCancel, which hold the alert alive
 * while they tell the delegate, play the click and close.
 */
#include "screens/OZCustomAlertView.h"

#include <utility>

#include "app/OZAudioManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "screens/OZPopupLayout.h"

OZCustomAlertView* OZCustomAlertView::create(const std::string& title, const std::string& message) {
    auto* alert = new (std::nothrow) OZCustomAlertView(title, message);
    if (alert && alert->init()) {
        alert->autorelease();
        return alert;
    }
    // The alert is not autoreleased yet at this point, so a failed init() has to be undone by
    // hand.
    delete alert;
    return nullptr;
}

OZCustomAlertView::OZCustomAlertView(std::string title, std::string message)
    : _title(std::move(title)), _message(std::move(message)) {}

bool OZCustomAlertView::init() {
    if (!OZModalDialog::init()) return false;
    engine::Node* panel = nullptr;
    _menu = popupLayout::build(
        this, "alert", kBackground,
        {"CancelBtn.png", "CancelBtnP.png", [this](engine::Ref* sender) { onCancel(sender); }},
        {"ConfirmN.png", "ConfirmP.png", [this](engine::Ref* sender) { onOK(sender); }}, &panel);

    const engine::Size win = engine::Director::getInstance().getWinSize();
    _titleLabel = engine::Label::create(_title, kTitleFont, kTitleSize);
    // A label that could not be made is left out; the alert still opens with its buttons.
    if (_titleLabel) {
        _titleLabel->setColor(engine::Color3B{255, 255, 255});
        _titleLabel->setPosition(win.width / 2, win.height / 2 + 140);
        _titleLabel->setPlateName("alert picture");
        panel->addChild(_titleLabel.get());
    }

    _messageLabel =
        engine::Label::create(_message, kFont, kMessageSize, engine::Size(300, 300),
                              engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    if (_messageLabel) {
        _messageLabel->setColor(engine::Color3B{31, 107, 139});
        _messageLabel->setPosition(win.width / 2 + 40, win.height / 2 - 80);
        _messageLabel->setPlateName("alert picture");
        panel->addChild(_messageLabel.get());
    }
    return true;
}

void OZCustomAlertView::onOK(engine::Ref*) {
    // Closing may drop the last reference while this call is still running.
    engine::RefPtr<OZCustomAlertView> self(this);
    if (auto* delegate = _delegate.get()) delegate->onOKClick();
    OZAudioManager::sharedManager()->playEffectBu();
    popupLayout::close(this);
}

void OZCustomAlertView::onCancel(engine::Ref*) {
    // Guards as in onOK: the delegate's answer may release the alert, and close() still needs it
    // afterwards.
    engine::RefPtr<OZCustomAlertView> self(this);
    OZAudioManager::sharedManager()->playEffectBu();
    if (auto* delegate = _delegate.get()) delegate->onCancleClick();
    popupLayout::close(this);
}
