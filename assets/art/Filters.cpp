/*
 * Blurs a canvas in place with running-sum box passes: three rounds, each over all rows and then
 * all columns, with one scratch buffer shared by every line.
 */
#include "Filters.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace art {

namespace {
// One box pass over `count` pixels spaced `step` apart, on all four channels.
void boxLine(uint32_t* px, int count, int step, int r, std::vector<uint32_t>& tmp) {
    // The input is copied first because writing px overwrites pixels that the sliding window still
    // has to subtract.
    tmp.resize(count);
    for (int i = 0; i < count; ++i) tmp[i] = px[static_cast<size_t>(i) * step];
    const int window = 2 * r + 1;
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](uint32_t p, int sign) {
        for (int c = 0; c < 4; ++c) sum[c] += sign * static_cast<int>((p >> (c * 8)) & 0xFF);
    };
    // Clamped indices repeat the edge pixel: with r = 2 the first window holds pixel 0 three
    // times, then pixels 1 and 2.
    for (int k = -r; k <= r; ++k) add(tmp[std::clamp(k, 0, count - 1)], 1);
    for (int i = 0; i < count; ++i) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            // Adding half the window rounds to nearest: sum 5 over window 3 gives 2.
            out |= (static_cast<uint32_t>((sum[c] + window / 2) / window) & 0xFF) << (c * 8);
        }
        px[static_cast<size_t>(i) * step] = out;
        add(tmp[std::clamp(i - r, 0, count - 1)], -1);
        add(tmp[std::clamp(i + r + 1, 0, count - 1)], 1);
    }
}
}  // namespace

void blur(Canvas& canvas, int radius) {
    if (radius <= 0) return;
    const int w = canvas.width(), h = canvas.height();
    unsigned char* data = canvas.data();
    const int stride = canvas.stride() / 4;
    uint32_t* px = reinterpret_cast<uint32_t*>(data);
    const int r = std::max(1, radius / 2);
    std::vector<uint32_t> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxLine(px + static_cast<size_t>(y) * stride, w, 1, r, tmp);
        for (int x = 0; x < w; ++x) boxLine(px + x, h, stride, r, tmp);
    }
    canvas.markDirty();
}

}  // namespace art
