/*
 * Draws a number as an outlined glyph path with a gradient fill, centred on its ink.
 */
#include "Digits.h"

namespace art {

void drawDigits(cairo_t* cr, const std::string& s, double cx, double cy, const DigitStyle& st) {
    cairo_save(cr);
    selectFont(cr, st.size, true);
    cairo_text_extents_t e, cap;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_text_extents(cr, "0", &cap);
    // Subtracting the bearing centres the visible ink: bearing 2, width 20 and cx 50 start at 38,
    // so the ink spans 40 to 60.
    const double x = cx - e.x_bearing - e.width / 2;
    const double baseline = cy - cap.y_bearing / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, s.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, st.outline);
    cairo_set_line_width(cr, st.outlineWidth * 2);
    cairo_stroke_preserve(cr);
    setLinear(cr, 0, cy + cap.y_bearing / 2, 0, cy - cap.y_bearing / 2,
              {{0, st.top}, {1, st.bottom}});
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
