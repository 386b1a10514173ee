/*
 * Turns a release from the item bar into timed pictures on the scene and timed catch calls to the
 * delegate. releaseMagic picks the effect, which takes a number from startItem, spreads its places
 * around the point and schedules one itemStep per place on the view. Lightning and ice pictures
 * run on their own sprites, so drawing and catching are separate timelines. _runningItem carries
 * the item's number while startItem or itemStep calls out. The treasure box is a path of its own:
 * it draws a random kind, shows it and adds it to the player data.
 */
#include "play/OZDaojuController.h"

#include <cstdio>

#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZEvents.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Value.h"

namespace {

// The longest name built here, "light_strike_6.png", has 18 characters; snprintf would cut a name
// after 31.
std::string frameName(const char* format, int index) {
    char name[32];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

engine::FiniteTimeAction* playFrames(const std::vector<engine::SpriteFrame*>& frames, float delay) {
    return engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, delay));
}

}  // namespace

OZDaojuController::OZDaojuController() : _view(OZDaojuView::create()) {
    _view->setDelegate(this);
    // The connection is kept in a member so that listening lasts as long as the controller, whose
    // pointer the callback holds.
    _magicGrew = engine::NotificationCenter::getInstance().addObserver(
        K_USER_MAGIC_OBSERVER, [this](engine::Ref* object) { setMagicNumFromObserver(object); });
}

OZDaojuController::~OZDaojuController() {
    // The effects' timed catches call back into this controller.
    _view->stopAllActions();
}

float OZDaojuController::uiScale() const {
    // The scale multiplies both sprite size and spread, so a value of 0 would hide the effects and
    // put all their places on one point; zero and below fall back to 1.
    const float s = DataEnvironment::sharedData()->getScaleX();
    return s > 0.0f ? s : 1.0f;
}

engine::Node* OZDaojuController::effectLayer() const {
    // The view's own parent comes first, so effects share the layer and coordinates of the bar.
    // The view itself is the last resort, so callers never get null.
    if (engine::Node* parent = _view->getParent()) return parent;
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (scene && !scene->getChildren().empty()) return scene->getChildren().front();
    return _view.get();
}

// "%f" writes six decimals: (12.5, 40) becomes "{12.500000,40.000000}", and finer fractions do not
// survive the way back through pointFromString.
std::string OZDaojuController::pointToString(const engine::Vec2& point) {
    char text[64];
    std::snprintf(text, sizeof text, "{%f,%f}", point.x, point.y);
    return text;
}

engine::Vec2 OZDaojuController::pointFromString(const std::string& text) {
    float x = 0, y = 0;
    // sscanf returns how many numbers it read, so a text with only one of them gives (0, 0) as a
    // whole, not a half-filled point.
    if (std::sscanf(text.c_str(), " {%f ,%f }", &x, &y) != 2) return {};
    return {x, y};
}

std::vector<engine::SpriteFrame*> OZDaojuController::getMagicAniArray(MagicType type) const {
    std::vector<engine::SpriteFrame*> frames;
    int count = 0;
    const char* format = nullptr;
    if (type == kMagicLightning) {
        count = 6;
        format = "light_strike_%d.png";
    } else if (type == kMagicIce) {
        count = 7;
        format = "ice_piton_00%d.png";
    }
    // For kinds without pictures count stays 0, so the loop does not run and the null format is
    // never used.
    for (int i = 1; i <= count; ++i) {
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName(
                    frameName(format, i))) {
            frames.push_back(frame);
        }
    }
    return frames;
}

void OZDaojuController::releaseMagic(MagicType type, const engine::Vec2& point) {
    switch (type) {
        case kMagicLightning:
            releaseMageicElect(point);
            break;
        case kMagicNet:
            releaseMageicNet(point);
            break;
        case kMagicIce:
            releaseMageicIce(point);
            break;
        default:
            break;
    }
}

// The previous number is put back after the call because an item may be released from inside
// another item's delegate call: if a catch of item 4 releases item 5, the delegate sees 5 while
// that one starts and 4 again for the rest of the catch.
int OZDaojuController::startItem(MagicType type) {
    const int item = ++_lastItem;
    const int outer = _runningItem;
    _runningItem = item;
    if (auto* delegate = _delegate.get()) delegate->magicItemStarted(type);
    _runningItem = outer;
    return item;
}

// Each step is a separate closure, so the countdown sits behind a shared pointer; a plain int
// would be copied, and no step would see the others' progress.
std::function<void()> OZDaojuController::itemStep(int item, MagicType type,
                                                  std::shared_ptr<int> left,
                                                  std::function<void()> step) {
    return [this, item, type, left = std::move(left), step = std::move(step)] {
        const int outer = _runningItem;
        _runningItem = item;
        step();
        // Lightning counts 3, 2, 1, 0 over its three catches, and the step that reaches 0 reports
        // the finish. This happens before _runningItem is restored, so the delegate can still tell
        // which item ended.
        if (--*left == 0) {
            if (auto* delegate = _delegate.get()) delegate->magicItemFinished(type);
        }
        _runningItem = outer;
    };
}

// Strikes appear at the point, then left, then right of it, at 0, 0.5 and 1.0 seconds, and their
// catches follow at 0.5, 1.0 and 1.5. Six frames of 0.1 seconds last 0.6, so a strike is still
// showing when it catches.
void OZDaojuController::releaseMageicElect(const engine::Vec2& point) {
    const float s = uiScale();
    const float d = kEffectSpread * s;
    const engine::Vec2 places[3] = {point, {point.x - d, point.y}, {point.x + d, point.y}};
    const std::vector<engine::SpriteFrame*> frames = getMagicAniArray(kMagicLightning);
    // The start is announced before any step is scheduled, which keeps it ahead of the first
    // catch.
    const int item = startItem(kMagicLightning);
    auto left = std::make_shared<int>(3);
    for (int i = 0; i < 3; ++i) {
        engine::RefPtr<engine::Sprite> strike = engine::Sprite::create();
        strike->setPosition(places[i]);
        strike->setScale(s);
        effectLayer()->addChild(strike);
        // The picture runs on the strike itself, so stopping the view's actions ends the catches
        // but leaves a strike to play out and remove itself.
        strike->runAction(engine::Sequence::create(
            engine::DelayTime::create(kStrikeDelay * static_cast<float>(i)),
            playFrames(frames, kEffectFrameDelay),
            engine::CallFuncN::create(&OZDaojuController::removeMagic)));
        // The strike is held until its catch, even if it has gone by then.
        _view->runAction(engine::Sequence::create(
            engine::DelayTime::create(kStrikeDelay * static_cast<float>(i) + kCatchDelay),
            engine::CallFunc::create(itemStep(item, kMagicLightning, left,
                                              [this, strike] { catchFishByElect(strike); }))));
    }
}

// The check comes before startItem, so a release without a delegate uses up no item number and
// schedules nothing.
void OZDaojuController::releaseMageicNet(const engine::Vec2& point) {
    if (!_delegate) {
        // Nobody catches, so nobody would lift the drag's input block.
        DataEnvironment::sharedData()->setNotTouchMainLayer(false);
        return;
    }
    // The nets are staggered like the strikes but stacked vertically: at scale 1 a release at
    // (400, 300) drops them at y 300, 150 and 450. No sprite is made here; the delegate gets only
    // the points.
    const float d = kEffectSpread * uiScale();
    const engine::Vec2 places[3] = {point, {point.x, point.y - d}, {point.x, point.y + d}};
    const int item = startItem(kMagicNet);
    auto left = std::make_shared<int>(3);
    for (int i = 0; i < 3; ++i) {
        const std::string text = pointToString(places[i]);
        _view->runAction(engine::Sequence::create(
            engine::DelayTime::create(kStrikeDelay * static_cast<float>(i) + kCatchDelay),
            engine::CallFunc::create(
                itemStep(item, kMagicNet, left, [this, text] { releaseNet(text); }))));
    }
}

// Unlike the strikes, all five blocks appear at once and all catch after 0.5 seconds, while their
// 0.7 second animation is still running. Each block still makes its own catch, so the delegate
// gets five calls.
void OZDaojuController::releaseMageicIce(const engine::Vec2& point) {
    const float s = uiScale();
    const float d = kEffectSpread * s;
    const engine::Vec2 places[5] = {point,
                                    {point.x, point.y - d},
                                    {point.x, point.y + d},
                                    {point.x - d, point.y},
                                    {point.x + d, point.y}};
    const std::vector<engine::SpriteFrame*> frames = getMagicAniArray(kMagicIce);
    const int item = startItem(kMagicIce);
    auto left = std::make_shared<int>(5);
    for (const engine::Vec2& place : places) {
        engine::RefPtr<engine::Sprite> block = engine::Sprite::create();
        block->setPosition(place);
        block->setScale(s);
        effectLayer()->addChild(block);
        block->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.0f), playFrames(frames, kEffectFrameDelay),
            engine::CallFuncN::create(&OZDaojuController::removeMagic)));
        _view->runAction(engine::Sequence::create(
            engine::DelayTime::create(kCatchDelay),
            engine::CallFunc::create(
                itemStep(item, kMagicIce, left, [this, block] { catchFishByIce(block); }))));
    }
}

void OZDaojuController::releaseNet(const std::string& point) {
    // The delegate is held weakly and may have gone since the net was scheduled. The touch block
    // set at the release is then lifted here, since otherwise play input would stay blocked.
    if (auto* delegate = _delegate.get()) {
        delegate->catchFishByNet(pointFromString(point));
    } else {
        DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    }
}

void OZDaojuController::catchFishByIce(engine::Node* sprite) {
    if (auto* delegate = _delegate.get()) {
        // The box is read when the catch fires, so it reflects the sprite's position and size at
        // that moment, not at the release.
        delegate->catchFishByMagic(sprite->getBoundingBox(), kMagicIce);
    } else {
        DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    }
}

void OZDaojuController::catchFishByElect(engine::Node* sprite) {
    if (auto* delegate = _delegate.get()) {
        delegate->catchFishByMagic(sprite->getBoundingBox(), kMagicLightning);
    } else {
        DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    }
}

void OZDaojuController::catchGoldTortoise(const engine::Vec2& point) {
    // The remainder is 0 to 2 and the added 1 moves it onto the kinds 1 to 3; a remainder of 2
    // gives 3, the ice.
    const MagicType kind = static_cast<MagicType>(lrand48() % 3) + 1;
    // The ice says "GET_MAGIC2" and the net "GET_MAGIC3".
    const char* key = kind == kMagicLightning ? "GET_MAGIC1"
                      : kind == kMagicNet     ? "GET_MAGIC3"
                                              : "GET_MAGIC2";
    const std::string picture = OZDaojuView::buttonFrameName(kind);
    const std::string text = OZUtils::getLocaleString(key);
    const float s = uiScale();

    engine::Sprite* box = engine::Sprite::createWithSpriteFrameName("ob00.png");
    // An empty sprite stands in for a missing frame, so the animation and the move still have a
    // node to run on.
    if (!box) box = engine::Sprite::create();
    box->setPosition(point);
    box->setScale(s);
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    engine::Node* layer =
        scene && !scene->getChildren().empty() ? scene->getChildren().front() : effectLayer();
    layer->addChild(box);

    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i <= 8; ++i) {
        if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(frameName("ob0%d.png", i))) {
            frames.push_back(frame);
        }
    }
    // The item's button picture is the last frame, so the box turns into the item before it flies
    // to the bar. With all ten frames present that takes 2 seconds, plus 0.5 for the move.
    if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(picture)) frames.push_back(frame);
    box->runAction(engine::Sequence::create(
        playFrames(frames, kBoxFrameDelay),
        engine::MoveTo::create(kBoxMoveSeconds, _view->getMagicIconPostion(kind)),
        engine::CallFuncN::create(&OZDaojuController::removeBox)));

    if (engine::ParticleSystem* burst = engine::ParticleSystem::create(kBoxParticleFile)) {
        burst->setAutoRemoveOnFinish(true);
        burst->setScale(s);
        burst->setPositionType(engine::ParticlePositionType::Free);
        burst->setPosition(60, 60);
        box->addChild(burst, 1);
    }

    OZTopPopup::sharedPopup()->showImageAndText(picture.c_str(), text.c_str(), true);
    // The item is credited at once, without waiting for the box to reach the bar, so it counts
    // even if the animation is cut short.
    DataEnvironment::sharedData()->addMagicCount(1, kind);
    OZAudioManager::sharedManager()->playOpenBoxMusic();
}

void OZDaojuController::setMagicNum(MagicType type) {
    _view->setMagicNum(type);
}

void OZDaojuController::setMagicNumFromObserver(engine::Ref* object) {
    // A null object or one of another type fails the cast and is ignored. The value names the
    // kind, not a count; the view reads the count from the player data itself.
    auto* value = dynamic_cast<engine::ValueObject*>(object);
    if (!value) return;
    setMagicNum(value->getValue().asInt());
}

void OZDaojuController::removeBox(engine::Node* box) {
    if (box) box->removeFromParent(true);
}

void OZDaojuController::removeMagic(engine::Node* sprite) {
    if (sprite) sprite->removeFromParent(true);
}
