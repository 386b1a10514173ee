/*
 * Reduces recorded runs to one row of statistics per fishery, bot and metric, and prints the rows
 * as CSV. summarize groups the runs, extracts at most one number per run for a metric and passes
 * the numbers to spreadOf, which sorts them and computes the mean, deviation and percentiles. A
 * run that yields no number still counts in the row's runs, so runs and count can differ.
 */
#include "Summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <utility>

namespace {

// Needs ascending values and at least one of them, since size() - 1 wraps around for an empty
// vector. For 10, 20, 30, 40 and share 0.1, at is 0.3, so the result lies 0.3 of the way from 10
// to 20, which is 13.
double percentile(const std::vector<double>& sorted, double share) {
    const double at = share * static_cast<double>(sorted.size() - 1);
    const size_t low = static_cast<size_t>(std::floor(at));
    // Keeps the upper neighbour inside the vector, for example with a single value, where both
    // neighbours are index 0.
    const size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - static_cast<double>(low));
}

// The answer is the minute of the first sample at or past the level, so it is only as fine as the
// sampling. If the samples go from level 4 to level 6, level 5 gets the minute of the level 6
// sample.
std::optional<double> minutesToLevel(const RunRecord& run, int level) {
    for (const RunSample& s : run.samples) {
        if (s.level >= level) return s.minute;
    }
    return std::nullopt;
}

double perHour(const RunRecord& run, double total) {
    return run.plan.hours > 0 ? total / run.plan.hours : 0.0;
}

}  // namespace

// Takes its argument by value because it sorts it.
Spread spreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    spread.count = static_cast<int>(values.size());
    double sum = 0;
    for (double v : values) sum += v;
    spread.mean = sum / spread.count;
    double squares = 0;
    for (double v : values) squares += (v - spread.mean) * (v - spread.mean);
    // Divides by count - 1, the sample deviation: 2, 4, 6 has squares summing to 8, and 8 / 2
    // gives a deviation of 2. A single value has none, so it gets 0.
    spread.sd = spread.count > 1 ? std::sqrt(squares / (spread.count - 1)) : 0.0;
    spread.min = values.front();
    spread.max = values.back();
    spread.p10 = percentile(values, 0.1);
    spread.p50 = percentile(values, 0.5);
    spread.p90 = percentile(values, 0.9);
    return spread;
}

std::vector<SummaryRow> summarize(const std::vector<RunRecord>& runs,
                                  const std::vector<int>& levels) {
    // The map's key order puts the rows in fishery, then bot order. The groups point into runs
    // instead of copying the records.
    std::map<std::pair<int, std::string>, std::vector<const RunRecord*>> groups;
    for (const RunRecord& run : runs) groups[{run.plan.fishery, run.plan.bot}].push_back(&run);

    std::vector<SummaryRow> rows;
    for (const auto& [key, group] : groups) {
        // The key and group are captured by name with initializers because a structured binding
        // cannot be captured directly before C++20.
        auto add = [&, &key = key, &group = group](const std::string& metric, auto value) {
            std::vector<double> values;
            for (const RunRecord* run : group) {
                // The metric functions below read the first or last sample without checking, so a
                // run without samples must be left out here.
                if (run->samples.empty()) continue;
                if (std::optional<double> v = value(*run)) values.push_back(*v);
            }
            rows.push_back(
                {key.first, key.second, metric, static_cast<int>(group.size()), spreadOf(values)});
        };
        auto last = [](const RunRecord& run) -> const RunSample& { return run.samples.back(); };
        add("gold_per_hour", [&](const RunRecord& run) -> std::optional<double> {
            // Net change, so the starting gold does not count: from 300 to 900 in 2 hours is 300
            // per hour. A run that lost gold gives a negative figure.
            return perHour(run, last(run).gold - run.samples.front().gold);
        });
        add("final_gold",
            [&](const RunRecord& run) -> std::optional<double> { return last(run).gold; });
        add("final_level",
            [&](const RunRecord& run) -> std::optional<double> { return last(run).level; });
        // A level that no run reached still gets a row, with count 0 and zero figures.
        for (int level : levels) {
            add("minutes_to_level_" + std::to_string(level),
                [level](const RunRecord& run) { return minutesToLevel(run, level); });
        }
        // With 1 or 0 per run, the mean is the share of ruined runs: one in four gives 0.25.
        add("ruined",
            [](const RunRecord& run) -> std::optional<double> { return run.ruinedAt ? 1.0 : 0.0; });
        add("shots_per_hour", [&](const RunRecord& run) -> std::optional<double> {
            return perHour(run, last(run).shots);
        });
        add("gold_spent_per_hour", [&](const RunRecord& run) -> std::optional<double> {
            return perHour(run, last(run).goldSpent);
        });
        add("catches_per_hour", [&](const RunRecord& run) -> std::optional<double> {
            return perHour(run, last(run).totalCatches());
        });
        add("tasks_per_hour", [&](const RunRecord& run) -> std::optional<double> {
            return perHour(run, last(run).tasksCompleted);
        });
        add("task_gold_per_hour", [&](const RunRecord& run) -> std::optional<double> {
            return perHour(run, last(run).taskGold);
        });
        add("laser_shots_per_hour", [&](const RunRecord& run) -> std::optional<double> {
            return perHour(run, last(run).laserShots);
        });
        add("items_per_hour", [&](const RunRecord& run) -> std::optional<double> {
            const RunSample& s = last(run);
            return perHour(run, s.itemsUsed[kMagicLightning] + s.itemsUsed[kMagicNet] +
                                    s.itemsUsed[kMagicIce]);
        });
    }
    return rows;
}

void writeSummaryCsv(std::ostream& out, const std::vector<SummaryRow>& rows) {
    out << "fishery,bot,metric,runs,count,mean,sd,min,p10,p50,p90,max\n";
    for (const SummaryRow& r : rows) {
        const Spread& v = r.values;
        out << r.fishery << ',' << r.bot << ',' << r.metric << ',' << r.runs << ',' << v.count
            << ',' << v.mean << ',' << v.sd << ',' << v.min << ',' << v.p10 << ',' << v.p50 << ','
            << v.p90 << ',' << v.max << "\n";
    }
}
