#include "Bot.h"

#include <cmath>
#include <limits>

#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"

namespace {

float distance(const engine::Vec2& a, const engine::Vec2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The cannon sits at the middle of the bottom edge.
const SeenFish* nearestToCannon(const std::vector<SeenFish>& fish) {
    const engine::Vec2 cannon(480.0f, 0.0f);
    const SeenFish* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const SeenFish& f : fish) {
        const float d = distance(f.position, cannon);
        if (d < bestDistance) {
            bestDistance = d;
            best = &f;
        }
    }
    return best;
}

// The fish with the most other fish within `radius` of it.
const SeenFish* densest(const std::vector<SeenFish>& fish, float radius) {
    const SeenFish* best = nullptr;
    int bestCount = -1;
    for (const SeenFish& f : fish) {
        int count = 0;
        for (const SeenFish& g : fish) count += distance(f.position, g.position) <= radius;
        if (count > bestCount) {
            bestCount = count;
            best = &f;
        }
    }
    return best;
}

// Fires only what it can pay for: a tap without the gold opens the store.
void fireAt(const SeenFish* target, const PlayTable& table, PlayInput& input) {
    if (!target) return;
    const GunType gun = table.gun();
    if (gun != kGunLaser && table.gold() < table.shotCost(gun)) return;
    input.tapAt(target->position);
}

// Takes one cannon (or the nearest below it that is open) and keeps it,
// shooting the nearest fish.
class FixedCannonBot : public Bot {
  public:
    explicit FixedCannonBot(GunType cannon) : _cannon(cannon) {}
    void act(const PlayTable& table, PlayInput& input) override {
        GunType wanted = _cannon;
        while (wanted > kFirstGun && !table.gunUnlocked(wanted)) --wanted;
        // Nothing fires while the cannons slide; the shot waits for the next call.
        if (table.gun() != kGunLaser && table.gun() != wanted) {
            input.switchTo(wanted);
            return;
        }
        fireAt(nearestToCannon(table.fishOnScreen()), table, input);
    }

  private:
    GunType _cannon;
};

// The first cannon (the cheapest shot), at the nearest fish.
class CheapestCannonBot : public Bot {
  public:
    void act(const PlayTable& table, PlayInput& input) override {
        if (table.gun() != kGunLaser && table.gun() != kFirstGun) {
            input.switchTo(kFirstGun);
            return;
        }
        fireAt(nearestToCannon(table.fishOnScreen()), table, input);
    }
};

// The cannon and fish with the best expected gold per gold spent: catch
// rate of one net × the fish's gold, over the shot's cost, using the
// game's own tables.
class GreedyBot : public Bot {
  public:
    void act(const PlayTable& table, PlayInput& input) override {
        const std::vector<SeenFish> fish = table.fishOnScreen();
        if (fish.empty()) return;
        if (table.gun() == kGunLaser) {
            fireAt(densest(fish, 120.0f), table, input);
            return;
        }
        const float wealth = BalanceTables::ratePercent(table.gold());
        double bestValue = -1.0;
        GunType bestGun = table.gun();
        const SeenFish* bestFish = nullptr;
        for (GunType gun = kFirstGun; gun <= kLastGun; ++gun) {
            if (!table.gunUnlocked(gun) || table.shotCost(gun) > table.gold()) continue;
            const double cost = std::max(1, table.shotCost(gun));
            for (const SeenFish& f : fish) {
                const double value = BalanceTables::getBaseRate(gun, f.kind) * wealth *
                                     BalanceTables::getGoldByFishType(f.kind) *
                                     BalanceTables::getRateOfFishery(table.fishery()) / cost;
                if (value > bestValue) {
                    bestValue = value;
                    bestGun = gun;
                    bestFish = &f;
                }
            }
        }
        if (!bestFish) return;
        if (bestGun != table.gun()) {
            input.switchTo(bestGun);
            return;
        }
        fireAt(bestFish, table, input);
    }
};

// The cheapest cannon, every item as soon as one is held (dropped where
// the fish are thickest) and the laser as soon as it comes in.
class ItemsBot : public Bot {
  public:
    void act(const PlayTable& table, PlayInput& input) override {
        const std::vector<SeenFish> fish = table.fishOnScreen();
        if (fish.empty()) return;
        const SeenFish* crowd = densest(fish, 150.0f);
        for (MagicType type = kMagicLightning; type <= kMagicIce; ++type) {
            if (table.itemCount(type) > 0 && input.useItem(type, crowd->position)) return;
        }
        if (table.gun() == kGunLaser) {
            fireAt(crowd, table, input);
            return;
        }
        if (table.gun() != kFirstGun) {
            input.switchTo(kFirstGun);
            return;
        }
        fireAt(nearestToCannon(fish), table, input);
    }
};

}  // namespace

const std::vector<std::string>& botNames() {
    static const std::vector<std::string> names{"fixed", "cheapest", "greedy", "items"};
    return names;
}

std::unique_ptr<Bot> makeBot(const std::string& name, GunType cannon) {
    if (name == "fixed") return std::make_unique<FixedCannonBot>(cannon);
    if (name == "cheapest") return std::make_unique<CheapestCannonBot>();
    if (name == "greedy") return std::make_unique<GreedyBot>();
    if (name == "items") return std::make_unique<ItemsBot>();
    return nullptr;
}
