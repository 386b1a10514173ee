#pragma once
// How far two renderers' frames agree: the share of pixels whose every
// channel differs by at most a tolerance.

#include <cstdint>
#include <string>
#include <vector>

namespace coral::test {

struct PixelAgreement {
    double share = 0.0;  // 0..1; 0 when the frames differ in size
    size_t pixels = 0;
    int worstDifference = 0;
    std::string describe() const;
};

PixelAgreement comparePixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                             int tolerance);

}  // namespace coral::test
