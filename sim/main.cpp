// coral-sim: bots play the real game headless, many runs at once, and a
// report of gold, experience and levels over time is written.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Report.h"
#include "SimOptions.h"
#include "Sweep.h"
#include "engine/EngineServices.h"

#ifndef CORAL_RESOURCE_DIR
#define CORAL_RESOURCE_DIR ""
#endif

namespace fs = std::filesystem;

namespace {

std::string defaultResources() {
    std::error_code ec;
    if (fs::is_directory(CORAL_RESOURCE_DIR, ec)) return CORAL_RESOURCE_DIR;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / "Resources").string();
}

}  // namespace

int main(int argc, char** argv) {
    // The framework's services for the whole run, stopped in reverse order.
    engine::EngineServices::Scope services;
    std::string error;
    std::optional<SimOptions> options =
        parseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "coral-sim: %s\n%s", error.c_str(), kSimUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(kSimUsage, stdout);
        return 0;
    }
    if (options->resources.empty()) options->resources = defaultResources();
    if (!options->reportOnly) {
        const std::vector<RunPlan> runs =
            shardOf(planSweep(*options), options->shard, options->shards);
        if (const int failed = playSweep(runs, *options); failed > 0) {
            std::fprintf(stderr, "coral-sim: %d of %zu runs failed\n", failed, runs.size());
            return 1;
        }
        // A shard leaves the report to the run that joins all shards.
        if (options->shards > 1) return 0;
    }
    if (!writeReport(options->out, options->levels, error)) {
        std::fprintf(stderr, "coral-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("coral-sim: report in %s/index.html\n", options->out.c_str());
    return 0;
}
