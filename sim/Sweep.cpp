/*
 * Expands the options into a list of runs, picks one shard's part of it and plays that part in
 * forked child processes. The parent starts children up to the job limit, waits for one to end,
 * counts its result and fills the free slot. Parent and child share no results in memory: a run's
 * data goes into its CSV file, and only the exit status tells the parent whether it worked.
 */
#include "Sweep.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "GameRun.h"

namespace fs = std::filesystem;

namespace {

// In the child: plays one run into its file (written whole, then renamed,
// so a file in runs/ is always complete). Returns the exit status.
int playOne(const RunPlan& plan, const SimOptions& options, bool showMinutes) {
    // mkdtemp replaces the X's in place, so this must be a writable array. Each run gets a folder
    // of its own, which keeps parallel runs from sharing data files.
    char pattern[] = "/tmp/coral-sim-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "coral-sim: cannot make a data folder for %s\n", plan.name().c_str());
        return 1;
    }
    const RunPlace place{options.resources, std::string(pattern) + "/"};
    std::string error;
    // Adding 0.5 rounds to the nearest minute: 0.33 hours is 19.8 minutes and shows as 20.
    const int minutes = static_cast<int>(plan.hours * 60.0 + 0.5);
    const std::optional<RunRecord> record =
        playRun(plan, place, error, [&](const RunSample& sample) {
            if (showMinutes) {
                std::fprintf(stderr, "\rcoral-sim: %s minute %d/%d ", plan.name().c_str(),
                             sample.minute, minutes);
            }
        });
    std::error_code ignored;
    // Comes before the check of the record, so the folder is removed after a failed run too.
    fs::remove_all(pattern, ignored);
    if (!record) {
        std::fprintf(stderr, "coral-sim: %s: %s\n", plan.name().c_str(), error.c_str());
        return 1;
    }
    const std::string path = runPath(options.out, plan);
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial);
        writeRunCsv(out, *record);
        // Flushing here brings out write errors, such as a full disk, before the rename gives the
        // file its final name.
        if (!out.flush()) {
            std::fprintf(stderr, "coral-sim: cannot write %s\n", partial.c_str());
            return 1;
        }
    }
    fs::rename(partial, path, ignored);
    return ignored ? 1 : 0;
}

// Assumes the remaining runs finish at the average pace so far: 3 of 12 done in 60 s leaves 9 × 20
// = 180 s. Before the first run ends there is no pace, so it shows 0.
void showProgress(size_t done, size_t running, size_t total, double seconds) {
    const double eta =
        done > 0 ? seconds / static_cast<double>(done) * static_cast<double>(total - done) : 0.0;
    std::fprintf(stderr, "\rcoral-sim: %zu/%zu runs done, %zu running, %.0f s, about %.0f s left ",
                 done, total, running, seconds, eta);
}

}  // namespace

// The order depends on the options alone, so shards started separately with the same lists agree
// on each run's index.
std::vector<RunPlan> planSweep(const SimOptions& options) {
    std::vector<RunPlan> runs;
    for (int fishery : options.fisheries) {
        for (const std::string& bot : options.bots) {
            for (long seed : options.seeds) {
                RunPlan plan;
                plan.fishery = fishery;
                plan.bot = bot;
                plan.seed = seed;
                plan.gold = options.gold;
                plan.level = options.level;
                plan.cannon = options.cannon;
                plan.hours = options.hours;
                plan.step = options.step;
                runs.push_back(plan);
            }
        }
    }
    return runs;
}

// Needs shard and shards to be at least 1. With 8 runs, shard 2 of 3 takes indexes 1, 4 and 7. A
// shard number beyond the number of runs gets an empty list.
std::vector<RunPlan> shardOf(const std::vector<RunPlan>& runs, int shard, int shards) {
    std::vector<RunPlan> mine;
    for (size_t i = static_cast<size_t>(shard - 1); i < runs.size();
         i += static_cast<size_t>(shards)) {
        mine.push_back(runs[i]);
    }
    return mine;
}

std::string runPath(const std::string& out, const RunPlan& plan) {
    return (fs::path(out) / "runs" / (plan.name() + ".csv")).string();
}

int playSweep(const std::vector<RunPlan>& runs, const SimOptions& options) {
    std::error_code ec;
    fs::create_directories(fs::path(options.out) / "runs", ec);
    const bool terminal = isatty(STDERR_FILENO);
    const bool showMinutes = terminal && runs.size() == 1;
    const auto start = std::chrono::steady_clock::now();
    // Points into runs, which must stay unchanged until the last child is collected.
    std::map<pid_t, const RunPlan*> running;
    size_t next = 0;
    size_t done = 0;
    int failed = 0;
    // Empties the stdio buffers before forking, so no child inherits pending output that it could
    // write a second time.
    std::fflush(nullptr);
    while (done < runs.size()) {
        while (next < runs.size() && running.size() < static_cast<size_t>(options.jobs)) {
            const pid_t child = fork();
            // _exit ends the child without running the exit handlers and static destructors it
            // inherited from the parent.
            if (child == 0) _exit(playOne(runs[next], options, showMinutes));
            if (child < 0) {
                std::perror("coral-sim: fork");
                // With no child left to wait for, the runs not yet started count as failed: 10
                // runs, 4 started and 1 failed gives 1 + 6 = 7. If children are still running, the
                // loop waits for one and then tries to fork again.
                if (running.empty()) return failed + static_cast<int>(runs.size() - next);
                break;
            }
            running[child] = &runs[next++];
        }
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0) break;
        auto it = running.find(ended);
        if (it == running.end()) continue;
        // A child killed by a signal, as in a crash, has no exit status and counts as failed as
        // well.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++failed;
            std::fprintf(stderr, "\ncoral-sim: run %s failed\n", it->second->name().c_str());
        }
        running.erase(it);
        ++done;
        if (terminal && !showMinutes) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            showProgress(done, running.size(), runs.size(), seconds);
        }
    }
    if (terminal) std::fputc('\n', stderr);
    return failed;
}
