/*
 * Connects the stored gold balance to the wheels that draw it, and pays out prizes once they have
 * been shown. Amounts go through addGoldNumber to the model, which rolls the wheels the view was
 * given at construction. A prize waits in _pendingPrizes from addGold until afterShowMoney or
 * creditPendingPrizes pays it, whichever comes first; leaving that list is what marks it as paid.
 * Coins are decoration and carry no gold.
 */
#include "play/OZMoneyController.h"

#include <cstdio>
#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZEvents.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/NotificationCenter.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

OZMoneyController::OZMoneyController() {
    // The notification carries no amount: it only asks for a redraw.
    _moneyChanged = engine::NotificationCenter::getInstance().addObserver(
        K_USER_MONEY_OBSERVER, [this](engine::Ref*) { addGoldNumber(0); });
    _model = engine::makeRef<OZMoneyModel>();
    _view = OZMoneyView::create();
    // The model fills its wheel array in its own constructor, so it is ready here. Model and view
    // then share the same wheel objects.
    _view->initEffect(_model->getNumArray());
}

float OZMoneyController::uiScale() const {
    const float s = DataEnvironment::sharedData()->getScaleX();
    return s > 0.0f ? s : 1.0f;
}

void OZMoneyController::addGoldNumber(int amount) {
    _model->addGoldNumber(amount);
}

void OZMoneyController::setGoldNumber(engine::Ref*) {
    _model->setMoney(_model->getMoney());
}

OZPrizeView* OZMoneyController::addGold(const engine::Vec2& point, int amount) {
    OZPrizeView* prize = OZPrizeView::create();
    prize->setPosition(point);
    // The product is cut towards zero: 15 at a multiplier of 1.5 gives 22. The prize keeps this
    // final figure, so crediting does not multiply again.
    prize->setGoldNum(static_cast<int>(static_cast<float>(amount) *
                                       DataEnvironment::sharedData()->getRateByFishery()));
    prize->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kPrizePulseStep, 1.005f),
        engine::ScaleTo::create(kPrizePulseStep, 0.995f),
        engine::ScaleTo::create(kPrizePulseStep, 1.005f),
        engine::ScaleTo::create(kPrizePulseStep, 0.995f),
        engine::CallFunc::create([this, prize] { afterShowMoney(prize); })));
    // The list holds a reference, so the raw pointer in the callback stays valid until the prize
    // is credited.
    _pendingPrizes.pushBack(prize);
    return prize;
}

void OZMoneyController::afterShowMoney(OZPrizeView* prize) {
    // A prize already credited (creditPendingPrizes) is not paid twice.
    if (!_pendingPrizes.contains(prize)) return;
    // Erasing drops the list's reference; this one keeps the prize alive until its gold is read at
    // the end.
    engine::RefPtr<OZPrizeView> hold = prize;
    _pendingPrizes.eraseObject(prize);
    prize->runAction(engine::Sequence::create(
        engine::MoveBy::create(kPrizeRiseSeconds, engine::Vec2(0, kPrizeRise)),
        engine::CallFuncN::create(&OZMoneyController::celloctMoney)));
    // Credit now, once the prize has been seen; the rise is only a flourish.
    addGoldNumber(prize->getGoldNum());
}

void OZMoneyController::creditPendingPrizes() {
    const engine::RefVector<OZPrizeView> pending = _pendingPrizes;
    _pendingPrizes.clear();
    int total = 0;
    for (OZPrizeView* prize : pending) {
        // Stopping the pulse also drops its closing callback, so afterShowMoney does not run for
        // this prize.
        prize->stopAllActions();
        total = DataEnvironment::saturatingAdd(total, prize->getGoldNum());
    }
    // Prizes of 200 and 50 become one call with 250, so the balance is stored and the wheels are
    // rolled once.
    if (total > 0) addGoldNumber(total);
}

engine::Sprite* OZMoneyController::addCoin(const engine::Vec2& point) {
    const float s = uiScale();
    engine::Sprite* coin = engine::Sprite::create();
    coin->setPosition(point);
    coin->setScale(s);
    coin->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kCoinPulseStep, 1.1f * s),
                                 engine::ScaleTo::create(kCoinPulseStep, 0.9f * s),
                                 engine::ScaleTo::create(kCoinPulseStep, 1.1f * s),
                                 engine::ScaleTo::create(kCoinPulseStep, 0.9f * s),
                                 engine::CallFunc::create([this, coin] { afterShowCoin(coin); })));
    return coin;
}

void OZMoneyController::afterShowCoin(engine::Sprite* coin) {
    const float s = uiScale();
    if (engine::ParticleSystem* sparkle = engine::ParticleSystem::create(kCoinParticleFile)) {
        sparkle->setAutoRemoveOnFinish(true);
        sparkle->setPositionType(engine::ParticlePositionType::Free);
        sparkle->setScale(s);
        sparkle->setPosition(30, 30);
        coin->addChild(sparkle, 1);
    }
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= 9; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "gold0%d.png", i);
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
            frames.push_back(frame);
        }
    }
    // This loop has no end of its own, so it runs beside the flight instead of inside the
    // sequence; removing the coin stops it.
    if (!frames.empty()) {
        coin->runAction(engine::RepeatForever::create(engine::Animate::create(
            engine::Animation::createWithSpriteFrames(frames, kCoinFrameDelay))));
    }
    // The target is the view's own position, so coin and view must share a coordinate space: a
    // display at (400, 30) sends the coin to (220, 30).
    const engine::Vec2 display = _view->getPosition();
    coin->runAction(engine::Sequence::create(
        engine::MoveTo::create(kCoinFlightSeconds,
                               engine::Vec2(display.x - kCoinTargetOffset, display.y)),
        engine::FadeOut::create(kCoinFadeSeconds),
        engine::CallFuncN::create(&OZMoneyController::celloctMoney)));
}

void OZMoneyController::celloctMoney(engine::Node* sprite) {
    if (sprite) sprite->removeFromParent(true);
}
