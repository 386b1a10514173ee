/*
 * Draws one fishery's runs as a PNG chart, with a mean line and a shaded p10 to p90 band for each
 * bot over game minutes. drawChart groups the runs by bot, seriesOf reduces each group to
 * statistics per sample, and the axis ranges and steps follow from those. Painting goes back to
 * front: grid and labels, then bands, lines and legend, then the frame. The request supplies the
 * plotted value and the texts. The result is false when no run has data for the fishery or the
 * image cannot be written.
 */
#include "Charts.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Summary.h"

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 520;
// The right margin is the widest because it holds the legend. These margins leave a plot of 650 by
// 430 pixels.
constexpr double kLeft = 80, kRight = 170, kTop = 40, kBottom = 50;

struct Colour {
    double r, g, b;
};
// Assigned by a bot's position in the chart; a seventh bot would start again at the first colour.
constexpr Colour kBotColours[] = {{0.12, 0.47, 0.71}, {1.00, 0.50, 0.05}, {0.17, 0.63, 0.17},
                                  {0.84, 0.15, 0.16}, {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}};

// The mean and band of one bot, minute by minute.
struct Series {
    // Parallel arrays: index i is the same sample in all four.
    std::vector<double> minutes, mean, low, high;
};

// Lines runs up by sample index, not by minute, and takes the minute from the last run that has
// the sample, so the runs need a common sampling interval. Shorter runs simply drop out: with 10
// and 6 samples, indexes 6 to 9 describe the longer run alone.
Series seriesOf(const std::vector<const RunRecord*>& runs,
                const std::function<double(const RunSample&)>& value) {
    Series series;
    size_t length = 0;
    for (const RunRecord* run : runs) length = std::max(length, run->samples.size());
    for (size_t i = 0; i < length; ++i) {
        std::vector<double> values;
        double minute = 0;
        for (const RunRecord* run : runs) {
            if (i < run->samples.size()) {
                values.push_back(value(run->samples[i]));
                minute = run->samples[i].minute;
            }
        }
        const Spread spread = spreadOf(values);
        series.minutes.push_back(minute);
        series.mean.push_back(spread.mean);
        series.low.push_back(spread.p10);
        series.high.push_back(spread.p90);
    }
    return series;
}

// A round step for about `ticks` divisions of `span`.
double niceStep(double span, int ticks) {
    // The span must be above zero for the logarithm. A span of 130 in 6 ticks gives raw 21.7 and
    // power 10; 10 and 20 are too small, so the step is 50.
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) return m * power;
    }
    return 10.0 * power;
}

// alignX is the share of the text's width that lies left of x: 0 starts there, 0.5 centres, 1 ends
// there. y is the baseline.
void text(cairo_t* cr, double x, double y, const std::string& s, double alignX = 0.0) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    cairo_move_to(cr, x - extents.x_advance * alignX, y);
    cairo_show_text(cr, s.c_str());
}

std::string numberText(double v) {
    char buffer[32];
    // 20000 is shortened to "20k", while 2500 stays "2500".
    if (std::fabs(v) >= 10000) {
        std::snprintf(buffer, sizeof buffer, "%.0fk", v / 1000);
    } else {
        std::snprintf(buffer, sizeof buffer, "%g", v);
    }
    return buffer;
}

}  // namespace

bool drawChart(const std::vector<RunRecord>& runs, int fishery, const ChartRequest& request,
               const std::string& path) {
    std::map<std::string, std::vector<const RunRecord*>> byBot;
    // The map sorts by name; this list keeps the order of first appearance, which decides colours
    // and legend rows.
    std::vector<std::string> order;
    for (const RunRecord& run : runs) {
        // Leaving out runs without samples guarantees each series at least one point, which back()
        // and index 0 below rely on.
        if (run.plan.fishery != fishery || run.samples.empty()) continue;
        if (!byBot.count(run.plan.bot)) order.push_back(run.plan.bot);
        byBot[run.plan.bot].push_back(&run);
    }
    if (order.empty()) return false;

    std::vector<Series> series;
    // These starting values keep zero on the y axis and both spans at least 1, so neither niceStep
    // nor the scaling divides by zero.
    double maxMinute = 1, minY = 0, maxY = 1;
    for (const std::string& bot : order) {
        series.push_back(seriesOf(byBot[bot], request.value));
        const Series& s = series.back();
        maxMinute = std::max(maxMinute, s.minutes.back());
        for (double v : s.high) maxY = std::max(maxY, v);
        for (double v : s.low) minY = std::min(minY, v);
    }
    const double yStep = niceStep(maxY - minY, 6);
    // Widens the range to whole steps so that grid lines fall on both edges: -30 to 130 with step
    // 50 becomes -50 to 150.
    minY = std::floor(minY / yStep) * yStep;
    maxY = std::ceil(maxY / yStep) * yStep;
    const double xStep = niceStep(maxMinute, 8);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    const double plotW = kWidth - kLeft - kRight;
    const double plotH = kHeight - kTop - kBottom;
    auto px = [&](double minute) { return kLeft + minute / maxMinute * plotW; };
    // Cairo's y grows downward, so maxY lands on the top edge and minY on the bottom.
    auto py = [&](double v) { return kTop + (maxY - v) / (maxY - minY) * plotH; };

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_set_line_width(cr, 1);
    // The half step of slack keeps the top line even when repeated addition drifts slightly past
    // maxY.
    for (double v = minY; v <= maxY + yStep / 2; v += yStep) {
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, kLeft, py(v));
        cairo_line_to(cr, kLeft + plotW, py(v));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, kLeft - 6, py(v) + 4, numberText(v), 1.0);
    }
    for (double m = 0; m <= maxMinute + xStep / 2; m += xStep) {
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, px(m), kTop);
        cairo_line_to(cr, px(m), kTop + plotH);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, px(m), kTop + plotH + 16, numberText(m), 0.5);
    }
    text(cr, kLeft + plotW / 2, kHeight - 12, "game minutes", 0.5);
    // Save and restore confine the move and rotation to the y label; later drawing would be turned
    // too without them.
    cairo_save(cr);
    cairo_translate(cr, 18, kTop + plotH / 2);
    // acos(0) is a quarter turn in radians; negated, it makes the label read from bottom to top.
    cairo_rotate(cr, -std::acos(0.0));
    text(cr, 0, 0, request.yLabel, 0.5);
    cairo_restore(cr);
    cairo_set_font_size(cr, 15);
    text(cr, kLeft + plotW / 2, 24, request.title, 0.5);

    cairo_set_font_size(cr, 12);
    for (size_t b = 0; b < series.size(); ++b) {
        const Series& s = series[b];
        const Colour c = kBotColours[b % std::size(kBotColours)];
        // The low opacity lets overlapping bands show through one another.
        cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.18);
        // The band is one closed outline: along the p90 values from left to right, then back along
        // p10.
        cairo_move_to(cr, px(s.minutes[0]), py(s.high[0]));
        for (size_t i = 1; i < s.minutes.size(); ++i)
            cairo_line_to(cr, px(s.minutes[i]), py(s.high[i]));
        // Testing before decrementing lets the unsigned index reach 0 and stop without wrapping.
        for (size_t i = s.minutes.size(); i-- > 0;)
            cairo_line_to(cr, px(s.minutes[i]), py(s.low[i]));
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, px(s.minutes[0]), py(s.mean[0]));
        for (size_t i = 1; i < s.minutes.size(); ++i)
            cairo_line_to(cr, px(s.minutes[i]), py(s.mean[i]));
        cairo_stroke(cr);
        // Legend rows are 22 pixels apart, and the two notes after the loop use the same spacing
        // to sit below the last row.
        const double ly = kTop + 20 + 22.0 * static_cast<double>(b);
        cairo_rectangle(cr, kWidth - kRight + 16, ly - 9, 18, 10);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        // The number in brackets is how many runs stand behind the bot's curve.
        text(cr, kWidth - kRight + 40, ly,
             order[b] + " (" + std::to_string(byBot[order[b]].size()) + ")");
    }
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    text(cr, kWidth - kRight + 16, kTop + 20 + 22.0 * static_cast<double>(series.size()) + 10,
         "line: mean");
    text(cr, kWidth - kRight + 16, kTop + 20 + 22.0 * static_cast<double>(series.size()) + 26,
         "band: p10-p90");
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    // Back to a thin line, since the curves left the width at 2.
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, kLeft, kTop, plotW, plotH);
    cairo_stroke(cr);

    // The surface holds its own reference, so it outlives the context and can still be written. A
    // surface that could not be created also ends up here, as a failed write.
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}
