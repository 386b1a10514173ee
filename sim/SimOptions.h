#pragma once
// The command line of coral-sim.

#include <optional>
#include <string>
#include <vector>

struct SimOptions {
    std::vector<int> fisheries{1};
    std::vector<std::string> bots{"fixed"};
    std::vector<long> seeds{1};
    int gold = 300;
    int level = 1;
    int cannon = 5;
    double hours = 2.0;
    double step = 0.05;
    int jobs = 1;
    /// This process runs the runs whose index modulo `shards` is shard - 1.
    int shard = 1;
    int shards = 1;
    std::string out = "sim-out";
    std::string resources;
    /// Levels whose reaching time the summary reports.
    std::vector<int> levels{5, 10, 15, 20, 25};
    /// Only build the summary, charts and page from the run files in `out`.
    bool reportOnly = false;
    bool help = false;
};

extern const char* const kSimUsage;

/// nullopt with `error` for an unknown option or a bad value.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error);
