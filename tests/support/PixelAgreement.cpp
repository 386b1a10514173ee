#include "support/PixelAgreement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace coral::test {

PixelAgreement comparePixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                             int tolerance) {
    PixelAgreement result;
    if (a.size() != b.size() || a.size() % 4 != 0 || a.empty()) return result;
    result.pixels = a.size() / 4;
    size_t within = 0;
    for (size_t p = 0; p < a.size(); p += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[p + c] - b[p + c]));
        result.worstDifference = std::max(result.worstDifference, worst);
        if (worst <= tolerance) ++within;
    }
    result.share = static_cast<double>(within) / static_cast<double>(result.pixels);
    return result;
}

std::string PixelAgreement::describe() const {
    char text[128];
    std::snprintf(text, sizeof text, "%.3f%% of %zu pixels agree (worst channel difference %d)",
                  share * 100.0, pixels, worstDifference);
    return text;
}

}  // namespace coral::test
