#pragma once
// Number glyphs drawn as pictures: the styles of the digit frames, the gold
// counter strip and the prize numbers.

#include <cairo.h>

#include <string>

#include "Draw.h"

namespace art {

struct DigitStyle {
    double size;       // font size
    Rgba top, bottom;  // fill gradient
    Rgba outline;
    double outlineWidth;
};

/// Draws `s` centred on (cx, cy) (cap centre) in the given style.
void drawDigits(cairo_t* cr, const std::string& s, double cx, double cy, const DigitStyle& style);

}  // namespace art
