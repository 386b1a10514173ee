#pragma once
// The runs of a sweep (every fishery × bot × seed asked for), the share of
// them one shard plays, and playing them in parallel: each run in a child
// process of its own (the game is one per process), at most `jobs` at a
// time, each writing OUT/runs/<name>.csv. A progress line goes to the
// terminal.

#include <string>
#include <vector>

#include "RunRecord.h"
#include "SimOptions.h"

/// Fishery, then bot, then seed, as the options list them.
std::vector<RunPlan> planSweep(const SimOptions& options);
/// The runs of shard `shard` (1..shards): every shards-th from shard − 1.
std::vector<RunPlan> shardOf(const std::vector<RunPlan>& runs, int shard, int shards);

/// Plays the runs; returns how many failed (logged on stderr).
int playSweep(const std::vector<RunPlan>& runs, const SimOptions& options);
/// The file a run writes.
std::string runPath(const std::string& out, const RunPlan& plan);
