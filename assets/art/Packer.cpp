/*
 * Places rectangles in a bin by keeping a list of free rectangles, which may overlap one another.
 * An insertion picks a free rectangle, cuts the used area out of every free one it touches and
 * drops those that lie inside another. packAll feeds the packer in a fixed order and measures the
 * used extent; packCompact calls packAll with growing square bins until one holds everything.
 */
#include "Packer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace art {

namespace {
bool contains(const PackRect& outer, const PackRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
// Strict comparisons: rectangles that only share an edge do not overlap.
bool overlaps(const PackRect& a, const PackRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

MaxRectsPacker::MaxRectsPacker(int maxWidth, int maxHeight, int padding) : _padding(padding) {
    if (maxWidth > padding && maxHeight > padding) {
        // Only the left and top margins are taken off here, since each rectangle brings its own
        // right and bottom padding. A 100 x 100 bin with padding 2 starts as 98 x 98 at (2, 2).
        _free.push_back({padding, padding, maxWidth - padding, maxHeight - padding});
    }
}

std::optional<PackRect> MaxRectsPacker::insert(int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;
    const int pw = w + _padding, ph = h + _padding;
    int bestShort = INT_MAX, bestLong = INT_MAX;
    std::optional<PackRect> best;
    for (const PackRect& f : _free) {
        if (f.w < pw || f.h < ph) continue;
        // Leftover space on each axis: a padded 40 x 28 in a free 50 x 30 leaves 10 and 2, so it
        // scores short 2, long 10.
        const int dx = f.w - pw, dy = f.h - ph;
        const int shortSide = std::min(dx, dy), longSide = std::max(dx, dy);
        // Prefer the tightest fit, then the highest and leftmost spot so the
        // sheet grows as little as possible.
        bool better = shortSide < bestShort || (shortSide == bestShort && longSide < bestLong) ||
                      (shortSide == bestShort && longSide == bestLong && best &&
                       (f.y < best->y || (f.y == best->y && f.x < best->x)));
        if (better) {
            bestShort = shortSide;
            bestLong = longSide;
            best = PackRect{f.x, f.y, pw, ph};
        }
    }
    if (!best) return std::nullopt;
    splitFreeRects(*best);
    pruneFreeRects();
    // The padded area stays reserved, but the caller gets the picture's own size.
    return PackRect{best->x, best->y, w, h};
}

void MaxRectsPacker::splitFreeRects(const PackRect& used) {
    std::vector<PackRect> next;
    next.reserve(_free.size() + 4);
    for (const PackRect& f : _free) {
        if (!overlaps(f, used)) {
            next.push_back(f);
            continue;
        }
        // The strips keep the full height or width of f, so they overlap: using 4 x 4 in the
        // corner of 10 x 10 leaves 6 x 10 and 10 x 6.
        if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
        if (used.x + used.w < f.x + f.w)
            next.push_back({used.x + used.w, f.y, f.x + f.w - (used.x + used.w), f.h});
        if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
        if (used.y + used.h < f.y + f.h)
            next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - (used.y + used.h)});
    }
    _free.swap(next);
}

void MaxRectsPacker::pruneFreeRects() {
    std::vector<bool> drop(_free.size(), false);
    for (size_t i = 0; i < _free.size(); ++i) {
        if (drop[i]) continue;
        for (size_t j = 0; j < _free.size(); ++j) {
            // Skipping dropped entries keeps one of two identical rectangles; otherwise each would
            // remove the other.
            if (i == j || drop[j]) continue;
            if (contains(_free[j], _free[i])) {
                drop[i] = true;
                break;
            }
        }
    }
    std::vector<PackRect> kept;
    kept.reserve(_free.size());
    for (size_t i = 0; i < _free.size(); ++i) {
        if (!drop[i]) kept.push_back(_free[i]);
    }
    _free.swap(kept);
}

std::optional<PackResult> packAll(const std::vector<PackSize>& sizes, int maxWidth, int maxHeight,
                                  int padding) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const PackSize& p = sizes[a];
        const PackSize& q = sizes[b];
        const int pm = std::max(p.w, p.h), qm = std::max(q.w, q.h);
        if (pm != qm) return pm > qm;
        return p.w * p.h > q.w * q.h;
    });
    MaxRectsPacker packer(maxWidth, maxHeight, padding);
    PackResult result;
    result.rects.resize(sizes.size());
    for (size_t i : order) {
        std::optional<PackRect> r = packer.insert(sizes[i].w, sizes[i].h);
        if (!r) return std::nullopt;
        result.rects[i] = *r;
        result.width = std::max(result.width, r->x + r->w + padding);
        result.height = std::max(result.height, r->y + r->h + padding);
    }
    return result;
}

std::optional<PackResult> packCompact(const std::vector<PackSize>& sizes, int maxSize,
                                      int padding) {
    long area = 0;
    int side = padding;
    for (const PackSize& s : sizes) {
        if (s.w <= 0 || s.h <= 0) return std::nullopt;
        area += static_cast<long>(s.w + padding) * (s.h + padding);
        side = std::max({side, s.w + 2 * padding, s.h + 2 * padding});
    }
    // The padded area gives a first guess that can be too small: four 30 x 30 pictures with
    // padding 2 give 64, which fails for want of the extra margin, and 80 succeeds.
    side = std::max(side, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)))));
    for (;; side += 16) {
        // The last try is clamped to maxSize: from 64 with a limit of 100 the sides are 64, 80, 96
        // and 100.
        const int bin = std::min(side, maxSize);
        if (std::optional<PackResult> r = packAll(sizes, bin, bin, padding)) return r;
        if (bin == maxSize) return std::nullopt;
    }
}

}  // namespace art
