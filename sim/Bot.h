#pragma once
// The simulated players. A bot looks at the sea through PlayTable and acts
// through PlayInput, which takes the paths a player's touches and controls
// take (a tap where the fish is, the cannon buttons, an item dropped on a
// point), so every shot costs, posts and scores exactly as in play.

#include <memory>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "engine/Types.h"

/// A fish a bot may aim at: where it is and what it is.
struct SeenFish {
    AllFishType kind = 0;
    engine::Vec2 position;
};

/// What a bot may read of the running play scene.
class PlayTable {
  public:
    virtual ~PlayTable() = default;
    virtual std::vector<SeenFish> fishOnScreen() const = 0;
    virtual int gold() const = 0;
    virtual int level() const = 0;
    /// The cannon in hand (kGunLaser once the energy dial is full).
    virtual GunType gun() const = 0;
    virtual int fishery() const = 0;
    virtual int itemCount(MagicType type) const = 0;
    /// Gold one shot of `gun` costs in this fishery (the game's charge).
    virtual int shotCost(GunType gun) const = 0;
    virtual bool gunUnlocked(GunType gun) const = 0;
};

/// What a bot may do: the player's inputs.
class PlayInput {
  public:
    virtual ~PlayInput() = default;
    /// A tap at a design point: aims and fires the cannon in hand.
    virtual void tapAt(const engine::Vec2& point) = 0;
    /// Presses a cannon button once, toward `gun` (a switch takes the
    /// cannon's slide, so it shows in a later call).
    virtual void switchTo(GunType gun) = 0;
    /// Drags an item to `point` and lets go; true when it was used.
    virtual bool useItem(MagicType type, const engine::Vec2& point) = 0;
};

class Bot {
  public:
    virtual ~Bot() = default;
    /// Called at every shot opportunity (4 a second, the pace of a held
    /// fire key), only while the screen takes play input.
    virtual void act(const PlayTable& table, PlayInput& input) = 0;
};

/// The strongest cannon a new player holds (cannons 1 and 5 open at level 1).
inline constexpr GunType kDefaultFixedCannon = 5;

/// The bot names understood by makeBot, in report order.
const std::vector<std::string>& botNames();
/// "fixed" (keeps cannon `cannon`), "cheapest", "greedy" or "items"; null
/// for another name.
std::unique_ptr<Bot> makeBot(const std::string& name, GunType cannon = kDefaultFixedCannon);
