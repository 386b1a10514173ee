#pragma once
// One simulated run: the real game launched headless in this process (the
// program's launch steps, the task system, the saved-data store in a
// folder of its own), the play scene of the run's fishery opened through
// the scene manager, and a bot playing it on a fixed frame step and a fixed
// clock for the run's game hours.
//
// The game keeps its state in process-wide singletons, so a process runs
// one game: the sweep starts a process per run.

#include <functional>
#include <optional>
#include <string>

#include "RunRecord.h"

struct RunPlace {
    /// Built pictures, sounds and data files.
    std::string resources;
    /// An empty folder for the run's saved data.
    std::string dataDir;
};

/// Plays the run; nullopt (with `error`) when the play scene did not start.
/// `minuteDone` hears each sample as it is taken.
std::optional<RunRecord> playRun(const RunPlan& plan, const RunPlace& place, std::string& error,
                                 const std::function<void(const RunSample&)>& minuteDone = {});
