#pragma once
// The catching rules of the play scene: which fish a bullet, a net, the
// laser beam or a magic item catches, what each catch pays, and the events
// that report it ("OZEVENT_CATCH_FISH" once per resolved net,
// "OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER" per laser check and magic item).
//
// It keeps no state between calls; it works on the controllers it is given
// (not owned; they must outlive it) and asks its owner for the level-up
// reaction. The play scene calls the three detections from its update and
// the two magic catches from its item delegate. Main thread only.

#include <functional>
#include <string>

#include "app/GameTypes.h"
#include "engine/Types.h"

namespace engine {
class Node;
}  // namespace engine

class OZDaojuController;
class OZFishController;
class OZFishNode;
class OZGunController;
class OZMoneyController;
class OZNetController;
class OZNetNode;

class OZCatchResolver {
  public:
    static constexpr int kPrizeZOrder = 120;
    /// Experience is only paid below this level.
    static constexpr int kExperienceLevelLimit = 40;
    /// The kind that gives a magic item and that items never catch.
    static constexpr AllFishType kTreasureTortoise = 18;

    struct Context {
        /// Receives prize numbers (z-order 120) and coins.
        engine::Node* layer = nullptr;
        OZFishController* fishController = nullptr;
        OZNetController* netController = nullptr;
        OZGunController* gunController = nullptr;
        OZMoneyController* moneyController = nullptr;
        OZDaojuController* daojuController = nullptr;
        /// The level-up reaction; answers the award gold paid with the catch.
        std::function<int()> levelUp;
        /// Experience changed (the level view redraws).
        std::function<void()> experienceChanged;
    };

    explicit OZCatchResolver(Context context);

    /// Marks every bullet over an uncaught on-screen fish as hit.
    void collisionDetectionByBullet();
    /// Opens nets for hit bullets and resolves every open net once, with
    /// the rate of the cannon in the store, or, while it holds no normal
    /// cannon (a swap, the laser), of the cannon that fired the net.
    void collisionDetectionByNet();
    /// While the beam is out: catches every fish it crosses (no experience).
    void collisionDetectionByLaser();
    /// The magic net at `point`: every net on screen catches every fish it
    /// touches, without chance (never the treasure tortoise).
    void catchFishByNet(const engine::Vec2& point);
    /// Lightning (1) catches every fish centred in `rect`; ice (3) freezes
    /// every fish and catches one in ten of those in `rect`.
    void catchFishByMagic(const engine::Rect& rect, MagicType type);
    /// Pays one caught fish (experience only when asked and below level 40).
    void catchFish(OZFishNode* fish, bool withExperience);

    /// The box from `point` with `size` overlaps the window.
    static bool fishIsInScreen(const engine::Vec2& point, const engine::Size& size);
    static bool isNormalCannon(GunType gun);
    /// The report text of caught kinds: "3,3,7", or "-1" when empty.
    static std::string reportText(const std::string& kinds);

  private:
    /// Caught kinds and their base gold, gathered over one call.
    struct Report {
        std::string kinds;
        int coin = 0;
        void add(AllFishType kind, int gold);
    };
    /// The cannon whose catch rate decides the fish under `net`.
    GunType rateCannonFor(const OZNetNode* net) const;
    void postCatch(const char* event, const Report& report, const char* key, int value) const;

    Context _context;
};
