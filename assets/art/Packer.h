#pragma once
// Packs rectangles into one bin (maximal-rectangles method, best short side
// fit, no rotation). Every rectangle keeps `padding` free pixels to its
// right and below it, and the bin keeps the same margin on its top and left,
// so packed pictures never touch each other or the sheet's edge.

#include <optional>
#include <vector>

namespace art {

struct PackSize {
    int w = 0;
    int h = 0;
};

struct PackRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct PackResult {
    std::vector<PackRect> rects;  // in the order of the input sizes
    int width = 0;                // extent of the used area, margins included
    int height = 0;
};

class MaxRectsPacker {
  public:
    MaxRectsPacker(int maxWidth, int maxHeight, int padding);

    /// Places one rectangle; nothing when it does not fit.
    std::optional<PackRect> insert(int w, int h);

  private:
    void splitFreeRects(const PackRect& used);
    void pruneFreeRects();

    int _padding;
    std::vector<PackRect> _free;
};

/// Packs all sizes into a bin of at most maxWidth x maxHeight, larger
/// pictures first (ties keep the input order, so the result is always the
/// same). Nothing when they do not all fit, or when a size is not positive.
std::optional<PackResult> packAll(const std::vector<PackSize>& sizes, int maxWidth, int maxHeight,
                                  int padding);

/// As packAll, into the smallest square bin (in steps of 16 pixels) up to
/// maxSize that holds every size, so sheets come out compact.
std::optional<PackResult> packCompact(const std::vector<PackSize>& sizes, int maxSize, int padding);

}  // namespace art
