/*
 * Takes shots through two stages, bullet and net, with _bullets and _nets holding the nodes of
 * each stage and one batch drawing both. A flight started by addBullet ends in showNet, which
 * turns the same node into a net, or earlier in getAllNet, which replaces a bullet marked as hit
 * with a new net. Leaving _bullets is what keeps a bullet from opening a second net. Nets are
 * removed by the last step of their own pulse. getAllNet therefore changes state, and hits take
 * effect only when it is called.
 */
#include "play/OZNetController.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/DataEnvironment.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

engine::SpriteBatchNode* makeBatch() {
    engine::Texture2D* texture =
        engine::TextureCache::getInstance().addImage(OZNetController::kSheetPicture);
    if (!texture) {
        // Keep the shots working (invisible) rather than lose the batch.
        engine::logError("%s: picture missing; bullets and nets are drawn without it",
                         OZNetController::kSheetPicture);
        const uint8_t clear[4] = {0, 0, 0, 0};
        texture = engine::Texture2D::createWithRGBA(clear, 1, 1);
    }
    return engine::SpriteBatchNode::createWithTexture(texture, OZNetController::kBatchCapacity);
}

// Shows the named frame; a missing frame leaves the sprite empty.
void showFrame(engine::Sprite* sprite, const std::string& name) {
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
        sprite->setSpriteFrame(frame);
    }
}

}  // namespace

OZNetController::OZNetController() : _netBatch(makeBatch()) {}

OZNetController::~OZNetController() {
    // Pending flights and pulses call back into this controller.
    for (OZNetNode* node : _bullets.snapshot()) node->stopAllActions();
    for (OZNetNode* node : _nets.snapshot()) node->stopAllActions();
    if (_netBatch) _netBatch->removeAllChildren(true);
}

std::string OZNetController::bulletFrameName(GunType gun) {
    char name[32];
    // The 0 is literal, not padding: cannon 12 gives bullet012.png.
    std::snprintf(name, sizeof name, "bullet0%d.png", gun);
    return name;
}

std::string OZNetController::bulletAnimationFrameName(GunType gun, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "bullet0%d_%d.png", gun, index);
    return name;
}

std::string OZNetController::netFrameName(GunType gun) {
    char name[32];
    std::snprintf(name, sizeof name, "net0%d.png", gun);
    return name;
}

float OZNetController::flightSeconds(GunType gun) {
    // Cannon 1 flies for about 0.58 s, cannon 12 for 1.5 s.
    return static_cast<float>(gun) / 12.0f + 0.5f;
}

float OZNetController::uiScale() const {
    const float s = DataEnvironment::sharedData()->getScaleX();
    return s > 0.0f ? s : 1.0f;
}

void OZNetController::setCannonPivot(const engine::Vec2& pivot) {
    _pivot = pivot;
    _pivotSet = true;
}

engine::Vec2 OZNetController::getCannonPivot() const {
    if (_pivotSet) return _pivot;
    return {engine::Director::getInstance().getWinSize().width / 2, kPivotY};
}

engine::Vec2 OZNetController::getBulletStartPostion(float rotation) const {
    const engine::Vec2 pivot = getCannonPivot();
    const float r = engine::degreesToRadians(rotation);
    // Rotation runs clockwise from up, so sine gives x and cosine gives y: 0 puts the muzzle 60
    // above the pivot, 90 puts it 60 to the right.
    return {pivot.x + kMuzzleDistance * std::sin(r), pivot.y + kMuzzleDistance * std::cos(r)};
}

engine::Vec2 OZNetController::getBulletEndPostion(const engine::Vec2& point, float rotation) const {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Vec2 pivot = getCannonPivot();
    // In a 960 by 640 window cannon 1 reaches about 466.7 units and cannon 12 about 906.7, however
    // near or far the point is. The distance counts from the pivot, not from the muzzle where the
    // bullet starts.
    const float reach =
        2 * win.height / 3 + (win.width / 2 / 12) * static_cast<float>(_lastGunType);
    const float dx = point.x - pivot.x, dy = point.y - pivot.y;
    float ux = 0, uy = 0;
    if (dy != 0) {
        // The cannon is turned exactly towards the point.
        const float length = std::sqrt(dx * dx + dy * dy);
        // A point 300 to the right of the pivot and 400 above it gives the direction (0.6, 0.8).
        ux = dx / length;
        uy = dy / length;
    } else {
        // Level with the pivot the aim gives no direction of its own: the
        // bullet follows the cannon (straight up there).
        const float r = engine::degreesToRadians(rotation);
        ux = std::sin(r);
        uy = std::cos(r);
    }
    return {pivot.x + reach * ux, pivot.y + reach * uy};
}

void OZNetController::addBullet(GunType gun, const engine::Vec2& point, float rotation) {
    // Set before the end point is worked out below, because the reach depends on it.
    _lastGunType = gun;
    const float s = uiScale();
    engine::RefPtr<OZNetNode> bullet = OZNetNode::create();
    if (!bullet) return;
    showFrame(bullet, bulletFrameName(gun));
    bullet->setPosition(getBulletStartPostion(rotation));
    bullet->setCatchStatus(kNetBulletFlying);
    bullet->setScale(s);
    bullet->setGunType(gun);

    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    // Frames count from 1 up to the first missing one, so a gap in the numbering ends the
    // animation there.
    for (int i = 1; cache.hasSpriteFrame(bulletAnimationFrameName(gun, i)); ++i) {
        frames.push_back(cache.getSpriteFrameByName(bulletAnimationFrameName(gun, i)));
    }
    if (!frames.empty()) {
        engine::Animation* animation =
            engine::Animation::createWithSpriteFrames(frames, kBulletFrameDelay);
        engine::Action* loop = engine::RepeatForever::create(engine::Animate::create(animation));
        loop->setTag(kBulletAnimationTag);
        bullet->runAction(loop);
    }

    bullet->setRotation(rotation);
    // The callback holds a plain pointer: a counted one would make the bullet own itself through
    // its own action. The _bullets list keeps the bullet alive during the flight.
    OZNetNode* raw = bullet.get();
    bullet->runAction(engine::Sequence::create(
        engine::MoveTo::create(flightSeconds(gun), getBulletEndPostion(point, rotation)),
        engine::CallFunc::create([this, raw] { showNet(raw); })));
    _netBatch->addChild(bullet);
    _bullets.pushBack(bullet);
}

engine::Action* OZNetController::makePulse(float s, int times, bool unblockInput) {
    std::vector<engine::FiniteTimeAction*> steps;
    for (int i = 0; i < times; ++i) {
        steps.push_back(engine::ScaleTo::create(kPulseStepSeconds, 1.1f * s));
        steps.push_back(engine::ScaleTo::create(kPulseStepSeconds, 0.9f * s));
    }
    // The action passes in the node it runs on, so a pulse may only be run on an OZNetNode or the
    // cast is invalid.
    steps.push_back(engine::CallFuncN::create([this, unblockInput](engine::Node* node) {
        auto* net = static_cast<OZNetNode*>(node);
        if (unblockInput) {
            removeNetAndCanTouch(net);
        } else {
            removeNet(net);
        }
    }));
    return engine::Sequence::create(steps);
}

void OZNetController::openNet(OZNetNode* net) {
    _netBatch->addChild(net);
    _nets.pushBack(net);
    net->setCatchStatus(kNetOpen);
}

void OZNetController::showNet(OZNetNode* bullet) {
    if (!bullet || !_bullets.contains(bullet)) return;
    // The batch and the list both let go of the bullet below; this reference carries it over to
    // openNet.
    engine::RefPtr<OZNetNode> hold = bullet;
    // Stops the flight (this call is its last step) and the bullet frames.
    bullet->removeFromParent(true);
    _bullets.eraseObject(bullet);
    showFrame(bullet, netFrameName(_lastGunType));
    // Started only after the removal above, which would otherwise stop the pulse too.
    bullet->runAction(makePulse(uiScale(), 2, false));
    openNet(bullet);
}

void OZNetController::showNetWithType(GunType gun, const engine::Vec2& point) {
    const float s = uiScale();
    engine::RefPtr<OZNetNode> net = OZNetNode::create();
    if (!net) return;
    showFrame(net, netFrameName(gun));
    net->setPosition(point);
    net->setScale(s);
    net->setGunType(gun);
    net->runAction(makePulse(s, 2, false));
    openNet(net);
}

const engine::RefVector<OZNetNode>& OZNetController::getAllNet() {
    // Works on a copy because bullets are erased from the list inside the loop.
    for (OZNetNode* bullet : _bullets.snapshot()) {
        if (bullet->getCatchStatus() != kNetBulletHit) continue;
        engine::RefPtr<OZNetNode> hold = bullet;
        // Always leaves the bullet list, so a hit opens exactly one net.
        if (bullet->getParent() == _netBatch.get()) bullet->removeFromParent(true);
        _bullets.eraseObject(bullet);
        // The net takes the bullet's own cannon here, not that of the latest shot.
        showNetWithType(bullet->getGunType(), bullet->getPosition());
    }
    return _nets;
}

void OZNetController::setMagicNet(const engine::Vec2& point) {
    engine::RefPtr<OZNetNode> net = OZNetNode::create();
    if (!net) return;
    showFrame(net, netFrameName(kMagicNetPicture));
    net->setPosition(point);
    net->setGunType(kGunNone);
    net->runAction(makePulse(uiScale(), 3, true));
    openNet(net);
}

void OZNetController::removeNet(OZNetNode* net) {
    if (!net) return;
    // This can run from the net's own action, so the net must outlive both removals.
    engine::RefPtr<OZNetNode> hold = net;
    _nets.eraseObject(net);
    net->removeFromParent(true);
}

void OZNetController::removeNetAndCanTouch(OZNetNode* net) {
    // A null net is skipped by removeNet, but input is still unblocked.
    removeNet(net);
    DataEnvironment::sharedData()->setNotTouchMainLayer(false);
}
