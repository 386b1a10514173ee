/*
 * Builds the picture of a won amount: a sign followed by the digits, cut from one strip and placed
 * left to right.
 */
#include "play/OZPrizeView.h"

#include <string>

#include "app/DataEnvironment.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

OZPrizeView* OZPrizeView::create() {
    return engine::createObject<OZPrizeView>();
}

bool OZPrizeView::init() {
    return Layer::init();
}

void OZPrizeView::setGoldNum(int n) {
    if (n < 0) n = 0;
    _goldNum = n;
    // Clearing first lets a second call replace the old digits instead of drawing over them.
    removeAllChildren(true);
    const float scale = DataEnvironment::sharedData()->getScaleX();
    const float s = scale > 0.0f ? scale : 1.0f;

    float x = 0;
    if (engine::Sprite* sign = engine::Sprite::create(kSignPicture)) {
        sign->setPosition(0, 0);
        sign->setScale(s);
        addChild(sign);
        // Positions are cut to whole units: a sign 25 wide at scale 1.5 puts the first digit at
        // 37, not 37.5.
        x = static_cast<float>(static_cast<int>(s * sign->getContentSize().width));
    }
    // Zero shows the sign alone.
    if (n == 0) return;
    engine::Texture2D* digits = engine::TextureCache::getInstance().addImage(kDigitsPicture);
    if (!digits) return;
    for (char c : std::to_string(n)) {
        const int digit = c - '0';
        // Digits lie side by side in the strip, so digit 7 starts seven widths in.
        engine::Sprite* sprite = engine::Sprite::createWithTexture(
            digits,
            engine::Rect(kDigitWidth * static_cast<float>(digit), 0, kDigitWidth, kDigitHeight));
        sprite->setScale(s);
        sprite->setPosition(x, 0);
        addChild(sprite);
        x = static_cast<float>(static_cast<int>(x + s * kDigitStep));
    }
}
