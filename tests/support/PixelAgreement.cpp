/*
 * Measures how far two RGBA frames agree, as the share of pixels within a tolerance. One
 * comparison matches each pixel with its counterpart; the other accepts values within the range
 * found around that place in the reference, which forgives small differences in sampling position.
 * Both also report the worst channel difference between counterparts.
 */
#include "support/PixelAgreement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace coral::test {

namespace {

int worstChannel(const uint8_t* a, const uint8_t* b) {
    int worst = 0;
    for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
    return worst;
}

// Per channel, the lowest and highest value within `radius` of each pixel
// (clipped at the frame's edges): rows first, then columns.
struct Span {
    std::vector<uint8_t> low;
    std::vector<uint8_t> high;
};

// Splitting the square into a row pass and a column pass gives the same minimum and maximum with
// fewer reads: at radius 2, 5 + 5 instead of 25 per inner pixel.
Span neighbourhoodSpan(const std::vector<uint8_t>& rgba, int width, int height, int radius) {
    const auto at = [width](int x, int y) {
        return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    };
    // Each pixel starts as its own low and high, so radius 0 leaves the frame's own values.
    Span rows{rgba, rgba};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int n = std::max(0, x - radius); n <= std::min(width - 1, x + radius); ++n) {
                for (size_t c = 0; c < 4; ++c) {
                    rows.low[at(x, y) + c] = std::min(rows.low[at(x, y) + c], rgba[at(n, y) + c]);
                    rows.high[at(x, y) + c] = std::max(rows.high[at(x, y) + c], rgba[at(n, y) + c]);
                }
            }
        }
    }
    // The column pass reads from rows and writes to span. Working in place would pass already
    // widened values on from row to row, beyond the radius.
    Span span = rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int n = std::max(0, y - radius); n <= std::min(height - 1, y + radius); ++n) {
                for (size_t c = 0; c < 4; ++c) {
                    span.low[at(x, y) + c] =
                        std::min(span.low[at(x, y) + c], rows.low[at(x, n) + c]);
                    span.high[at(x, y) + c] =
                        std::max(span.high[at(x, y) + c], rows.high[at(x, n) + c]);
                }
            }
        }
    }
    return span;
}

}  // namespace

PixelAgreement comparePixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                             int tolerance) {
    PixelAgreement result;
    // Frames that cannot be paired pixel by pixel return the result as constructed, which also
    // avoids dividing by zero pixels below.
    if (a.size() != b.size() || a.empty() || a.size() % 4 != 0) return result;
    result.pixels = a.size() / 4;
    size_t within = 0;
    for (size_t p = 0; p < a.size(); p += 4) {
        const int worst = worstChannel(&a[p], &b[p]);
        result.worstDifference = std::max(result.worstDifference, worst);
        // The worst channel decides, alpha included: with tolerance 3, a pixel that is off by 4 in
        // green alone does not count.
        if (worst <= tolerance) ++within;
    }
    result.share = static_cast<double>(within) / static_cast<double>(result.pixels);
    return result;
}

PixelAgreement compareFrames(const std::vector<uint8_t>& frame,
                             const std::vector<uint8_t>& reference, int width, int tolerance,
                             int radius) {
    PixelAgreement result;
    // The size must be a whole number of rows, or the height worked out below would drop the
    // remainder.
    if (frame.size() != reference.size() || frame.empty() || width <= 0 ||
        frame.size() % (static_cast<size_t>(width) * 4) != 0) {
        return result;
    }
    result.pixels = frame.size() / 4;
    const int height = static_cast<int>(result.pixels / static_cast<size_t>(width));
    const Span span = neighbourhoodSpan(reference, width, height, std::max(0, radius));
    size_t within = 0;
    for (size_t p = 0; p < frame.size(); p += 4) {
        // Taken against the same pixel, not the neighbourhood, so it can be large while the share
        // is 1: a black and white edge moved by one pixel gives 255.
        result.worstDifference =
            std::max(result.worstDifference, worstChannel(&frame[p], &reference[p]));
        bool inside = true;
        for (size_t c = 0; c < 4 && inside; ++c) {
            // With a range of 100 to 120 and tolerance 3, values from 97 to 123 pass. The sums are
            // done in int, so they do not wrap at 255. Channels are judged separately and may
            // match different neighbours.
            inside = frame[p + c] + tolerance >= span.low[p + c] &&
                     frame[p + c] <= span.high[p + c] + tolerance;
        }
        if (inside) ++within;
    }
    result.share = static_cast<double>(within) / static_cast<double>(result.pixels);
    return result;
}

int samplingRadius(float contentScale) {
    // Written as a negated comparison because NaN fails every comparison. It also keeps infinity
    // and huge scales away from lround.
    if (!(contentScale < 64.0f)) return 1;  // also NaN
    // Rounds to the nearest pixel but not below 1: 2.4 gives 2 and 0.3 gives 1.
    return std::max(1, static_cast<int>(std::lround(contentScale)));
}

std::string PixelAgreement::describe() const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%.3f%% of %zu pixels agree, %.3f%% differ (worst channel difference %d)",
                  share * 100.0, pixels, (1.0 - share) * 100.0, worstDifference);
    return text;
}

}  // namespace coral::test
