/*
 * Turns a time in seconds into two digit sprites on a plate. init builds the fixed plate and an
 * empty digit layer; setTime then replaces that layer's children when the number or the UI scale
 * has changed. setTime needs the digit layer, so init must have succeeded first.
 */
#include "play/OZTimeCountDown.h"

#include <cmath>
#include <cstdio>

#include "app/DataEnvironment.h"
#include "engine/Sprite.h"

namespace {

// A missing frame gives an empty sprite (the frame cache logs the name).
engine::Sprite* frameSprite(const char* name) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : engine::Sprite::create();
}

engine::Sprite* digitSprite(int digit) {
    char name[16];
    std::snprintf(name, sizeof name, "000%d.png", digit);
    return frameSprite(name);
}

}  // namespace

OZTimeCountDown* OZTimeCountDown::create() {
    return engine::createObject<OZTimeCountDown>();
}

bool OZTimeCountDown::init() {
    if (!engine::Layer::init()) return false;
    const float s = DataEnvironment::sharedData()->getScaleX();

    _background = frameSprite(kBackgroundFrame);
    _background->setPosition(0.0f, 0.0f);
    _background->setScale(s);
    addChild(_background);

    _digits = engine::Layer::create();
    if (!_digits) return false;
    _digits->setPosition(0.0f, -1.0f);
    addChild(_digits);
    return true;
}

void OZTimeCountDown::setTime(float seconds) {
    const float s = DataEnvironment::sharedData()->getScaleX();
    // The finite test comes before the cast, because converting NaN or infinity to long is
    // undefined. The cast drops the fraction: 75.8 becomes 75, which the modulo turns into 15.
    const long whole = std::isfinite(seconds) && seconds > 0.0f ? static_cast<long>(seconds) : 0;
    const int shown = static_cast<int>(whole % 60);
    // Called every tick; the digits change once a second.
    if (shown == _shown && s == _digitScale && _digits->getChildrenCount() == 2) return;
    _digits->removeAllChildren();
    _shown = shown;
    _digitScale = s;

    // A shown 42 gives tens 4 and units 2, drawn from 0004.png and 0002.png.
    engine::Sprite* tens = digitSprite(_shown / 10);
    tens->setPosition(0.0f, 0.0f);
    tens->setScale(kDigitScale * s);
    _digits->addChild(tens);

    engine::Sprite* units = digitSprite(_shown % 10);
    units->setPosition(kDigitSpacing * s, 0.0f);
    units->setScale(kDigitScale * s);
    _digits->addChild(units);
}
