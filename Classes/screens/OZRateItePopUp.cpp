/*
 * Records the player's answer to the rating prompt and closes it. Both buttons end in answer,
 * which keeps one order: store the value, flush it, then close.
 */
#include "screens/OZRateItePopUp.h"

#include "app/DataEnvironment.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/SettingsStore.h"
#include "screens/OZPopupLayout.h"

OZRateItePopUp* OZRateItePopUp::create() {
    return engine::createObject<OZRateItePopUp>();
}

bool OZRateItePopUp::init() {
    if (!OZModalDialog::init()) return false;
    _menu = popupLayout::build(
        this, "rate prompt", kBackground,
        {"rateLaterN.png", "rateLaterP.png",
         [this](engine::Ref* sender) { onRateItLater(sender); }},
        {"rateItN.png", "rateItP.png", [this](engine::Ref* sender) { onRateIt(sender); }});
    return true;
}

void OZRateItePopUp::onRateIt(engine::Ref*) {
    answer(1);
}

void OZRateItePopUp::onRateItLater(engine::Ref*) {
    answer(0);
}

void OZRateItePopUp::answer(int rated) {
    // Closing can release the popup's last reference while a callback of its own menu is still
    // running; self keeps the object alive until this method returns.
    engine::RefPtr<OZRateItePopUp> self(this);
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setIntegerForKey(dataKey::kDataRated, rated);
    settings.flush();  // a failure is reported by the store
    popupLayout::close(this);
}
