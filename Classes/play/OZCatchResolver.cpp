/*
 * Turns overlaps between fish and bullets, nets, the laser beam or an item's area into payments
 * and catch events. The bullet pass only marks bullets; the other passes walk the fish
 * controller's list, skip fish already caught, send each catch through catchFish, which pays it,
 * and then add its kind and gold to a Report. A cannon net's report is posted as soon as that net
 * is resolved. Laser and item reports gather in _laserShot and _items over several calls, until
 * endLaserShot or finishMagicItem takes them out and posts them. The fish, net and money
 * controllers are used without a null test, so the Context must supply them.
 */
#include "play/OZCatchResolver.h"

#include <cstdlib>
#include <string>

#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZUtils.h"
#include "engine/Director.h"
#include "engine/Value.h"
#include "fish/OZFishController.h"
#include "fish/OZFishNode.h"
#include "play/OZDaojuController.h"
#include "play/OZGunController.h"
#include "play/OZMoneyController.h"
#include "play/OZNetController.h"

namespace {

// Plays the coin sound at most once per detection or catch call.
class CoinSound {
  public:
    void play() {
        if (_played) return;
        _played = true;
        OZAudioManager::sharedManager()->playCoinMusic();
    }

  private:
    bool _played = false;
};

}  // namespace

// The handler captures this, so the destructor has to take it back: the gun controller outlives
// the resolver and would otherwise call into a destroyed object.
OZCatchResolver::OZCatchResolver(Context context) : _context(std::move(context)) {
    if (_context.gunController) {
        _context.gunController->setLaserEndHandler([this] { endLaserShot(); });
    }
}

OZCatchResolver::~OZCatchResolver() {
    if (_context.gunController) _context.gunController->setLaserEndHandler(nullptr);
}

// Treats point as the lower left corner of the box, and touching an edge counts as inside. A fish
// 60 wide at x = -50 reaches x = 10 and passes; at x = -70 it ends at -10 and fails.
bool OZCatchResolver::fishIsInScreen(const engine::Vec2& point, const engine::Size& size) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    return point.x + size.width >= 0 && point.x <= win.width && point.y + size.height >= 0 &&
           point.y <= win.height;
}

bool OZCatchResolver::isNormalCannon(GunType gun) {
    return gun >= kFirstGun && gun <= kLastGun;
}

std::string OZCatchResolver::reportText(const std::string& kinds) {
    return kinds.empty() ? "-1" : kinds;
}

// The comma goes in before every kind but the first, so adding 3, 3 and 7 gives "3,3,7". A kind
// caught twice is listed twice.
void OZCatchResolver::Report::add(AllFishType kind, int gold) {
    if (!kinds.empty()) kinds += ',';
    kinds += std::to_string(kind);
    coin = DataEnvironment::saturatingAdd(coin, gold);
}

void OZCatchResolver::postCatch(const char* event, const Report& report, const char* key,
                                int value) const {
    // Numbers travel as text, and a report without catches is sent as "-1" with coin "0". The map
    // is local, so the pointer handed to the bus is good only during this call.
    const engine::ValueMap payload{{ozkey::kFishId, engine::Value(reportText(report.kinds))},
                                   {key, engine::Value(std::to_string(value))},
                                   {ozkey::kCoin, engine::Value(std::to_string(report.coin))}};
    OZEventBus::dispatchEvent(event, &payload);
}

void OZCatchResolver::collisionDetectionByBullet() {
    const engine::RefVector<OZNetNode> bullets = _context.netController->getAllBullet();
    const engine::RefVector<OZFishNode> fishes = _context.fishController->getAllFish();
    // Nothing moves during this pass: each fish's shape is taken once, when
    // a bullet first needs it.
    _fishShapes.assign(fishes.size(), std::nullopt);
    // _fishShapes runs parallel to fishes by index. Fish are not changed here, so one fish can
    // stop several bullets in the same pass.
    for (OZNetNode* bullet : bullets) {
        const OZUtils::CollisionShape bulletShape = OZUtils::collisionShapeOf(bullet);
        for (size_t i = 0; i < fishes.size(); ++i) {
            OZFishNode* fish = fishes[i];
            if (fish->isCatch() || !fishIsInScreen(fish->getPosition(), fish->getContentSize())) {
                continue;
            }
            if (!_fishShapes[i]) _fishShapes[i] = OZUtils::collisionShapeOf(fish);
            if (OZUtils::isCollisionBetween(*_fishShapes[i], bulletShape)) {
                // One mark is enough: the bullet opens a single net.
                bullet->setCatchStatus(kNetBulletHit);
                break;
            }
        }
    }
}

// Tries three sources in turn: the cannon in the store, the one recorded on the net, then the one
// shown by the gun view. kFirstGun is the last resort, so the result is always a normal cannon.
GunType OZCatchResolver::rateCannonFor(const OZNetNode* net) const {
    const GunType inStore = DataEnvironment::sharedData()->getCurGunType();
    if (isNormalCannon(inStore)) return inStore;
    // While the cannons swap or the laser is up, a net is resolved with the
    // cannon that fired it; a magic net with the cannon the player selected.
    if (isNormalCannon(net->getGunType())) return net->getGunType();
    const GunType selected = _context.gunController && _context.gunController->getView()
                                 ? _context.gunController->getView()->getGunType()
                                 : kFirstGun;
    return isNormalCannon(selected) ? selected : kFirstGun;
}

void OZCatchResolver::collisionDetectionByNet() {
    const engine::RefVector<OZNetNode> nets = _context.netController->getAllNet();
    CoinSound coinSound;
    for (OZNetNode* net : nets) {
        if (net->getCatchStatus() != kNetOpen) continue;
        const GunType rateCannon = rateCannonFor(net);
        Report report;
        const engine::RefVector<OZFishNode> fishes = _context.fishController->getAllFish();
        const OZUtils::CollisionShape netShape = OZUtils::collisionShapeOf(net);
        for (OZFishNode* fish : fishes) {
            if (fish->isCatch() || !fishIsInScreen(fish->getPosition(), fish->getContentSize()) ||
                !OZUtils::isCollisionBetween(netShape, OZUtils::collisionShapeOf(fish))) {
                continue;
            }
            if (fish->randomCatch(rateCannon)) {
                catchFish(fish, true);
                report.add(fish->kind, fish->getFishGold());
                coinSound.play();
            } else {
                // A fish that wins its draw against this net is told to escape; it stays uncaught
                // and can be tested again by the next net in the list.
                fish->escapeFish();
            }
        }
        // Marked before posting, so a handler that leads back into this pass does not resolve the
        // net twice. The event names the net's own gun type, which can differ from the cannon that
        // set the catch rate.
        net->setCatchStatus(kNetResolved);
        postCatch(OZEVENT_CATCH_FISH, report, ozkey::kPaoLevel, net->getGunType());
    }
}

void OZCatchResolver::collisionDetectionByLaser() {
    OZGunController* gun = _context.gunController;
    if (!gun->getLaser()) return;
    // One report for the whole shot, posted when the beam ends.
    beginLaserShot();
    CoinSound coinSound;
    const engine::RefVector<OZFishNode> fishes = _context.fishController->getAllFish();
    for (OZFishNode* fish : fishes) {
        if (fish->isCatch() || !fishIsInScreen(fish->getPosition(), fish->getContentSize()) ||
            !gun->isCatchByLaser(fish->getPosition(), fish->getContentSize().width)) {
            continue;
        }
        catchFish(fish, false);
        _laserShot.add(fish->kind, fish->getFishGold());
        coinSound.play();
    }
}

void OZCatchResolver::beginLaserShot() {
    _laserShotOpen = true;
}

void OZCatchResolver::endLaserShot() {
    if (!_laserShotOpen) return;
    // The report is copied and the shot closed before posting, so a second call, even from a
    // handler of this event, finds nothing to post.
    const Report report = _laserShot;
    _laserShotOpen = false;
    _laserShot = Report();
    postCatch(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, report, ozkey::kPaoLevel, kGunLaser);
}

OZCatchResolver::Report& OZCatchResolver::itemReport(int item, MagicType type, Report& single) {
    if (item == 0) return single;
    // Creates the entry if the item was never opened, so its catches still get reported. The
    // returned reference survives later insertions because map elements do not move, but not the
    // erase in finishMagicItem.
    ItemReport& open = _items[item];
    open.type = type;
    return open.report;
}

void OZCatchResolver::postIfSingle(int item, MagicType type, const Report& single) const {
    if (item != 0) return;
    postCatch(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, single, ozkey::kMagicType, type);
}

void OZCatchResolver::catchFishByNet(const engine::Vec2& point, int item) {
    // Placed before the list of nets is taken, so that the new net can be part of it. Net statuses
    // are neither read nor changed below.
    _context.netController->setMagicNet(point);
    const engine::RefVector<OZNetNode> nets = _context.netController->getAllNet();
    Report single;
    Report& report = itemReport(item, kMagicNet, single);
    CoinSound coinSound;
    for (OZNetNode* net : nets) {
        const engine::RefVector<OZFishNode> fishes = _context.fishController->getAllFish();
        const OZUtils::CollisionShape netShape = OZUtils::collisionShapeOf(net);
        for (OZFishNode* fish : fishes) {
            if (fish->isCatch() || fish->kind == kTreasureTortoise ||
                !fishIsInScreen(fish->getPosition(), fish->getContentSize()) ||
                !OZUtils::isCollisionBetween(OZUtils::collisionShapeOf(fish), netShape)) {
                continue;
            }
            catchFish(fish, true);
            report.add(fish->kind, fish->getFishGold());
            coinSound.play();
        }
    }
    DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    postIfSingle(item, kMagicNet, single);
}

void OZCatchResolver::catchFishByMagic(const engine::Rect& rect, MagicType type, int item) {
    Report single;
    Report& report = itemReport(item, type, single);
    CoinSound coinSound;
    const engine::RefVector<OZFishNode> fishes = _context.fishController->getAllFish();
    for (OZFishNode* fish : fishes) {
        if (fish->isCatch() || fish->kind == kTreasureTortoise) continue;
        // Only the fish's position counts, not its size, and there is no screen test. Lightning
        // short-circuits the condition and draws no random number.
        if (rect.containsPoint(fish->getPosition())) {
            // Ice catches one fish in ten of those it covers and freezes the rest.
            if (type == kMagicLightning || lrand48() % 10 == 0) {
                catchFish(fish, true);
                report.add(fish->kind, fish->getFishGold());
                coinSound.play();
            } else {
                fish->stopSpeed();
            }
        } else if (type == kMagicIce) {
            // Ice also stops the fish outside rect, but they have no chance of being caught.
            fish->stopSpeed();
        }
    }
    DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    postIfSingle(item, type, report);
}

void OZCatchResolver::openMagicItem(int item, MagicType type) {
    if (item == 0) return;
    _items[item].type = type;
}

void OZCatchResolver::finishMagicItem(int item) {
    auto it = _items.find(item);
    if (it == _items.end()) return;
    // Copied before the erase, which invalidates it, and erased before posting, so the item cannot
    // be reported twice.
    const ItemReport open = it->second;
    _items.erase(it);
    postCatch(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER, open.report, ozkey::kMagicType, open.type);
}

// The laser shot goes first, then the items from the lowest number up. Each finishMagicItem call
// removes the entry it is given, which is what ends the loop.
void OZCatchResolver::finishAll() {
    endLaserShot();
    while (!_items.empty()) finishMagicItem(_items.begin()->first);
}

void OZCatchResolver::catchFish(OZFishNode* fish, bool withExperience) {
    if (!fish) return;
    // Keeps the fish alive to the end of this method, since its position, kind, gold and
    // experience are read after the fish controller has handled the catch.
    engine::RefPtr<OZFishNode> hold = fish;
    _context.fishController->catchFish(fish);
    const engine::Vec2 position = fish->getPosition();
    if (fish->kind == kTreasureTortoise && _context.daojuController) {
        _context.daojuController->catchGoldTortoise(position);
    }

    DataEnvironment* data = DataEnvironment::sharedData();
    // Read before experience is added, to detect a rise. A fish caught at level 39 still pays
    // experience, and if that lifts the player to 40 the award is paid; the next fish pays gold
    // only.
    const int level = data->getCurLevel();
    int award = 0;
    if (withExperience && level < kExperienceLevelLimit) {
        data->setCurExp(DataEnvironment::saturatingAdd(data->getCurExp(), fish->getFishExp()));
        if (data->getCurLevel() > level && _context.levelUp) award = _context.levelUp();
        if (_context.experienceChanged) _context.experienceChanged();
    }

    // The level-up award is folded into this fish's prize but not into the reported coin. With 50
    // gold and an award of 200 the prize is 250, while the callers add 50 to their report.
    OZMoneyController* money = _context.moneyController;
    OZPrizeView* prize =
        money->addGold(position, DataEnvironment::saturatingAdd(fish->getFishGold(), award));
    engine::Sprite* coin = money->addCoin(position);
    if (_context.layer) {
        _context.layer->addChild(prize, kPrizeZOrder);
        _context.layer->addChild(coin);
    }
}
