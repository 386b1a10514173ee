#pragma once
// The report of a sweep's folder: every run file in OUT/runs is read, and
// OUT/summary.csv, the charts OUT/charts/{gold,level}-fisheryN.png and the
// page OUT/index.html (charts and summary table) are written.

#include <string>
#include <vector>

/// Returns false (with `error`) when a run file is unreadable or nothing
/// could be written.
bool writeReport(const std::string& out, const std::vector<int>& levels, std::string& error);
