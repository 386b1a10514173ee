/*
 * Holds the state of one fish and changes it in answer to nets, ice and timers. Movement is
 * touched only through the factor of the Speed action that the path manager tags kPathActionTag,
 * so freezes and escape bursts both work on that one number, and _savedSpeed stands in for it
 * while _iced is set. A net first asks randomCatch, which may turn a missed kind 8 big; escapeFish
 * then speeds up the fish itself or hands the burst to its manager. The big state swaps one tagged
 * animation loop for another and leaves the path motion alone.
 */
#include "fish/OZFishNode.h"

#include <cstdio>
#include <cstdlib>

#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Speed.h"
#include "fish/OZFishPathManager.h"

namespace {

const char* const kFreezeTimer = "OZFishNode.freeze";
const char* const kEscapeTimer = "OZFishNode.escape";
const char* const kBigTimer = "OZFishNode.changeNarmol";

// Kinds below 10 carry a leading zero in frame names.
std::string kindPrefix(AllFishType kind) {
    char text[32];
    std::snprintf(text, sizeof text, kind < 10 ? "fish0%d" : "fish%d", kind);
    return text;
}

}  // namespace

OZFishNode* OZFishNode::create() {
    return engine::createObject<OZFishNode>();
}

std::string OZFishNode::firstFrameName(AllFishType kind) {
    return kindPrefix(kind) + "_01.png";
}

// Kind 3 gives "fish03_09.png" for index 9 and "fish03_10.png" for index 10.
std::string OZFishNode::swimFrameName(AllFishType kind, int index) {
    char text[32];
    std::snprintf(text, sizeof text, index < 10 ? "_0%d.png" : "_%d.png", index);
    return kindPrefix(kind) + text;
}

std::string OZFishNode::catchFrameName(AllFishType kind, int index) {
    // One pattern for every index, so a tenth frame is "_catch_010".
    char text[32];
    std::snprintf(text, sizeof text, "_catch_0%d.png", index);
    return kindPrefix(kind) + text;
}

std::string OZFishNode::bigFrameName(AllFishType kind, int index) {
    char text[48];
    std::snprintf(text, sizeof text, "fish0%d_no_0%d.png", kind, index);
    return text;
}

engine::Action* OZFishNode::makeLoopAnimation(const std::vector<engine::SpriteFrame*>& frames,
                                              float delay, int tag) {
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
    engine::RepeatForever* loop = engine::RepeatForever::create(engine::Animate::create(animation));
    if (loop) loop->setTag(tag);
    return loop;
}

// The cast gives null both when no action carries the tag and when the tagged action is not a
// Speed, so callers must test the result.
engine::Speed* OZFishNode::getPathSpeed() const {
    return dynamic_cast<engine::Speed*>(getActionByTag(kPathActionTag));
}

// A burst overlapping a freeze shows why the saved factor is scaled: 1.0 becomes 3.0 when the
// burst starts and 1.0 again when it ends, while the running factor stays 0.
void OZFishNode::scalePathSpeed(float factor) {
    if (_iced) {
        _savedSpeed *= factor;
        return;
    }
    if (engine::Speed* speed = getPathSpeed()) speed->setSpeed(speed->getSpeed() * factor);
}

int OZFishNode::getFishGold() const {
    return BalanceTables::getGoldByFishType(kind);
}

int OZFishNode::getFishExp() const {
    return BalanceTables::getExpByFishType(kind) * DataEnvironment::sharedData()->getDoubleExp();
}

bool OZFishNode::isCaughtByDraw(long draw, float rate) {
    // The draw is reduced to 0..999 and the bound is inclusive: a rate of 0.25 accepts 0 to 250.
    return static_cast<float>(draw % 1000) <= rate * 1000.0f;
}

bool OZFishNode::randomCatch() {
    return randomCatch(DataEnvironment::sharedData()->getCurGunType());
}

bool OZFishNode::randomCatch(GunType gun) {
    // This exit takes no draw and leaves _caught as it was.
    if (kind == 8 && _big) return false;
    const long draw = lrand48();
    const float rate = BalanceTables::getBaseRate(gun, kind) *
                       BalanceTables::ratePercent(DataEnvironment::sharedData()->getCurGold());
    _caught = isCaughtByDraw(draw, rate);
    // The second draw is taken only for a missed kind 8.
    if (!_caught && kind == 8 && lrand48() % 4 == 1) changeBig();
    return _caught;
}

void OZFishNode::escapeFish() {
    if (_queued || kind > 7 || _escaped) return;
    // A fish that stays calm here is not marked _escaped, so a later net can still startle it.
    if (lrand48() % 4 == 1) return;
    if ((lrand48() & 1) == 0) {
        if (_pathManager) _pathManager->escapeFishGroup();
    } else {
        if (_pathManager) _pathManager->setEscape(true);
        scalePathSpeed(3.0f);
        schedule([this](float) { endEscapeBurst(); }, kEscapeTimer, kEscapeBurstSeconds, 0);
    }
    _escaped = true;
}

void OZFishNode::stopSpeed() {
    engine::Speed* speed = getPathSpeed();
    if (!speed || _iced) return;
    _iced = true;
    // The factor must be saved before it is set to 0, or the thaw would restore 0.
    _savedSpeed = speed->getSpeed();
    speed->setSpeed(0.0f);
    // Iced over: a player sees at once which fish stand still for the ice.
    setColor(kFrozenTint);
    schedule([this](float) { endFreeze(); }, kFreezeTimer, kFreezeSeconds, 0);
}

void OZFishNode::endFreeze() {
    unschedule(kFreezeTimer);
    // Without this test a call on a fish that is not frozen would overwrite its running factor
    // with an old _savedSpeed.
    if (!_iced) return;
    _iced = false;
    setColor(engine::Color3B::WHITE);
    if (engine::Speed* speed = getPathSpeed()) speed->setSpeed(_savedSpeed);
}

void OZFishNode::endEscapeBurst() {
    unschedule(kEscapeTimer);
    scalePathSpeed(1.0f / 3.0f);
}

void OZFishNode::speedNormalFish(float dt) {
    // The limit lies between the two timer lengths, 0.6 s for a burst and 15 s for a freeze.
    if (dt > 1.0f) {
        endFreeze();
    } else {
        endEscapeBurst();
    }
}

void OZFishNode::changeBig() {
    if (_big) return;
    _big = true;
    // The two loops have separate tags; the old one must stop first, or both would keep setting
    // the sprite's frame.
    stopActionByTag(kSwimActionTag);
    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i <= kBigFrameCount; ++i) {
        // A missing frame is skipped and the search goes on, whereas collectFrames stops at the
        // first gap.
        if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(bigFrameName(kind, i))) {
            frames.push_back(frame);
        }
    }
    runAction(makeLoopAnimation(frames, BalanceTables::getFishSwingSpeed(kind), kBigActionTag));
    schedule([this](float dt) { changeNarmol(dt); }, kBigTimer, kBigSeconds, 0);
}

void OZFishNode::changeNarmol(float dt) {
    unschedule(kBigTimer);
    stopActionByTag(kBigActionTag);
    _big = false;
    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i <= kBigFrameCount; ++i) {
        if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(swimFrameName(kind, i))) {
            frames.push_back(frame);
        }
    }
    runAction(makeLoopAnimation(frames, BalanceTables::getFishSwingSpeed(kind), kSwimActionTag));
}

void OZFishNode::removeSelf() {
    // The manager also clears this fish's _pathManager while it takes the fish off its list.
    if (_pathManager) _pathManager->removeFishFromArray(this);
}
