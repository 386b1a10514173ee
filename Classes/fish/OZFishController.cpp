/*
 * Runs the sea in cycles: addFishGroup adds up time and spawns small groups, and once the period
 * is over it hurries the swimmers out and sends a formation twice, the second time reversed.
 * Removal drives the later steps, because removeFish lowers the count and the last fish of a
 * formation either arms the reversed pass or ends the cycle. The fish list and _fishCount must
 * therefore change together, or the wait for an empty sea would not end correctly.
 */
#include "fish/OZFishController.h"

#include <cstdio>
#include <cstdlib>

#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "app/OZRandomUtil.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Speed.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "fish/OZFormationLayout.h"

OZFishController::OZFishController(engine::Node* layer)
    : _layer(layer),
      _noticeHandler([](const std::string& image, const std::string& text, bool isFrame) {
          OZTopPopup::sharedPopup()->showImageAndText(image.c_str(), text.c_str(), isFrame);
      }) {}

OZFishController::~OZFishController() {
    // Motions and catch animations call back into this controller: stop
    // them so none outlives it.
    for (OZFishNode* fish : _allFish.snapshot()) {
        fish->stopActionByTag(OZFishNode::kPathActionTag);
        fish->stopActionByTag(kCatchActionTag);
    }
    // The banner is not on the fish list, so the loop above does not reach it.
    if (_banner) _banner->stopActionByTag(OZFishNode::kPathActionTag);
}

std::string OZFishController::formationFileName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "groupPath%d.plist", n);
    return name;
}

float OZFishController::uiScale() const {
    const float s = DataEnvironment::sharedData()->getScaleX();
    // A scale of zero or less falls back to 1, so sprites never get a size of zero or a mirrored
    // one from it.
    return s > 0.0f ? s : 1.0f;
}

void OZFishController::addFishGroup(float dt) {
    // This branch returns before dt is added, so the time stands still above the period and each
    // tick comes back here until endCycle resets it.
    if (_elapsed > _period) {
        // Clearing, then the formation passes.
        if (!_seaCleared) {
            // Guarded by the flag because each call adds to the speed; without it the fish would
            // accelerate on every tick.
            escapeAllFish();
            _seaCleared = true;
        }
        // Holds back the first formation until the sea is empty, and the second until the first
        // has gone.
        if (_fishCount > 0) return;
        // Counted before queueGroup, which may find nothing to place and call
        // formationPassEmptied, where this number is read.
        ++_formationPasses;
        _formationActive = true;
        queueGroup();
        return;
    }
    if (_elapsed > _period - kBannerLead && !_bannerShown) {
        // Set before the call, so a banner picture that cannot be loaded is not tried again on
        // each tick.
        _bannerShown = true;
        fishComing();
    }
    _elapsed += dt;
    // A full sea only pauses spawning; the time above has already advanced. The limit is tested
    // before a group is added, so a group may carry the count past it.
    if (_fishCount > kMaxFish) return;
    ++_tickCounter;
    if (_tickCounter % 9 == kSpawnTick) {
        addFish(getFishType());
        _tickCounter = 0;
    }
}

AllFishType OZFishController::getFishType() {
    // Uniform over 1 to 18 at first. Kind 18 must also survive the second draw, so it comes
    // through with a chance of 1/18 * 1/18, or 1 in 324, before the rules below.
    int kind = static_cast<int>(lrand48() % 18) + 1;
    // A second draw within 1..k makes the bigger kinds progressively rarer.
    if (kind > 8) kind = static_cast<int>(lrand48() % kind) + 1;
    // One draw in a thousand gives kind 19 whatever was drawn before, and skips the fishery rules
    // and the notice.
    if (lrand48() % 1000 == 99) return 19;
    const int fishery = DataEnvironment::sharedData()->getCurFishery();
    // Fishery 1 replaces kinds 13 to 15 with one of 1 to 12, and fishery 3 replaces 15 with one of
    // 1 to 14. Kinds 16 to 18 pass in both.
    if (fishery == 1 && kind >= 13 && kind <= 15) {
        kind = static_cast<int>(lrand48() % 12) + 1;
    } else if (fishery == 3 && kind == 15) {
        kind = static_cast<int>(lrand48() % 14) + 1;
    }
    if (kind == 18 && _noticeHandler) {
        _noticeHandler(OZFishNode::firstFrameName(18), OZUtils::getLocaleString("BOX_TUR_COMING"),
                       true);
    }
    return kind;
}

// The remainder sets the spread and the added number the minimum: kind 2 comes in groups of 3 to
// 7, kind 3 in groups of 2 to 5. Kinds above 7 come alone.
int OZFishController::getFishNum(AllFishType kind) {
    switch (kind) {
        case 1:
            return static_cast<int>(lrand48() % 4) + 1;
        case 2:
            return static_cast<int>(lrand48() % 5) + 3;
        case 3:
            return static_cast<int>(lrand48() % 4) + 2;
        case 4:
            return static_cast<int>(lrand48() % 3) + 1;
        case 5:
        case 6:
        case 7:
            return static_cast<int>(lrand48() % 2) + 1;
        default:
            return 1;
    }
}

std::vector<engine::SpriteFrame*> OZFishController::getFishSwing(AllFishType kind) {
    return OZFishNode::collectFrames([kind](int i) { return OZFishNode::swimFrameName(kind, i); });
}

// The fish returned swims on the spot: it has no parent or path and is neither listed nor counted,
// which is left to the caller. Null when the node could not be created.
engine::RefPtr<OZFishNode> OZFishController::makeFish(AllFishType kind, float scale) {
    engine::Action* swim = OZFishNode::makeLoopAnimation(
        getFishSwing(kind), BalanceTables::getFishSwingSpeed(kind), OZFishNode::kSwimActionTag);
    engine::RefPtr<OZFishNode> fish = OZFishNode::create();
    if (!fish) return nullptr;
    fish->setSpriteFrame(OZFishNode::firstFrameName(kind));
    fish->setScale(1.2f * scale);
    fish->kind = kind;
    fish->setCatch(false);
    fish->setIce(false);
    fish->runAction(swim);
    return fish;
}

void OZFishController::addFish(AllFishType kind) {
    const float s = uiScale();
    const int count = getFishNum(kind);
    auto manager = engine::makeRef<OZFishPathManager>(kind, count);
    manager->setDelegate(this);
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<OZFishNode> fish = makeFish(kind, s);
        if (!fish) continue;
        fish->setQueue(false);
        fish->setPathManager(manager);
        // Later fish are drawn above earlier ones.
        _layer->addChild(fish, _fishCount + kFishZOrderBase);
        // Listed and counted before its path starts, so a removal coming from the motion finds it
        // on the list and lowers the count.
        _allFish.pushBack(fish);
        ++_fishCount;
        manager->setFishPath(fish);
    }
    // Each motion holds the manager from here on.
}

void OZFishController::queueGroup() {
    const float s = uiScale();
    const engine::Size window = engine::Director::getInstance().getWinSize();
    auto manager = engine::makeRef<OZFishPathManager>();
    manager->setDelegate(this);

    // Only the first pass draws a number; the reversed pass keeps it, so the same formation
    // returns. endCycle sets it to 0 to force a new draw.
    if (!_reversePass || _formationIndex == 0) {
        OZRandomUtil::reseedWithClock();
        _formationIndex = static_cast<int>(lrand48() % kFormationFileCount) + 1;
    }
    _formationFile = formationFileName(_formationIndex);
    const auto widthOf = [](AllFishType kind) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(
            OZFishNode::firstFrameName(kind));
        // A frame that is not in the cache counts as width 0 in the layout.
        return frame ? frame->getOriginalSize().width : 0.0f;
    };
    std::vector<OZFormationSlot> slots =
        OZFormationLayout::load(_formationFile, _reversePass, s, window, widthOf);
    // A file without fish would leave no removal to end the pass: try the
    // others in turn, and keep the one that works for the reverse pass.
    for (int tried = 1; slots.empty() && tried < kFormationFileCount; ++tried) {
        // Steps to the next number and wraps from the last file to 1. As `tried` starts at 1 for
        // the file already loaded, each file is read at most once in this search.
        const int next = _formationIndex % kFormationFileCount + 1;
        engine::logWarning("%s: lays out no fish; trying %s", _formationFile.c_str(),
                           formationFileName(next).c_str());
        _formationIndex = next;
        _formationFile = formationFileName(next);
        slots = OZFormationLayout::load(_formationFile, _reversePass, s, window, widthOf);
    }

    int placed = 0;
    for (const OZFormationSlot& slot : slots) {
        engine::RefPtr<OZFishNode> fish = makeFish(slot.kind, s);
        if (!fish) continue;
        fish->setPosition(slot.position);
        fish->setQueue(true);
        _layer->addChild(fish);
        _allFish.pushBack(fish);
        manager->setFishWithDirect(fish);
        ++_fishCount;
        ++placed;
    }
    manager.reset();  // the motions hold it from here on
    // With no fish placed, no removal will come to move the cycle on, so the pass is closed here
    // by hand.
    if (placed == 0) {
        engine::logWarning("%s: no formation file lays out any fish; the pass is skipped",
                           _formationFile.c_str());
        formationPassEmptied();
    }
}

void OZFishController::fishComing() {
    const float s = uiScale();
    const engine::Size window = engine::Director::getInstance().getWinSize();
    engine::Sprite* banner = engine::Sprite::create("fishComing.png");
    if (!banner) return;
    banner->setScale(1.5f * s);
    // Starts 200 beyond the right edge at half height. The banner is not added to _fishCount, so
    // it does not delay the formation.
    banner->setPosition(window.width + 200.0f, window.height / 2);
    auto manager = engine::makeRef<OZFishPathManager>();
    manager->setDelegate(this);
    manager->setFishWithDirect(banner);
    _layer->addChild(banner, kBannerZOrder);
    _banner = banner;
}

void OZFishController::escapeAllFish() {
    for (OZFishNode* fish : _allFish.snapshot()) {
        // The increase is added to the present factor, so a fish at speed 1 goes on at 3. A fish
        // without a path speed is passed over.
        if (engine::Speed* speed = fish->getPathSpeed()) speed->setSpeed(speed->getSpeed() + 2.0f);
    }
}

void OZFishController::catchFish(OZFishNode* fish) {
    // The running catch action marks a fish as already caught, so a second hit neither restarts
    // the animation nor removes it twice.
    if (!fish || !_allFish.contains(fish) || fish->getActionByTag(kCatchActionTag)) return;
    fish->setCatch(true);
    const AllFishType kind = fish->kind;
    std::vector<engine::SpriteFrame*> frames =
        OZFishNode::collectFrames([kind](int i) { return OZFishNode::catchFrameName(kind, i); });
    // Must come before the catch sequence is started, which it would otherwise stop as well.
    fish->stopAllActions();
    // A caught fish changes no more: no thaw, escape end or return from big.
    fish->unscheduleAllCallbacks();
    engine::Animation* animation =
        engine::Animation::createWithSpriteFrames(frames, kCatchFrameDelay, 2);
    // The fish stays listed and counted until this callback runs, so a formation cannot start
    // while a catch is still playing.
    auto* sequence = engine::Sequence::create(
        engine::Animate::create(animation),
        engine::CallFuncN::create([this](engine::Node* node) { afterCatch(node); }));
    if (!sequence) return;
    sequence->setTag(kCatchActionTag);
    fish->runAction(sequence);
}

void OZFishController::afterCatch(engine::Node* object) {
    removeFish(static_cast<engine::Sprite*>(object));
}

void OZFishController::removeFish(engine::Sprite* sprite) {
    if (!sprite) return;
    // Leaving the list and the parent may drop the last other references; this one keeps the
    // sprite valid to the end of the method.
    engine::RefPtr<engine::Sprite> keep(sprite);
    auto* fish = dynamic_cast<OZFishNode*>(sprite);
    // The banner (and anything else not on the list) was never counted.
    const bool counted = fish && _allFish.contains(fish);
    // Uses the answer taken before erasing, since the list no longer holds the fish when the last
    // line needs it.
    if (counted) {
        --_fishCount;
        _allFish.eraseObject(fish);
    }
    if (_banner.get() == sprite) _banner = nullptr;
    sprite->removeFromParent(true);
    // A banner leaving during a formation does not end the pass, because it was not counted.
    if (counted && _formationActive && _fishCount < 1) formationPassEmptied();
}

void OZFishController::formationPassEmptied() {
    // After pass 1 the formation is armed to come back reversed; after pass 2 the cycle ends.
    if (_formationPasses != 2) {
        // The next tick sends the same formation from the left.
        _reversePass = true;
        return;
    }
    endCycle();
}

void OZFishController::endCycle() {
    _formationActive = false;
    _elapsed = 0.0f;
    _seaCleared = false;
    _reversePass = false;
    _formationPasses = 0;
    _fishCount = 0;
    _bannerShown = false;
    _formationIndex = 0;
    // The periods go round 300, 450, 600 and back to 300, and any other value also leads to 300.
    // Comparing floats exactly works because these whole numbers are represented exactly.
    if (_period == 300.0f) {
        _period = 450.0f;
    } else if (_period == 450.0f) {
        _period = 600.0f;
    } else {
        _period = 300.0f;
    }
}
