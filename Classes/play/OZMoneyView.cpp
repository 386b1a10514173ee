/*
 * Lays the wheels out in a row, spaced by the same scale the model gives them so that neighbours
 * meet without gaps.
 */
#include "play/OZMoneyView.h"

#include "app/DataEnvironment.h"

OZMoneyView* OZMoneyView::create() {
    return engine::createObject<OZMoneyView>();
}

bool OZMoneyView::init() {
    return Sprite::init();
}

void OZMoneyView::initEffect(const engine::RefVector<OZMoneyNode>& wheels) {
    const float scale = DataEnvironment::sharedData()->getScaleX();
    const float s = scale > 0.0f ? scale : 1.0f;
    for (size_t i = 0; i < wheels.size(); ++i) {
        OZMoneyNode* wheel = wheels.at(i);
        // Passing false skips the cleanup, so a roll in progress is kept.
        if (wheel->getParent() == this) removeChild(wheel, false);
        wheel->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        // At scale 2 the fourth wheel (i = 3) has its right edge at x = -129.
        wheel->setPosition(-static_cast<float>(i) * OZMoneyNode::kDigitWidth * s, 0);
        addChild(wheel, kWheelZOrder);
    }
}
