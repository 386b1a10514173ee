#pragma once
// What one simulated run is and what it measured: the run's settings and
// one sample per game minute, and their CSV form (one file per run).

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/GameTypes.h"

struct RunPlan {
    int fishery = 1;
    std::string bot = "fixed";
    long seed = 1;
    /// Starting gold and level of the player.
    int gold = 300;
    int level = 1;
    /// The fixed-cannon bot's cannon.
    GunType cannon = 5;
    double hours = 2.0;
    /// Length of one frame, in seconds of game time. The game updates its
    /// play (hit detection, spawning) every 0.05 s whatever the frame rate.
    double step = 0.05;
    /// Runs/<name>.csv: fishery, bot and seed.
    std::string name() const;
};

/// Totals since the start of the run, at one moment.
struct RunSample {
    int minute = 0;
    int gold = 0;
    int experience = 0;
    int level = 1;
    long shots = 0;
    long goldSpent = 0;
    /// Catches by fish kind (index = kind; 0 unused).
    std::array<long, kLastFishType + 1> catches{};
    /// The part of `catches` made by the laser (which gives no experience).
    std::array<long, kLastFishType + 1> laserCatches{};
    /// Gold of the catch reports (table gold of the fish and level awards,
    /// before the fishery's multiplier).
    long catchCoin = 0;
    long tasksCompleted = 0;
    long taskGold = 0;
    long laserShots = 0;
    std::array<long, kMagicIce + 1> itemsUsed{};
    long dialogsClosed = 0;

    long totalCatches() const;
};

struct RunRecord {
    RunPlan plan;
    std::vector<RunSample> samples;
    /// Game seconds at which gold first fell below the cheapest shot; none
    /// when it never did.
    std::optional<double> ruinedAt;
};

void writeRunCsv(std::ostream& out, const RunRecord& record);
/// Reads what writeRunCsv wrote; nullopt (with `error`) for anything else.
std::optional<RunRecord> readRunCsv(std::istream& in, std::string& error);
