// Mean, spread and percentiles of the summary, and the run file's round trip.

#include "Summary.h"

#include <gtest/gtest.h>

#include <sstream>

#include "RunRecord.h"

namespace {

TEST(Summary, SpreadOfValuesInAnyOrder) {
    struct Case {
        std::vector<double> values;
        double mean, p10, p50, p90;
    };
    // Percentiles interpolate between sorted values at position p x (n - 1). For 0 and 10, p10
    // lies at 0.1 and gives 1; for the eleven values it lies at 1 and gives 2. No values give
    // zeros, not a division by zero.
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{7}, 7, 7, 7, 7},
        {{10, 0}, 5, 1, 5, 9},
        {{5, 1, 4, 2, 3, 6, 8, 7, 10, 9, 11}, 6, 2, 6, 10},
    };
    for (const Case& c : cases) {
        const Spread s = spreadOf(c.values);
        EXPECT_EQ(s.count, static_cast<int>(c.values.size()));
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        EXPECT_DOUBLE_EQ(s.p10, c.p10);
        EXPECT_DOUBLE_EQ(s.p50, c.p50);
        EXPECT_DOUBLE_EQ(s.p90, c.p90);
    }
    // The mean is 5 and the squared deviations sum to 32. Dividing by n - 1 = 7 gives 2.138, where
    // dividing by n would give 2.
    EXPECT_NEAR(spreadOf({2, 4, 4, 4, 5, 5, 7, 9}).sd, 2.138, 0.001);
}

RunRecord twoMinutes(long seed, int levelAtEnd, std::optional<double> ruin) {
    RunRecord run;
    run.plan.seed = seed;
    run.plan.hours = 1.0 / 30.0;
    run.ruinedAt = ruin;
    RunSample start;
    start.gold = 300;
    RunSample end = start;
    end.minute = 2;
    // The gain depends on the seed, 10 for seed 1 and 20 for seed 2, so the runs have different
    // rates to average.
    end.gold = 300 + 10 * static_cast<int>(seed);
    end.level = levelAtEnd;
    end.catches[3] = 4;
    end.itemsUsed[kMagicNet] = 1;
    run.samples = {start, end};
    return run;
}

TEST(Summary, LevelTimesCountOnlyRunsThatGotThereAndRuinIsAShare) {
    const std::vector<RunRecord> runs{twoMinutes(1, 2, std::nullopt), twoMinutes(2, 1, 30.0)};
    const std::vector<SummaryRow> rows = summarize(runs, {2});
    auto find = [&](const std::string& metric) {
        for (const SummaryRow& r : rows) {
            if (r.metric == metric) return r;
        }
        // Notes the failure and returns a default row, so the remaining checks still run.
        ADD_FAILURE() << "no " << metric;
        return SummaryRow{};
    };
    EXPECT_EQ(find("minutes_to_level_2").runs, 2);
    // Only the first run reached level 2, at minute 2. The other counts among the runs but adds no
    // value, so it does not distort the mean.
    EXPECT_EQ(find("minutes_to_level_2").values.count, 1);
    EXPECT_DOUBLE_EQ(find("minutes_to_level_2").values.mean, 2);
    EXPECT_DOUBLE_EQ(find("ruined").values.mean, 0.5);
    // 10 and 20 gold in 1/30 h.
    EXPECT_DOUBLE_EQ(find("gold_per_hour").values.mean, 450);
}

TEST(Summary, ARunFileReadsBackAsWritten) {
    RunRecord run = twoMinutes(9, 3, 61.5);
    run.plan.bot = "greedy";
    run.plan.fishery = 4;
    std::stringstream file;
    writeRunCsv(file, run);
    std::string error;
    const std::optional<RunRecord> back = readRunCsv(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->plan.name(), "fishery4-greedy-seed9");
    ASSERT_EQ(back->samples.size(), 2u);
    EXPECT_EQ(back->samples[1].catches, run.samples[1].catches);
    EXPECT_EQ(back->samples[1].itemsUsed, run.samples[1].itemsUsed);
    EXPECT_EQ(back->ruinedAt, run.ruinedAt);

    // str() returns the whole text even though it has been read already. Dropping the last five
    // characters imitates a write that was interrupted, which the reader must refuse.
    std::stringstream cut(file.str().substr(0, file.str().size() - 5));
    EXPECT_FALSE(readRunCsv(cut, error));
}

}  // namespace
