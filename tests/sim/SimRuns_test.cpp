// The simulator's numbers against the game's own tables, run through the
// real coral-sim program on short runs: cost per shot, catch gold,
// experience and levels, same seed same file, and shards that join to the
// unsharded sweep.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunRecord.h"
#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Runs coral-sim with `args` and the test's resources; the exit status.
int runSim(const std::string& args) {
    const std::string command = std::string(CORAL_SIM_PATH) + " --resources " +
                                coral::test::resourceDir() + " " + args + " 2>&1";
    // The command goes through the shell, so args may hold several options, and 2>&1 puts the
    // program's errors in the same stream as its output. Callers compare the result with 0.
    return std::system(command.c_str());
}

// Binary mode keeps the bytes as stored, for exact file comparison. A file that cannot be opened
// gives an empty string, so two missing files would compare equal unless the caller checks for
// that.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

RunRecord readRun(const fs::path& path) {
    std::ifstream in(path);
    std::string error;
    std::optional<RunRecord> run = readRunCsv(in, error);
    // ASSERT_TRUE needs a void function, so a bad file is noted here and a default record
    // returned. Callers therefore check that samples is not empty before using back().
    EXPECT_TRUE(run) << path << ": " << error;
    return run ? *run : RunRecord{};
}

// One run of `bot` for `minutes` game minutes; its record.
RunRecord playOne(const std::string& name, const std::string& options) {
    // The options must describe a single run: one bot, one fishery and one seed. A sweep would
    // leave several files in runs and fail the count below.
    const std::string out = coral::test::makeScratchDir(name);
    EXPECT_EQ(runSim("--out " + out + " " + options), 0);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(out) / "runs")) {
        files.push_back(entry.path());
    }
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? RunRecord{} : readRun(files.front());
}

TEST(SimRuns, AFixedCannonCostsItsCannonTimesTheFisheryRatePerShot) {
    struct Case {
        int fishery;
        int cannon;
    };
    // The fishery alone names the scratch directory in this loop, so the cases each use a
    // different one.
    for (const Case c : {Case{1, 5}, Case{2, 1}, Case{4, 5}}) {
        SCOPED_TRACE("fishery " + std::to_string(c.fishery) + " cannon " +
                     std::to_string(c.cannon));
        const RunRecord run =
            playOne("sim-cost-" + std::to_string(c.fishery),
                    "--bot fixed --hours 0.05 --gold 1000000 --fishery " +
                        std::to_string(c.fishery) + " --cannon " + std::to_string(c.cannon));
        ASSERT_FALSE(run.samples.empty());
        // One shot costs the cannon number times the fishery's rate, cut to a whole number. With a
        // rate of 2, cannon 5 would cost 10 a shot, and 150 shots would have to show 1500 gold
        // spent.
        const long cost = static_cast<long>(c.cannon * BalanceTables::getRateOfFishery(c.fishery));
        // Without a minimum of shots the equality below would also hold for a bot that stood idle,
        // as 0 equals 0 times the cost.
        EXPECT_GT(run.samples.back().shots, 100);
        for (const RunSample& s : run.samples) {
            // Shots and gold spent are running totals from the start of the run, so the equation
            // has to hold at each sample, not just at the end.
            EXPECT_EQ(s.goldSpent, s.shots * cost) << "minute " << s.minute;
        }
    }
}

TEST(SimRuns, CatchesPayTheGoldOfTheFishTable) {
    // Level 30 is far from the next level, so no level award joins the catches.
    const RunRecord run = playOne("sim-catch-gold",
                                  "--bot fixed --hours 0.05 --gold 1000000 "
                                  "--level 30 --cannon 1");
    ASSERT_FALSE(run.samples.empty());
    for (const RunSample& s : run.samples) {
        long tableGold = 0;
        for (AllFishType kind = kFirstFishType; kind <= kLastFishType; ++kind) {
            // Catches are counted per fish type since the start, so the sum is compared with the
            // running catchCoin and not with one minute's income.
            tableGold += s.catches[kind] * BalanceTables::getGoldByFishType(kind);
        }
        EXPECT_EQ(s.catchCoin, tableGold) << "minute " << s.minute;
        // Confirms the assumption above: a level gained during the run could bring award gold into
        // the balance checked below.
        EXPECT_EQ(s.level, 30);
    }
    const RunSample& last = run.samples.back();
    EXPECT_GT(last.totalCatches(), 20);
    // The balance is what was paid in, less what was spent; prizes of the
    // last moments may still be on their way.
    const long paidIn = 1000000 - last.goldSpent + last.catchCoin + last.taskGold;
    // Needs at least two samples. The catch gold of the last interval is the most the balance may
    // lag behind: if catchCoin rose from 700 to 900, gold may be up to 200 below paidIn.
    const RunSample& before = run.samples[run.samples.size() - 2];
    EXPECT_LE(last.gold, paidIn);
    EXPECT_GE(last.gold, paidIn - (last.catchCoin - before.catchCoin));
}

TEST(SimRuns, ALevelIsReachedAtItsExperienceThreshold) {
    const RunRecord run = playOne("sim-levels", "--bot fixed --hours 0.1 --gold 1000000");
    ASSERT_FALSE(run.samples.empty());
    int levelsChecked = 0;
    for (const RunSample& s : run.samples) {
        // The laser's catches give no experience.
        long earned = 0;
        for (AllFishType kind = kFirstFishType; kind <= kLastFishType; ++kind) {
            earned +=
                (s.catches[kind] - s.laserCatches[kind]) * BalanceTables::getExpByFishType(kind);
        }
        // The experience field restarts at each level, so the thresholds of the levels already
        // passed are added back. At level 3 that is the field plus the thresholds of levels 1 and
        // 2.
        long held = s.experience;
        for (int level = 1; level < s.level; ++level) held += BalanceTables::getExpByLevel(level);
        EXPECT_EQ(held, earned) << "minute " << s.minute;
        // Strictly less: experience equal to the threshold must already have moved the player up a
        // level.
        EXPECT_LT(s.experience, BalanceTables::getExpByLevel(s.level)) << "minute " << s.minute;
        levelsChecked = s.level;
    }
    // These two checks keep the loop from passing on a run that exercised neither a level change
    // nor the exclusion of laser catches.
    EXPECT_GE(levelsChecked, 2) << "the run never left level 1";
    EXPECT_GT(run.samples.back().laserShots, 0) << "no laser shot to leave out";
}

TEST(SimRuns, TheSameSeedGivesTheSameFileAndAnotherSeedAnother) {
    const std::string a = coral::test::makeScratchDir("sim-seed-a");
    const std::string b = coral::test::makeScratchDir("sim-seed-b");
    // Two bots and two seeds make four runs, spread over two jobs, so the comparison also covers
    // runs made side by side.
    const std::string options = " --bot greedy,items --seeds 3-4 --hours 0.05 --jobs 2";
    ASSERT_EQ(runSim("--out " + a + options), 0);
    ASSERT_EQ(runSim("--out " + b + options), 0);
    for (const char* name : {"fishery1-greedy-seed3.csv", "fishery1-items-seed4.csv"}) {
        const std::string first = readFile(fs::path(a) / "runs" / name);
        // Must come before the comparison, because readFile gives an empty string for a missing
        // file on either side.
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_EQ(first, readFile(fs::path(b) / "runs" / name)) << name;
    }
    const RunRecord seed3 = readRun(fs::path(a) / "runs" / "fishery1-greedy-seed3.csv");
    const RunRecord seed4 = readRun(fs::path(a) / "runs" / "fishery1-greedy-seed4.csv");
    ASSERT_FALSE(seed3.samples.empty());
    ASSERT_FALSE(seed4.samples.empty());
    // Compares the catches and not the bytes: the run file also records its seed, so two files
    // would differ even if the play were identical.
    EXPECT_NE(seed3.samples.back().catches, seed4.samples.back().catches);
}

TEST(SimRuns, TwoShardsTogetherEqualTheUnshardedSweep) {
    const std::string whole = coral::test::makeScratchDir("sim-whole");
    const std::string split = coral::test::makeScratchDir("sim-split");
    const std::string sweep = " --bot fixed,cheapest --fishery 1,3 --seeds 1-2 --hours 0.03";
    ASSERT_EQ(runSim("--out " + whole + sweep + " --jobs 4"), 0);
    // Both shards write into the same directory, so their run files together form the full sweep.
    // The job counts differ from the unsharded run on purpose of the check: they must not affect
    // the files.
    ASSERT_EQ(runSim("--out " + split + sweep + " --shard 1/2"), 0);
    ASSERT_EQ(runSim("--out " + split + sweep + " --shard 2/2 --jobs 2"), 0);
    // Has to be checked before the report-only call, which writes the summary from the run files
    // the shards left.
    EXPECT_FALSE(fs::exists(fs::path(split) / "summary.csv")) << "a shard wrote the report";
    ASSERT_EQ(runSim("--out " + split + " --report-only"), 0);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(whole) / "runs")) {
        names.push_back(entry.path().filename().string());
    }
    // Two bots, two fisheries and two seeds give 2 x 2 x 2 = 8 runs.
    EXPECT_EQ(names.size(), 8u);
    for (const std::string& name : names) {
        EXPECT_EQ(readFile(fs::path(whole) / "runs" / name),
                  readFile(fs::path(split) / "runs" / name))
            << name;
    }
    const std::string summary = readFile(fs::path(whole) / "summary.csv");
    // Seeds 1 and 2 give two runs for this bot and fishery, and both count towards the metric.
    EXPECT_NE(summary.find("3,cheapest,gold_per_hour,2,2,"), std::string::npos) << summary;
    EXPECT_EQ(summary, readFile(fs::path(split) / "summary.csv"));
    for (const char* file :
         {"index.html", "charts/gold-fishery1.png", "charts/level-fishery3.png"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(split) / file)) << file;
    }
}

}  // namespace
