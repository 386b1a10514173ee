#pragma once
// The catching rules of the play scene: which fish a bullet, a net, the
// laser beam or a magic item catches, what each catch pays, and the events
// that report it: "OZEVENT_CATCH_FISH" once per resolved net, and
// "OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER" once per laser shot (when its
// beam ends) and once per magic item (after its last strike, net or block),
// each with every fish the shot or item caught and their gold.
//
// The only state it keeps is those reports while their shot or item is
// under way; finishAll() posts them when the play scene goes. It works on
// the controllers it is given (not owned; they must outlive it), hears the
// end of each beam from the gun controller, and asks its owner for the
// level-up reaction. The play scene calls the three detections from its
// update and the magic catches from its item delegate. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/OZUtils.h"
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
    ~OZCatchResolver();
    OZCatchResolver(const OZCatchResolver&) = delete;
    OZCatchResolver& operator=(const OZCatchResolver&) = delete;

    /// Marks every bullet over an uncaught on-screen fish as hit.
    void collisionDetectionByBullet();
    /// Opens nets for hit bullets and resolves every open net once, with
    /// the rate of the cannon in the store, or, while it holds no normal
    /// cannon (a swap, the laser), of the cannon that fired the net.
    void collisionDetectionByNet();
    /// While the beam is out: catches every fish it crosses (no experience),
    /// adding them to the shot's report.
    void collisionDetectionByLaser();
    /// A laser shot starts (its charge); its report is posted when the beam
    /// ends. A beam checked without this opens the report itself.
    void beginLaserShot();
    /// Posts the report of the laser shot under way, if any.
    void endLaserShot();

    /// The magic net at `point`: every net on screen catches every fish it
    /// touches, without chance (never the treasure tortoise).
    /// Lightning (1) catches every fish centred in `rect`; ice (3) freezes
    /// every fish and catches one in ten of those in `rect`.
    /// `item` names the magic item the step belongs to: its catches gather
    /// until finishMagicItem(item). Item 0 is a step of its own, reported at
    /// once.
    void catchFishByNet(const engine::Vec2& point, int item = 0);
    void catchFishByMagic(const engine::Rect& rect, MagicType type, int item = 0);
    /// A magic item starts: it reports once, even if it ends before its
    /// first catch (the play scene goes).
    void openMagicItem(int item, MagicType type);
    /// Posts the report of one magic item (nothing for an item never opened).
    void finishMagicItem(int item);
    /// Posts every report still under way (the play scene is going).
    void finishAll();
    /// Pays one caught fish (experience only when asked and below level 40).
    void catchFish(OZFishNode* fish, bool withExperience);

    /// The box from `point` with `size` overlaps the window.
    static bool fishIsInScreen(const engine::Vec2& point, const engine::Size& size);
    static bool isNormalCannon(GunType gun);
    /// The report text of caught kinds: "3,3,7", or "-1" when empty.
    static std::string reportText(const std::string& kinds);

  private:
    /// Caught kinds and their base gold, gathered over one net, shot or item.
    struct Report {
        std::string kinds;
        int coin = 0;
        void add(AllFishType kind, int gold);
    };
    /// The cannon whose catch rate decides the fish under `net`.
    GunType rateCannonFor(const OZNetNode* net) const;
    void postCatch(const char* event, const Report& report, const char* key, int value) const;
    /// The report a magic step adds to: its item's, or `single` for item 0.
    Report& itemReport(int item, MagicType type, Report& single);
    /// Posts a step's own report when it belongs to no item.
    void postIfSingle(int item, MagicType type, const Report& single) const;

    struct ItemReport {
        MagicType type = 0;
        Report report;
    };

    Context _context;
    /// The fishes' collision shapes during a bullet pass (kept to reuse the room).
    std::vector<std::optional<OZUtils::CollisionShape>> _fishShapes;
    bool _laserShotOpen = false;
    Report _laserShot;
    /// Magic items under way, by item number (so in the order they began).
    std::map<int, ItemReport> _items;
};
