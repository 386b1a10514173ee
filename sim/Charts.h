#pragma once
// Line charts of the runs, drawn with cairo: for one fishery, a value
// against game time for each bot, the mean across seeds as a line and the
// 10th to 90th percentile as a band.

#include <functional>
#include <string>
#include <vector>

#include "RunRecord.h"

struct ChartRequest {
    std::string title;
    std::string yLabel;
    std::function<double(const RunSample&)> value;
};

/// Writes a PNG of the runs of `fishery` to `path`; false when it could
/// not be written or there is nothing to draw.
bool drawChart(const std::vector<RunRecord>& runs, int fishery, const ChartRequest& request,
               const std::string& path);
