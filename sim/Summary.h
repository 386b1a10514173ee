#pragma once
// The figures across seeds for each fishery and bot: gold per hour, minutes
// to reach given levels, the share of runs ruined within the run's hours,
// and the rates of catches, tasks and items, each as mean, spread and
// percentiles.

#include <iosfwd>
#include <string>
#include <vector>

#include "RunRecord.h"

/// Mean, standard deviation and percentiles of a set of values.
struct Spread {
    int count = 0;
    double mean = 0, sd = 0, min = 0, p10 = 0, p50 = 0, p90 = 0, max = 0;
};
/// Percentiles by linear interpolation between the sorted values; all zero
/// for no values.
Spread spreadOf(std::vector<double> values);

struct SummaryRow {
    int fishery = 1;
    std::string bot;
    std::string metric;
    /// Runs of the group; `values.count` of them gave a value (a level
    /// not reached gives none).
    int runs = 0;
    Spread values;
};

/// Rows in the order fishery, bot, metric. `levels` are the levels whose
/// reaching time is reported.
std::vector<SummaryRow> summarize(const std::vector<RunRecord>& runs,
                                  const std::vector<int>& levels);
void writeSummaryCsv(std::ostream& out, const std::vector<SummaryRow>& rows);
