/*
 * Shows the cannon, turns it towards a point, and keeps the shared gun type in DataEnvironment in
 * step with what is on screen. The buttons go through addGun() or subGun() to switchGun(), which
 * publishes the new type at once and changes the picture later. A laser swap instead publishes
 * kGunNone first, slides both cannons, and publishes the real type in setLaserAfterAnim(). The
 * member _gunType remembers the normal cannon throughout laser mode, so it can be restored
 * afterwards.
 */
#include "play/OZGunView.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZUtils.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

// An unknown frame gives an empty sprite, so the cannon pointers can be used without null checks
// after init().
engine::Sprite* makeCannon(const std::string& frameName) {
    engine::Sprite* cannon = engine::Sprite::createWithSpriteFrameName(frameName);
    return cannon ? cannon : engine::Sprite::create();
}

void runFrames(engine::Sprite* sprite, const std::vector<std::string>& names, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    for (const std::string& name : names) {
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
            frames.push_back(frame);
        }
    }
    // With no frames found the sprite keeps its present picture.
    if (frames.empty()) return;
    sprite->runAction(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, delay)));
}

}  // namespace

OZGunView* OZGunView::create() {
    return engine::createObject<OZGunView>();
}

std::string OZGunView::cannonFrameName(GunType gun) {
    char name[32];
    // The last digit is the pose, 1 at rest and 2 in recoil, and the cannon number stands before
    // it: cannon 3 at rest is "gun_31.png".
    std::snprintf(name, sizeof name, "gun_%d1.png", gun);
    return name;
}

std::string OZGunView::cannonRecoilFrameName(GunType gun) {
    char name[32];
    std::snprintf(name, sizeof name, "gun_%d2.png", gun);
    return name;
}

// A scale of zero or less counts as 1, which keeps sizes visible.
float OZGunView::uiScale() const {
    const float s = DataEnvironment::sharedData()->getScaleX();
    return s > 0.0f ? s : 1.0f;
}

bool OZGunView::init() {
    if (!Layer::init()) return false;
    const float s = uiScale();
    _gunType = kFirstGun;
    _laserMode = false;

    _normalCannon = makeCannon(cannonFrameName(_gunType));
    // Both cannons start out of sight. Neither appears until setLaserGun() slides one of them in.
    _normalCannon->setPosition(0, kHiddenY);
    _normalCannon->setScale(s > 1 ? kCannonScale * s : kCannonScale);
    addChild(_normalCannon, 1);

    _laserCannon = makeCannon(kLaserCannonFrame);
    _laserCannon->setPosition(0, kHiddenY);
    if (s > 1) _laserCannon->setScale(s);
    addChild(_laserCannon, 1);

    std::vector<engine::MenuItem*> items;
    auto* sub = engine::MenuItemImage::createWithFrameNames(
        "btn_gun_sub.png", "btn_gun_sub_tap.png", "", [this](engine::Ref*) { subGun(); });
    auto* add = engine::MenuItemImage::createWithFrameNames(
        "btn_gun_add.png", "btn_gun_add_tap.png", "", [this](engine::Ref*) { addGun(); });
    for (engine::MenuItem* item :
         {static_cast<engine::MenuItem*>(sub), static_cast<engine::MenuItem*>(add)}) {
        // A button whose pictures are missing is left out, and the menu is built from what
        // remains.
        if (!item) continue;
        item->setScaleX(s);
        items.push_back(item);
    }
    _menu = engine::Menu::createWithItems(items);
    _menu->alignItemsHorizontally(kButtonSpacing * s);
    // On larger scales the offset is divided, so the menu moves closer to the pivot: with s = 1.5
    // it sits at -18 instead of -27.
    _menu->setPosition(0, s > 1 ? kMenuY / s : kMenuY);
    addChild(_menu, 0);

    // Where the player aims from: what the next shot will cost.
    _costLabel = engine::Label::create("", kCostFont, kCostSize * s);
    if (_costLabel) {
        _costLabel->setColor(engine::Color3B{255, 215, 0});
        _costLabel->setPosition(0, kCostY * s);
        addChild(_costLabel, 3);
        updateCostLabel();
    }
    return true;
}

float OZGunView::rotationFor(const engine::Vec2& pivot, const engine::Vec2& point) {
    const float dx = point.x - pivot.x;
    // A point straight above or below has no finite slope, so a steep one stands in; the resulting
    // angle is off by less than 0.01 degrees.
    const float m = dx == 0 ? 10000.0f : (point.y - pivot.y) / dx;
    const float a = engine::radiansToDegrees(std::atan(m));
    const bool above = point.y > pivot.y;
    // atan can't tell a direction from its opposite, so the point's height picks the half. A point
    // 100 right and 100 up has a = 45 and gives 45; 100 left and 100 up has a = -45 and gives -45;
    // 100 right and 100 down also has a = -45 but gives 135. A point level with the pivot gives 0.
    if (a < 0) return above ? -90 - a : 90 - a;
    if (a > 0) return above ? 90 - a : -90 - a;
    return 0.0f;
}

void OZGunView::setGunRotationWithPoint(const engine::Vec2& point) {
    _normalCannon->setRotation(rotationFor(getPosition(), point));
    _laserCannon->setRotation(_normalCannon->getRotation());
}

float OZGunView::getGunRotation() const {
    return _laserMode ? _laserCannon->getRotation() : _normalCannon->getRotation();
}

void OZGunView::shoot() {
    if (_laserMode) {
        // The resting picture comes last, so the cannon ends in its normal pose after 0.04 s.
        runFrames(_laserCannon, {kLaserRecoilFrame, kLaserCannonFrame}, kRecoilFrameDelay);
    } else {
        runFrames(_normalCannon, {cannonRecoilFrameName(_gunType), cannonFrameName(_gunType)},
                  kRecoilFrameDelay);
    }
}

void OZGunView::addGun() {
    const GunType next = DataEnvironment::sharedData()->getNextGunType();
    // When there is no other cannon to step to, no sound or animation plays.
    if (next == _gunType) return;
    _gunType = next;
    switchGun();
}

void OZGunView::subGun() {
    const GunType previous = DataEnvironment::sharedData()->getPreGunType();
    if (previous == _gunType) return;
    _gunType = previous;
    switchGun();
}

void OZGunView::switchGun() {
    OZAudioManager::sharedManager()->playEffectBu();
    const float s = uiScale();
    _normalCannon->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kSwitchStepSeconds, 0.1f * s),
                                 engine::ScaleTo::create(kSwitchStepSeconds, kCannonScale * s),
                                 engine::CallFunc::create([this] { replaceGun(); })));
    if (engine::ParticleSystem* effect = engine::ParticleSystem::create(kSwitchParticleFile)) {
        // Without this, each switch would leave a finished effect behind as a child.
        effect->setAutoRemoveOnFinish(true);
        effect->setPosition(0, 0);
        addChild(effect, 2);
    }
    // The new cannon fires at once, while it is still growing.
    DataEnvironment::sharedData()->setCurGunType(_gunType);
    updateCostLabel();
}

void OZGunView::updateCostLabel() {
    if (!_costLabel) return;
    if (_laserMode) {
        _costLabel->setString(OZUtils::getLocaleString("LASER_SHOT"));
        return;
    }
    // As the play scene charges a shot: cannon number x the fishery's rate.
    const int cost = static_cast<int>(_gunType * DataEnvironment::sharedData()->getRateByFishery());
    _costLabel->setString(
        OZUtils::formatText(OZUtils::getLocaleString("SHOT_COST"), {engine::Value(cost)}));
}

void OZGunView::replaceGun() {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(
            cannonFrameName(_gunType))) {
        _normalCannon->setSpriteFrame(frame);
    }
}

void OZGunView::slide(engine::Sprite* cannon, float y, bool finishes) {
    // Stopping the old slide also cancels its closing callback. The new one starts from wherever
    // the cannon is now, so reversing halfway causes no jump.
    cannon->stopActionByTag(kSlideTag);
    engine::FiniteTimeAction* move =
        engine::MoveTo::create(kSlideSeconds, engine::Vec2(cannon->getPositionX(), y));
    engine::Action* action =
        finishes ? static_cast<engine::Action*>(engine::Sequence::create(
                       move, engine::CallFunc::create([this] { setLaserAfterAnim(); })))
                 : static_cast<engine::Action*>(move);
    // The tag goes on the outermost action, the sequence when there is one, because that is what
    // stopActionByTag() has to find.
    action->setTag(kSlideTag);
    cannon->runAction(action);
}

void OZGunView::setLaserGun(bool on) {
    DataEnvironment::sharedData()->setCurGunType(kGunNone);
    // Set before the slides start, as getGunRotation() and the closing callback both read it.
    _laserMode = on;
    if (on) {
        // The incoming cannon takes over the outgoing one's angle, so the aim doesn't change with
        // the swap.
        _laserCannon->setRotation(_normalCannon->getRotation());
        slide(_laserCannon, 0, false);
        // In both directions the normal cannon's slide carries the callback. A new swap therefore
        // always cancels the pending callback of the one before, and only the last swap sets the
        // gun type.
        slide(_normalCannon, kHiddenY, true);
    } else {
        _normalCannon->setRotation(_laserCannon->getRotation());
        slide(_laserCannon, kHiddenY, false);
        slide(_normalCannon, 0, true);
    }
}

// Reads the mode at the end of the slide and makes the cannon able to fire again. The cost text
// changes here too, once the new cannon is in place.
void OZGunView::setLaserAfterAnim() {
    DataEnvironment::sharedData()->setCurGunType(_laserMode ? kGunLaser : _gunType);
    updateCostLabel();
}
