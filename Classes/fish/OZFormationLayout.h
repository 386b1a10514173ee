#pragma once
// Where the fish of a formation file start. A formation file is a
// dictionary of rows "Path0", "Path1" … (as many as it has entries); each
// row has an int "stage" and items "Item0", "Item1" … (its entry count
// minus one), each item a fish kind "type", a gap "offsetX" before the fish
// (design pixels, after the previous fish of the row) and a height
// "offsetY" above the window's middle line. Numbers may be written as text.
//
// Rows of one stage start at the same x; a new stage starts behind all that
// was laid out before. The first pass lays the formation out beyond the
// right edge (it swims left), the reverse pass beyond the left edge.

#include <functional>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "engine/Types.h"
#include "engine/Value.h"

struct OZFormationSlot {
    AllFishType kind = 0;
    engine::Vec2 position;
};

class OZFormationLayout {
  public:
    /// Unscaled width of a fish of a kind (its first frame).
    using WidthOf = std::function<float(AllFishType)>;

    /// Lays out the rows of a parsed file. Entries that cannot be used (a
    /// missing or malformed row or item, a kind outside 1..19) are skipped;
    /// `problem`, when given, then receives a description of the first one
    /// and how many were skipped.
    static std::vector<OZFormationSlot> layout(const engine::Value& root, bool reversePass,
                                               float scale, const engine::Size& window,
                                               const WidthOf& widthOf,
                                               std::string* problem = nullptr);
    /// Reads and lays out a formation file. A file that is missing, is not a
    /// dictionary or has unusable entries is reported in one log line naming
    /// it; what can be used is still laid out.
    static std::vector<OZFormationSlot> load(const std::string& file, bool reversePass, float scale,
                                             const engine::Size& window, const WidthOf& widthOf);
};
