/*
 * Turns the run files of a sweep's folder into a summary table, a pair of charts per fishery and
 * one HTML page. All run files are parsed and ordered before anything is written, so an unreadable
 * one stops the report with the folder untouched. The rows from summarize feed both summary.csv
 * and the page, which shows a selection of them. The page comes last because it refers to the
 * summary and the charts by relative name. A failure part way leaves the files already written in
 * place.
 */
#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "Charts.h"
#include "RunRecord.h"
#include "Summary.h"
#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Works one character at a time on the input, so the ampersand that starts a replacement is never
// escaped a second time.
std::string escapeHtml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Rounds to `digits` decimals: 12.34 with one digit gives 12.3. snprintf cuts text that does not
// fit the buffer, so the result has at most 47 characters.
std::string fixed(double v, int digits) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
    return buffer;
}

// The metrics shown on the page (summary.csv has them all).
bool shownOnPage(const std::string& metric) {
    // rfind with position 0 matches only at the start, so it is a prefix test: minutes_to_level_10
    // passes whatever level was asked for.
    return metric == "gold_per_hour" || metric == "final_level" || metric == "ruined" ||
           metric.rfind("minutes_to_level_", 0) == 0 || metric == "tasks_per_hour" ||
           metric == "task_gold_per_hour" || metric == "laser_shots_per_hour" ||
           metric == "items_per_hour" || metric == "catches_per_hour";
}

// Needs at least one run, since the introduction takes its gold, level and hours from the first;
// writeReport returns early when there is none.
void writePage(std::ostream& html, const std::vector<RunRecord>& runs,
               const std::vector<SummaryRow>& rows, const std::set<int>& fisheries) {
    const RunPlan& first = runs.front().plan;
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Coral Catch balance"
            "</title>\n<style>body{font-family:sans-serif;margin:24px}table{border-collapse:"
            "collapse;font-size:13px}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}"
            "th{background:#eee}td.l{text-align:left}img{margin:6px;border:1px solid #ddd}"
            "</style></head><body>\n<h1>Coral Catch balance</h1>\n<p>"
         << runs.size() << " runs; start gold " << first.gold << ", level " << first.level << ", "
         << first.hours
         << " game hours each. Lines: mean across seeds; bands: 10th to "
            "90th percentile. Time to a level counts only the runs that reached it ("
            "<i>count</i> of <i>runs</i>); <i>ruined</i> is the share of runs whose gold fell "
            "below the cheapest shot.</p>\n";
    // The picture names are built again here and must stay the same as those writeReport passes to
    // drawChart. The set gives the fisheries once each, in ascending order.
    for (int fishery : fisheries) {
        html << "<h2>Fishery " << fishery << "</h2>\n<img src=\"charts/gold-fishery" << fishery
             << ".png\" width=\"900\"><img src=\"charts/level-fishery" << fishery
             << ".png\" width=\"900\">\n";
    }
    html << "<h2>Summary</h2>\n<table><tr><th>fishery</th><th>bot</th><th>metric</th><th>runs"
            "</th><th>count</th><th>mean</th><th>sd</th><th>p10</th><th>p50</th><th>p90</th>"
            "</tr>\n";
    for (const SummaryRow& r : rows) {
        if (!shownOnPage(r.metric)) continue;
        // The ruined metric is a share from 0 to 1, where one decimal would say too little: 3 runs
        // of 16 show as 0.19 instead of 0.2.
        const int digits = r.metric == "ruined" ? 2 : 1;
        html << "<tr><td>" << r.fishery << "</td><td class=\"l\">" << escapeHtml(r.bot)
             << "</td><td class=\"l\">" << escapeHtml(r.metric) << "</td><td>" << r.runs
             << "</td><td>" << r.values.count << "</td><td>" << fixed(r.values.mean, digits)
             << "</td><td>" << fixed(r.values.sd, digits) << "</td><td>"
             << fixed(r.values.p10, digits) << "</td><td>" << fixed(r.values.p50, digits)
             << "</td><td>" << fixed(r.values.p90, digits) << "</td></tr>\n";
    }
    html << "</table>\n<p>All figures: <a href=\"summary.csv\">summary.csv</a>; each run: "
            "runs/.</p>\n</body></html>\n";
}

}  // namespace

bool writeReport(const std::string& out, const std::vector<int>& levels, std::string& error) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code passed in, a missing runs folder gives an empty iteration instead of an
    // exception, and the check for no runs below reports it.
    for (const auto& entry : fs::directory_iterator(fs::path(out) / "runs", ec)) {
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting the paths makes the report come out
    // the same each time.
    std::sort(files.begin(), files.end());
    std::vector<RunRecord> runs;
    for (const fs::path& path : files) {
        std::ifstream in(path);
        std::optional<RunRecord> run = readRunCsv(in, error);
        if (!run) {
            // readRunCsv knows only the stream, so the path is put in front of its message here.
            error = path.string() + ": " + error;
            return false;
        }
        runs.push_back(std::move(*run));
    }
    if (runs.empty()) {
        error = "no run files in " + (fs::path(out) / "runs").string();
        return false;
    }
    // Fishery, bot (in the bots' own order) and seed, whatever the file names.
    std::stable_sort(runs.begin(), runs.end(), [](const RunRecord& a, const RunRecord& b) {
        // Compares seeds as numbers, where the path order would put seed10 before seed2. The bot
        // is not part of the key: runs equal in fishery and seed keep their path order, which is
        // why the sort must be stable.
        return std::tie(a.plan.fishery, a.plan.seed) < std::tie(b.plan.fishery, b.plan.seed);
    });

    const std::vector<SummaryRow> rows = summarize(runs, levels);
    {
        std::ofstream summary(fs::path(out) / "summary.csv");
        writeSummaryCsv(summary, rows);
        // Flushing pushes the buffered text out before the state is tested, so a full disk shows
        // up here, as does a file that could not be opened.
        if (!summary.flush()) {
            error = "cannot write the summary in " + out;
            return false;
        }
    }
    // The result is not looked at: a folder that already exists is fine, and if it could not be
    // made, drawChart fails below.
    fs::create_directories(fs::path(out) / "charts", ec);
    std::set<int> fisheries;
    for (const RunRecord& run : runs) fisheries.insert(run.plan.fishery);
    const ChartRequest gold{"", "gold", [](const RunSample& s) { return double(s.gold); }};
    // The cast keeps the division from dropping the fraction: level 3 with 50 of 200 experience
    // plots as 3.25.
    const ChartRequest level{"", "level", [](const RunSample& s) {
                                 // Part of the way to the next level, by the game's table.
                                 return s.level + double(s.experience) /
                                                      BalanceTables::getExpByLevel(s.level);
                             }};
    // The two requests above are templates with an empty title; each fishery fills in the title on
    // its own copy.
    for (int fishery : fisheries) {
        const std::string n = std::to_string(fishery);
        ChartRequest g = gold;
        g.title = "Gold, fishery " + n;
        ChartRequest l = level;
        l.title = "Level, fishery " + n;
        if (!drawChart(runs, fishery, g,
                       (fs::path(out) / "charts" / ("gold-fishery" + n + ".png")).string()) ||
            !drawChart(runs, fishery, l,
                       (fs::path(out) / "charts" / ("level-fishery" + n + ".png")).string())) {
            error = "cannot write the charts in " + out;
            return false;
        }
    }
    std::ofstream html(fs::path(out) / "index.html");
    writePage(html, runs, rows, fisheries);
    if (!html.flush()) {
        error = "cannot write the page in " + out;
        return false;
    }
    return true;
}
