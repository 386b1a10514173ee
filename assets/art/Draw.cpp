/*
 * Turns a position, a size and a few colours into cairo drawing: colour arithmetic and gradients
 * feed the widgets, and paths, text and icons build on the same helpers. The path helpers only
 * leave a path behind for the caller to fill or stroke, while the functions that paint wrap their
 * work in cairo_save and cairo_restore so that colours, line widths and clips do not leak out. The
 * current path is not part of that saved state, so a path left unfinished by a caller can end up
 * in the next shape. Later layers cover earlier ones, which makes the order of calls matter
 * throughout.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Offsets run from 0 at the start of the gradient to 1 at its end, whatever its length in pixels.
void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) {
        cairo_pattern_add_color_stop_rgba(p, s.at, s.color.r, s.color.g, s.color.b, s.color.a);
    }
}
}  // namespace

// Takes the colour as 0xRRGGBB. For example 0xFFC928 gives r = 255/255 = 1, g = 201/255 = 0.79 and
// b = 40/255 = 0.16. Bits above the lowest 24 are masked away.
Rgba hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// Moves each channel, alpha included, from a (t = 0) to b (t = 1). t is not clamped, so values
// outside that range go past the end colours.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Passing c.a as the target's alpha keeps the opacity unchanged while the colour moves towards
// white. A channel of 0.4 lightened by 0.35 becomes 0.4 + 0.6 * 0.35 = 0.61.
Rgba lighten(const Rgba& c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Rgba darken(const Rgba& c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
// Replaces the alpha instead of scaling it. To fade a colour that may already be translucent, pass
// c.a times a factor, as glow() and netGlyph() do.
Rgba withAlpha(const Rgba& c, double alpha) {
    return {c.r, c.g, c.b, alpha};
}

void setColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The context takes its own reference to the pattern, so the local one is released at once.
// Coordinates are read in the transformation active at this call, so translate or scale before
// setting the gradient if it should follow the shape.
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1,
               std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Stop 0 lies on the first circle and stop 1 on the second. Shifting the first centre moves the
// highlight off the middle, but that circle should stay inside the second, or parts of the shape
// get no colour.
void setRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so the corner arcs cannot overlap: a 100 by 20
    // box asked for 15 gets 10. A negative radius becomes 0, which gives square corners.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Starting a new sub-path stops cairo from joining the first arc to an earlier point. The
    // straight sides need no calls of their own, since each arc is linked to the end of the one
    // before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDeg) {
    cairo_new_sub_path(cr);
    // Angle 0 points right and y grows downwards, so subtracting 90 degrees puts the first outer
    // tip at the top.
    double start = (rotationDeg - 90) * kPi / 180;
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        // Outer and inner corners alternate at half the tip spacing: five points make ten corners,
        // 36 degrees apart.
        double a = start + i * kPi / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Draws a unit circle under a scaled transformation. The restore comes before any stroke by the
// caller, so the path keeps its stretched shape while the line width stays even all round. Neither
// radius may be 0, because cairo rejects a scale that cannot be inverted and the context then
// stops drawing.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void glossyButton(cairo_t* cr, double x, double y, double w, double h, const ButtonLook& look,
                  bool pressed) {
    // The shadow strip is taken out of h, so both states fill the same box. With h = 100 the strip
    // is 6 and the body 94: raised, the body covers y to y + 94 with the shadow showing below;
    // pressed, it covers y + 6 to y + 100 and hides the strip.
    const double shadow = std::max(2.0, h * 0.06);
    const double bodyH = h - shadow;
    const double top = pressed ? y + shadow : y;
    const Rgba body = pressed ? darken(look.body, 0.18) : look.body;
    const double r = std::min(look.radius, bodyH / 2);
    cairo_save(cr);
    if (!pressed) {
        roundedRect(cr, x, y + shadow, w, bodyH, r);
        setColor(cr, withAlpha(darken(look.rim, 0.35), 0.55 * look.rim.a));
        cairo_fill(cr);
    }
    roundedRect(cr, x, top, w, bodyH, r);
    setColor(cr, look.rim);
    cairo_fill(cr);
    const double rw = look.rimWidth;
    // The inner radius shrinks by the rim width, which keeps the inner and outer corners
    // concentric and the rim equally wide around them.
    roundedRect(cr, x + rw, top + rw, w - 2 * rw, bodyH - 2 * rw, std::max(0.0, r - rw));
    setLinear(cr, 0, top, 0, top + bodyH,
              {{0, lighten(body, 0.35)}, {0.5, body}, {1, darken(body, 0.22)}});
    cairo_fill(cr);
    // Gloss over the upper half.
    const double gi = rw + std::max(2.0, w * 0.02);
    // The gloss lies inside the rim and covers a little under half of the inner height. It is
    // fainter when pressed, so the button looks turned away from the light.
    roundedRect(cr, x + gi, top + rw + 1, w - 2 * gi, (bodyH - 2 * rw) * 0.48,
                std::max(0.0, r - gi));
    setLinear(cr, 0, top + rw, 0, top + rw + bodyH * 0.5,
              {{0, {1, 1, 1, pressed ? 0.28 : 0.55}}, {1, {1, 1, 1, 0.06}}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void roundButton(cairo_t* cr, double cx, double cy, double r, const ButtonLook& look,
                 bool pressed) {
    // The shadow reaches r + drop below the centre, so leave room for it. With r = 50, drop is 4
    // and a pressed button moves down by 2.4, staying within the area of the raised one.
    const double drop = std::max(2.0, r * 0.08);
    const double y = pressed ? cy + drop * 0.6 : cy;
    const Rgba body = pressed ? darken(look.body, 0.18) : look.body;
    cairo_save(cr);
    if (!pressed) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy + drop, r, 0, 2 * kPi);
        setColor(cr, withAlpha(darken(look.rim, 0.4), 0.5));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, y, r, 0, 2 * kPi);
    setColor(cr, look.rim);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, y, r - look.rimWidth, 0, 2 * kPi);
    // The highlight starts from a small circle up and to the left. At r = 50 its centre is 25 away
    // and its radius is 5, so it stays inside the large circle and the gradient covers the whole
    // disc.
    setRadial(cr, cx - r * 0.3, y - r * 0.4, r * 0.1, cx, y, r,
              {{0, lighten(body, 0.45)}, {0.6, body}, {1, darken(body, 0.25)}});
    cairo_fill(cr);
    // This ellipse spans from 0.8 r to 0.04 r above the centre, nearly the same range as the
    // gradient below, so the gloss has faded out by the time it reaches its lower edge.
    ellipsePath(cr, cx, y - r * 0.42, r * 0.62, r * 0.38);
    setLinear(cr, 0, y - r * 0.8, 0, y - r * 0.05,
              {{0, {1, 1, 1, pressed ? 0.3 : 0.6}}, {1, {1, 1, 1, 0.0}}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void panel(cairo_t* cr, double x, double y, double w, double h, const PanelLook& look) {
    cairo_save(cr);
    if (look.shadow) {
        // The shadow takes its 6 pixels from h, so panel and shadow together stay inside the
        // requested box. At h = 200 the shadow runs from y + 6 to y + 200 and the panel itself
        // ends at y + 194.
        roundedRect(cr, x + 2, y + 6, w - 4, h - 6, look.radius);
        cairo_set_source_rgba(cr, 0, 0, 0.1, 0.35);
        cairo_fill(cr);
        h -= 6;
    }
    roundedRect(cr, x, y, w, h, look.radius);
    setColor(cr, look.rim);
    cairo_fill(cr);
    const double rw = look.rimWidth;
    roundedRect(cr, x + rw, y + rw, w - 2 * rw, h - 2 * rw, std::max(0.0, look.radius - rw));
    setLinear(cr, 0, y, 0, y + h, {{0, look.top}, {1, look.bottom}});
    // Keeping the path lets the same outline carry the light edge line. That line is centred on
    // the border, so half of its 2 pixels falls on the rim.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void insetSlot(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& fill) {
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, r);
    setColor(cr, fill);
    // The path is needed twice, first for the fill and then as the clip that holds the shadow
    // inside the rounded corners.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // Inner shadow along the top edge, a light lip along the bottom.
    setLinear(cr, 0, y, 0, y + std::min(h, 14.0), {{0, {0, 0, 0, 0.45}}, {1, {0, 0, 0, 0}}});
    cairo_paint(cr);
    // The edge line is inset by 0.5 and 1.5 wide, so it reaches 0.25 past the slot. With the clip
    // still active that part would be cut off.
    cairo_reset_clip(cr);
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    cairo_set_line_width(cr, 1.5);
    setLinear(cr, 0, y, 0, y + h, {{0, {0, 0, 0, 0.5}}, {1, {1, 1, 1, 0.45}}});
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Only the alpha falls towards the edge, dropping fast at first to give a bright core and a soft
// rim. A colour with alpha 0.6 is down to 0.27 at 40 percent of the radius and reaches 0 at r, so
// no hard border shows.
void glow(cairo_t* cr, double cx, double cy, double r, const Rgba& c) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setRadial(cr, cx, cy, 0, cx, cy, r,
              {{0, c}, {0.4, withAlpha(c, c.a * 0.45)}, {1, withAlpha(c, 0)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void bubble(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    // Opacity grows outwards, from 0.05 in the middle to 0.75 at the rim, which makes the ball
    // look hollow. The alpha argument scales every layer, so the bubble fades as a whole.
    setRadial(cr, cx, cy, r * 0.2, cx, cy, r,
              {{0, {0.8, 0.95, 1, 0.05 * alpha}},
               {0.8, {0.8, 0.95, 1, 0.25 * alpha}},
               {1, {1, 1, 1, 0.75 * alpha}}});
    cairo_fill(cr);
    cairo_new_path(cr);
    // The reflection reaches at most about 0.72 r from the centre, so it stays inside the bright
    // rim.
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.35, r * 0.22, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85 * alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Text ---------------------------------------------------------------------------

void selectFont(cairo_t* cr, double size, bool bold) {
    // Changes the font of the context without saving the old one. Wrap calls in cairo_save and
    // cairo_restore, as text() and textWidth() do. Measuring and drawing must choose the same size
    // and weight, or alignment is off.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
    cairo_save(cr);
    selectFont(cr, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    // Returns the advance, not the width of the ink, so spaces at the ends count. text() aligns by
    // the same measure.
    return e.x_advance;
}

void text(cairo_t* cr, const std::string& s, double x, double y, Align align,
          const TextLook& look) {
    if (s.empty()) return;
    cairo_save(cr);
    selectFont(cr, look.size, look.bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_text_extents_t cap;
    // Vertical centring uses the height of a capital H instead of the string's own extents, so
    // labels side by side share a baseline even if only one has descenders. If H reaches 14 above
    // the baseline and y is 100, the baseline lands at 107 and capitals span 93 to 107.
    cairo_text_extents(cr, "H", &cap);
    double left = x;
    // x is the anchor, not the left edge: with x = 200 and an advance of 80, centred text starts
    // at 160 and right-aligned text at 120.
    if (align == Align::Center) left = x - e.x_advance / 2;
    if (align == Align::Right) left = x - e.x_advance;
    const double baseline = y - cap.y_bearing / 2;
    // The shadow is stroked wider than the outline so that it still shows around it. Its opacity
    // follows the fill's alpha, so faded text does not keep a strong shadow.
    if (look.shadow) {
        cairo_new_path(cr);
        cairo_move_to(cr, left + look.size * 0.04, baseline + look.size * 0.07);
        cairo_text_path(cr, s.c_str());
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35 * look.fill.a);
        cairo_set_line_width(cr, look.outlineWidth * 2 + look.size * 0.06);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, left, baseline);
    cairo_text_path(cr, s.c_str());
    // A stroke straddles the path and the fill then covers its inner half. Doubling the width
    // therefore leaves outlineWidth visible outside the letters: 2 means a stroke of 4 with 2
    // showing.
    if (look.outline.a > 0 && look.outlineWidth > 0) {
        setColor(cr, look.outline);
        cairo_set_line_width(cr, look.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, look.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void textFit(cairo_t* cr, const std::string& s, double x, double y, Align align, TextLook look,
             double maxWidth) {
    // The outline adds its width on both sides. With an advance of 190, an outline of 5 and a
    // limit of 100, w is 200 and k is 0.5, so font and outline are both halved. Text that already
    // fits keeps its size. The look is passed by value, so the caller's copy does not change.
    double w = textWidth(cr, s, look.size, look.bold) + look.outlineWidth * 2;
    if (w > maxWidth && w > 0) {
        double k = maxWidth / w;
        look.size *= k;
        look.outlineWidth *= k;
    }
    text(cr, s, x, y, align, look);
}

double paragraph(cairo_t* cr, const std::string& s, double x, double y, double width,
                 double lineHeight, Align align, const TextLook& look) {
    // Wraps each newline-separated block on its own. y is the centre of the first line, and the
    // result is the y for whatever follows: from 100 with a line height of 20, two one-line blocks
    // are drawn at 100 and 126 and the result is 146. An empty string draws nothing and returns y
    // unchanged.
    std::istringstream blocks(s);
    std::string block;
    bool first = true;
    while (std::getline(blocks, block, '\n')) {
        // A little air between paragraphs.
        if (!first) y += lineHeight * 0.3;
        first = false;
        std::vector<std::string> lines;
        std::istringstream words(block);
        std::string word, line;
        // Reading by words drops indentation and merges repeated spaces.
        while (words >> word) {
            std::string candidate = line.empty() ? word : line + " " + word;
            // A line is closed when the next word would make it too wide. The check for an empty
            // line keeps a single overlong word on its own line, where it sticks out past the
            // width instead of being split.
            if (!line.empty() && textWidth(cr, candidate, look.size, look.bold) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        // Adds the unfinished last line. A blank block gives one empty line here, which draws
        // nothing but still takes up a line height.
        lines.push_back(line);
        for (const std::string& l : lines) {
            double lx = x;
            // x is the left edge of the column, while text() expects the anchor, so centred and
            // right-aligned lines shift it to the middle or the right edge.
            if (align == Align::Center) lx = x + width / 2;
            if (align == Align::Right) lx = x + width;
            text(cr, l, lx, y, align, look);
            y += lineHeight;
        }
    }
    return y;
}

// Icons ---------------------------------------------------------------------------

void coin(cairo_t* cr, double cx, double cy, double r, double squash) {
    // squash is the visible share of the coin's width, 1 for face on. Its sign is ignored, and the
    // floor of 0.08 keeps an edge-on coin visible and the ellipse scale away from 0.
    const double sx = std::max(0.08, std::fabs(squash));
    // The edge grows as the face narrows: at r = 50 it is 1 for a full face and 7.44 at the
    // narrowest.
    const double edge = r * 0.14 * (1 - sx) + r * 0.02;
    cairo_save(cr);
    // Edge (the coin's thickness shows while it turns).
    ellipsePath(cr, cx + edge * 0.6, cy, r * sx, r);
    setColor(cr, hex(0xA8640A));
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r * sx, r);
    setLinear(cr, cx - r, cy - r, cx + r, cy + r,
              {{0, hex(0xFFF3A0)}, {0.45, hex(0xFFC928)}, {1, hex(0xC9820E)}});
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r * sx * 0.74, r * 0.74);
    cairo_set_line_width(cr, std::max(1.0, r * 0.09));
    setColor(cr, hex(0xD8920F));
    cairo_stroke(cr);
    // The star is left out on narrow faces, where it would shrink to a smear. Otherwise it is
    // squeezed by the same factor as the coin, and the inner save keeps that scale from affecting
    // the shine.
    if (sx > 0.35) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, sx, 1);
        starPath(cr, 0, 0, r * 0.42, r * 0.18, 5);
        setColor(cr, hex(0xFFF6C0));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, std::max(0.8, r * 0.05));
        setColor(cr, hex(0xC27A0C));
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Shine.
    ellipsePath(cr, cx - r * sx * 0.35, cy - r * 0.45, r * sx * 0.28, r * 0.16);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
}

// cy is the centre of the bottom coin and the pile grows upwards. Drawing from the bottom lets
// each coin cover the one below: with r = 50 and three coins the faces sit at cy, cy - 16 and cy -
// 32. A count of 0 or less draws nothing.
void coinStack(cairo_t* cr, double cx, double cy, double r, int count) {
    for (int i = 0; i < count; ++i) {
        double y = cy - i * r * 0.32;
        cairo_save(cr);
        // A darker, slightly lower ellipse shows under the face as the side of the coin.
        ellipsePath(cr, cx, y + r * 0.1, r, r * 0.42);
        setColor(cr, hex(0xA8640A));
        cairo_fill(cr);
        ellipsePath(cr, cx, y, r, r * 0.4);
        setLinear(cr, cx - r, y, cx + r, y,
                  {{0, hex(0xFFE36A)}, {0.5, hex(0xFFC928)}, {1, hex(0xD08A10)}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, std::max(1.0, r * 0.06));
        setColor(cr, hex(0xB8700C));
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void lockIcon(cairo_t* cr, double cx, double cy, double size, const Rgba& body) {
    const double w = size * 0.72, h = size * 0.52;
    const double bx = cx - w / 2, by = cy - h * 0.15;
    cairo_save(cr);
    cairo_new_path(cr);
    // From pi to 2 pi is the upper half circle, because y grows downwards. The same arc is stroked
    // wide and dark, then narrow and light, which leaves a dark border on both sides of the
    // shackle.
    cairo_arc(cr, cx, by, w * 0.32, kPi, 2 * kPi);
    cairo_set_line_width(cr, size * 0.11);
    setColor(cr, hex(0x5A6470));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, by, w * 0.32, kPi, 2 * kPi);
    cairo_set_line_width(cr, size * 0.05);
    setColor(cr, hex(0xC9D2DC));
    cairo_stroke(cr);
    // The body comes after the shackle so that it hides the arc's open ends.
    roundedRect(cr, bx, by, w, h, size * 0.1);
    setLinear(cr, 0, by, 0, by + h, {{0, lighten(body, 0.35)}, {1, darken(body, 0.25)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, size * 0.04);
    setColor(cr, darken(body, 0.45));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, by + h * 0.42, size * 0.07, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.15, 0.1, 0.05, 0.9);
    cairo_fill(cr);
    // The slot starts at the centre of the round hole, and together they form the keyhole.
    cairo_rectangle(cr, cx - size * 0.025, by + h * 0.42, size * 0.05, h * 0.32);
    cairo_fill(cr);
    cairo_restore(cr);
}

void checkMark(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_new_path(cr);
    // One path is stroked twice. The wide dark pass shows (0.26 - 0.15) / 2 = 0.055 of the size on
    // each side of the bright one, so a mark of size 100 gets a border of 5.5.
    cairo_move_to(cr, cx - size * 0.36, cy + size * 0.02);
    cairo_line_to(cr, cx - size * 0.1, cy + size * 0.28);
    cairo_line_to(cr, cx + size * 0.4, cy - size * 0.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size * 0.26);
    setColor(cr, hex(0x0B5E1A));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, size * 0.15);
    setLinear(cr, 0, cy - size * 0.3, 0, cy + size * 0.3, {{0, hex(0x9BFF6A)}, {1, hex(0x2DBB2A)}});
    cairo_stroke(cr);
    cairo_restore(cr);
}

void boltPath(cairo_t* cr, double cx, double cy, double s) {
    // Unlike the other path helpers, this one discards any current path first. The bolt is exactly
    // s tall and about 0.62 s wide.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + 0.12 * s, cy - 0.5 * s);
    cairo_line_to(cr, cx - 0.30 * s, cy + 0.06 * s);
    cairo_line_to(cr, cx - 0.02 * s, cy + 0.06 * s);
    cairo_line_to(cr, cx - 0.14 * s, cy + 0.5 * s);
    cairo_line_to(cr, cx + 0.32 * s, cy - 0.1 * s);
    cairo_line_to(cr, cx + 0.04 * s, cy - 0.1 * s);
    cairo_close_path(cr);
}

void lightningIcon(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    // The halo has a radius of 0.6 size and so spans 1.2 times the size, more than the bolt
    // itself. Allow for that when placing the icon.
    glow(cr, cx, cy, size * 0.6, {1, 0.95, 0.4, 0.6});
    boltPath(cr, cx, cy, size);
    setLinear(cr, 0, cy - size / 2, 0, cy + size / 2,
              {{0, hex(0xFFFDE0)}, {0.5, hex(0xFFE03A)}, {1, hex(0xFF9A1A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, size * 0.05);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, hex(0x9A4A00));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void snowflake(cairo_t* cr, double cx, double cy, double size, const Rgba& c, double lineWidth) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, lineWidth);
    setColor(cr, c);
    const double r = size / 2;
    // One arm is described pointing up and repeated every 60 degrees. Each round restores the
    // unrotated state, so the angle is computed from i and does not add up.
    for (int i = 0; i < 6; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * kPi / 3);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -r);
        // The two twigs leave the arm at 0.55 r and end at 0.78 r, short of the tip.
        cairo_move_to(cr, 0, -r * 0.55);
        cairo_line_to(cr, -r * 0.25, -r * 0.78);
        cairo_move_to(cr, 0, -r * 0.55);
        cairo_line_to(cr, r * 0.25, -r * 0.78);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void netGlyph(cairo_t* cr, double cx, double cy, double r, const Rgba& c, double lineWidth) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    // Keeping the path gives the faint fill its shape, while the clip trims the diagonals below to
    // the circle.
    cairo_clip_preserve(cr);
    setColor(cr, withAlpha(c, c.a * 0.18));
    cairo_fill(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, lineWidth);
    const double step = r / 3;
    // Each d adds one line in both diagonal directions. A diagonal meets the circle only while d
    // is within about 1.41 r of the centre, so the range of 2 r on each side covers it fully. r
    // must be positive, because the loop advances by r / 3.
    for (double d = -2 * r; d <= 2 * r; d += step) {
        cairo_move_to(cr, cx + d - r, cy - r);
        cairo_line_to(cr, cx + d + r, cy + r);
        cairo_move_to(cr, cx + d + r, cy - r);
        cairo_line_to(cr, cx + d - r, cy + r);
    }
    cairo_stroke(cr);
    // The ring is centred on the clip's edge, so the clip has to go first or the outer half of the
    // ring would be lost.
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_line_width(cr, lineWidth * 1.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void gearIcon(cairo_t* cr, double cx, double cy, double size, const Rgba& c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    const double ro = size * 0.5, ri = size * 0.38;
    cairo_new_path(cr);
    const int teeth = 8;
    // Four corners make one tooth: two on the outer radius, then two on the inner. Eight teeth
    // give 32 corners, 11.25 degrees apart, and at size 100 the radii are 50 and 38.
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * 2 * kPi / (teeth * 4);
        double r = (i % 4 < 2) ? ro : ri;
        if (i == 0)
            cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else
            cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole runs in the opposite direction to the outline. Under cairo's default winding rule
    // the two cancel out and the middle stays open; drawn the same way round, it would be filled.
    cairo_arc_negative(cr, 0, 0, size * 0.16, 2 * kPi, 0);
    setLinear(cr, 0, -ro, 0, ro, {{0, lighten(c, 0.4)}, {1, darken(c, 0.2)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, size * 0.04);
    setColor(cr, darken(c, 0.5));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void scrollIcon(cairo_t* cr, double cx, double cy, double size) {
    const double w = size * 0.62, h = size * 0.8;
    cairo_save(cr);
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, size * 0.06);
    setLinear(cr, 0, cy - h / 2, 0, cy + h / 2, {{0, hex(0xFFF6D8)}, {1, hex(0xE9C98A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, size * 0.04);
    setColor(cr, hex(0x8A5A20));
    cairo_stroke(cr);
    // The two rollers are wider than the sheet and sit over it near the top and bottom, hiding its
    // ends.
    for (double yy : {-0.36, 0.36}) {
        roundedRect(cr, cx - w * 0.62, cy + yy * h - size * 0.06, w * 1.24, size * 0.12,
                    size * 0.06);
        setColor(cr, hex(0xB07830));
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, size * 0.045);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0x9A6A30));
    // All four lines of writing go into one path and are stroked together. The last one stops
    // early, like the end of a paragraph.
    for (int i = 0; i < 4; ++i) {
        double y = cy - h * 0.2 + i * h * 0.14;
        cairo_move_to(cr, cx - w * 0.32, y);
        cairo_line_to(cr, cx + w * (i == 3 ? 0.05 : 0.32), y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void bagIcon(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    const double w = size * 0.7, h = size * 0.6;
    const double top = cy - h * 0.35;
    cairo_new_path(cr);
    // The handle is drawn before the bag, which then covers its lower ends.
    cairo_arc(cr, cx, top, w * 0.22, kPi, 2 * kPi);
    cairo_set_line_width(cr, size * 0.07);
    setColor(cr, hex(0x8A4A10));
    cairo_stroke(cr);
    roundedRect(cr, cx - w / 2, top, w, h, size * 0.1);
    setLinear(cr, 0, top, 0, top + h, {{0, hex(0xFFB347)}, {1, hex(0xD9661A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, size * 0.04);
    setColor(cr, hex(0x8A3A08));
    cairo_stroke(cr);
    // Without a squash argument the coin uses its default from the declaration.
    coin(cr, cx, top + h * 0.52, size * 0.17);
    cairo_restore(cr);
}

void clockIcon(cairo_t* cr, double cx, double cy, double size) {
    const double r = size * 0.45;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setLinear(cr, 0, cy - r, 0, cy + r, {{0, hex(0xFFE27A)}, {1, hex(0xE89A1A)}});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
    setColor(cr, hex(0xFFFDF4));
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0x3A2A10));
    for (int i = 0; i < 12; ++i) {
        double a = i * kPi / 6;
        // All ticks end at 0.7 r, inside the pale face of 0.78 r. Every third one starts at 0.56 r
        // instead of 0.64 r and so comes out longer.
        double r0 = r * (i % 3 == 0 ? 0.56 : 0.64);
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + r * 0.7 * std::cos(a), cy + r * 0.7 * std::sin(a));
    }
    cairo_set_line_width(cr, std::max(1.0, size * 0.035));
    cairo_stroke(cr);
    // The hands need a path of their own, because a stroke uses one line width for the whole path
    // and they are thicker than the ticks.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.5);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.36, cy + r * 0.1);
    cairo_set_line_width(cr, std::max(1.5, size * 0.07));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void trophyIcon(cairo_t* cr, double cx, double cy, double size) {
    const double s = size;
    cairo_save(cr);
    // Handles.
    cairo_set_line_width(cr, s * 0.07);
    setColor(cr, hex(0xC88A10));
    cairo_new_path(cr);
    cairo_arc(cr, cx - s * 0.26, cy - s * 0.2, s * 0.13, kPi * 0.5, kPi * 1.6);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // Mirrors the left handle: its end angle of 1.6 pi reflects to pi - 1.6 pi = -0.6 pi, and the
    // sweep runs the other way so the curve bulges outwards.
    cairo_arc_negative(cr, cx + s * 0.26, cy - s * 0.2, s * 0.13, kPi * 0.5, -kPi * 0.6);
    cairo_stroke(cr);
    // Cup.
    cairo_new_path(cr);
    // The outline goes across the rim, down the right side to the stem, and back up the left with
    // mirrored control points. Change both sides together to keep the cup even.
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.3, cy - s * 0.36);
    cairo_curve_to(cr, cx + s * 0.3, cy + s * 0.02, cx + s * 0.14, cy + s * 0.1, cx + s * 0.06,
                   cy + s * 0.12);
    cairo_line_to(cr, cx + s * 0.06, cy + s * 0.24);
    cairo_line_to(cr, cx - s * 0.06, cy + s * 0.24);
    cairo_line_to(cr, cx - s * 0.06, cy + s * 0.12);
    cairo_curve_to(cr, cx - s * 0.14, cy + s * 0.1, cx - s * 0.3, cy + s * 0.02, cx - s * 0.3,
                   cy - s * 0.36);
    cairo_close_path(cr);
    setLinear(cr, cx - s * 0.3, 0, cx + s * 0.3, 0,
              {{0, hex(0xFFF0A0)}, {0.4, hex(0xFFCC2E)}, {1, hex(0xC9860C)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.03);
    setColor(cr, hex(0x8A5A06));
    cairo_stroke(cr);
    // The foot starts exactly where the stem ends and is painted afterwards, so it covers the
    // stem's outline there.
    roundedRect(cr, cx - s * 0.22, cy + s * 0.24, s * 0.44, s * 0.14, s * 0.03);
    setColor(cr, hex(0x7A4A1A));
    cairo_fill(cr);
    starPath(cr, cx, cy - s * 0.14, s * 0.12, s * 0.05, 5);
    setColor(cr, hex(0xFFFBE0));
    cairo_fill(cr);
    cairo_restore(cr);
}

void envelopeIcon(cairo_t* cr, double cx, double cy, double size) {
    const double w = size * 0.86, h = size * 0.58;
    const double x = cx - w / 2, y = cy - h / 2;
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, size * 0.06);
    setLinear(cr, 0, y, 0, y + h, {{0, hex(0xFFFFFF)}, {1, hex(0xD6E6F2)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, size * 0.04);
    setColor(cr, hex(0x3A6A9A));
    cairo_stroke(cr);
    // The flap is an open V from near the top corners to just below the middle. It uses the colour
    // and line width still set from the border.
    cairo_new_path(cr);
    cairo_move_to(cr, x + size * 0.04, y + size * 0.04);
    cairo_line_to(cr, cx, cy + h * 0.12);
    cairo_line_to(cr, x + w - size * 0.04, y + size * 0.04);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void chestIcon(cairo_t* cr, double cx, double cy, double size, double openness) {
    const double w = size * 0.9, h = size * 0.5;
    const double x = cx - w / 2, y = cy - h * 0.1;
    // Clamping keeps the lid and glow in range. Exactly 0 draws the closed lid, while even a tiny
    // value above it switches to the open drawing.
    const double o = std::clamp(openness, 0.0, 1.0);
    const double domeH = h * 0.75;
    cairo_save(cr);
    // Glow and raised lid come before the body, so the box hides their lower parts. At size 100
    // and fully open, the glow radius is 75 and the lid rises 37.5 * 1.2 = 45 above the box.
    if (o > 0) {
        glow(cr, cx, y, size * (0.35 + 0.4 * o), {1, 0.9, 0.4, 0.9 * o});
        // Inside of the lid, swinging up behind the box.
        const double lidTop = y - domeH * (0.3 + 0.9 * o);
        cairo_new_path(cr);
        cairo_move_to(cr, x + w * 0.02, y);
        cairo_line_to(cr, x + w * 0.06, lidTop);
        cairo_line_to(cr, x + w * 0.94, lidTop);
        cairo_line_to(cr, x + w * 0.98, y);
        cairo_close_path(cr);
        setLinear(cr, 0, lidTop, 0, y, {{0, hex(0x8A4A18)}, {1, hex(0x3A1E08)}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, size * 0.03);
        setColor(cr, hex(0x2A1404));
        cairo_stroke(cr);
        cairo_rectangle(cr, x + w * 0.06, lidTop, w * 0.88, size * 0.05);
        setColor(cr, hex(0xE8B43A));
        cairo_fill(cr);
    }
    // Body.
    roundedRect(cr, x, y, w, h, size * 0.05);
    setLinear(cr, 0, y, 0, y + h, {{0, hex(0xB8702E)}, {1, hex(0x6E3A12)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, size * 0.03);
    setColor(cr, hex(0x3A1E08));
    cairo_stroke(cr);
    for (double bx : {0.18, 0.82}) {
        cairo_rectangle(cr, x + w * bx - size * 0.04, y, size * 0.08, h);
        setColor(cr, hex(0xE8B43A));
        cairo_fill(cr);
    }
    if (o > 0) {
        // Treasure heaped in the open box.
        ellipsePath(cr, cx, y + size * 0.01, w * 0.46, size * 0.06);
        setColor(cr, hex(0x2A1404));
        cairo_fill(cr);
        // Seven coins spread from 0.16 to 0.85 of the width. The sine lifts the middle ones most:
        // at size 100 and fully open, the first sits 3 above the box edge and the fourth about
        // 7.9. The heap flattens as the chest closes.
        for (int i = 0; i < 7; ++i) {
            double px = x + w * (0.16 + 0.115 * i);
            double py = y - size * 0.03 - std::sin(i * 0.45) * size * 0.05 * o;
            ellipsePath(cr, px, py, size * 0.07, size * 0.04);
            setLinear(cr, px - size * 0.07, 0, px + size * 0.07, 0,
                      {{0, hex(0xFFF0A0)}, {1, hex(0xE0A020)}});
            cairo_fill(cr);
        }
    } else {
        // Closed lid.
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        // A curve with both control points at the same height reaches three quarters of it, so the
        // lid peaks at 0.9 domeH.
        cairo_curve_to(cr, x, y - domeH * 1.2, x + w, y - domeH * 1.2, x + w, y);
        cairo_close_path(cr);
        setLinear(cr, 0, y - domeH, 0, y, {{0, hex(0xD08A3A)}, {1, hex(0x8A4A18)}});
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x3A1E08));
        cairo_set_line_width(cr, size * 0.03);
        cairo_stroke(cr);
        for (double bx : {0.18, 0.82}) {
            // The bands are shorter than the middle of the lid because they stand near its sloping
            // sides. For both 0.18 and 0.82 the height is 0.78 * (1 - 0.41 * 0.6) = 0.59 domeH,
            // which stays below the curve.
            cairo_rectangle(cr, x + w * bx - size * 0.04,
                            y - domeH * 0.78 * (1 - std::pow(2 * bx - 1, 2) * 0.6), size * 0.08,
                            domeH * 0.78 * (1 - std::pow(2 * bx - 1, 2) * 0.6));
            setColor(cr, hex(0xE8B43A));
            cairo_fill(cr);
        }
    }
    // The lock plate comes last because it straddles the seam between lid and box in both states.
    roundedRect(cr, cx - size * 0.07, y - size * 0.04, size * 0.14, size * 0.14, size * 0.03);
    setColor(cr, hex(0xFFD34A));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, size * 0.015);
    setColor(cr, hex(0x7A4A08));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void arrowGlyph(cairo_t* cr, double cx, double cy, double size, bool pointsLeft, const Rgba& c) {
    // d mirrors the triangle: at size 100 the tip is 42 from cx on the chosen side and the base 22
    // on the other, so cx is not the midpoint.
    const double d = pointsLeft ? -1 : 1;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx + d * size * 0.42, cy);
    cairo_line_to(cr, cx - d * size * 0.22, cy - size * 0.42);
    cairo_line_to(cr, cx - d * size * 0.22, cy + size * 0.42);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size * 0.16);
    setColor(cr, darken(c, 0.55));
    // The fill covers the inner half of this stroke, leaving a dark border of 0.08 size with
    // rounded corners.
    cairo_stroke_preserve(cr);
    setColor(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

void plusMinusGlyph(cairo_t* cr, double cx, double cy, double size, bool plus, const Rgba& c) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size / 2, cy);
    cairo_line_to(cr, cx + size / 2, cy);
    if (plus) {
        cairo_move_to(cr, cx, cy - size / 2);
        cairo_line_to(cr, cx, cy + size / 2);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Round caps add half the line width at each end, so the glyph is 1.42 times size across. The
    // second, narrower stroke leaves a dark border of 0.08 size.
    cairo_set_line_width(cr, size * 0.42);
    setColor(cr, darken(c, 0.6));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, size * 0.26);
    setColor(cr, c);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void menuGlyph(cairo_t* cr, double cx, double cy, double size, const Rgba& c) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The dark pass finishes all three bars before the bright pass begins. At size 100 the bars
    // are 32 apart and the dark strokes 26 thick, which leaves gaps of 6.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, cx - size * 0.4, cy + i * size * 0.32);
            cairo_line_to(cr, cx + size * 0.4, cy + i * size * 0.32);
        }
        cairo_set_line_width(cr, pass == 0 ? size * 0.26 : size * 0.16);
        setColor(cr, pass == 0 ? darken(c, 0.6) : c);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void cameraIcon(cairo_t* cr, double cx, double cy, double size) {
    const double w = size * 0.8, h = size * 0.52;
    cairo_save(cr);
    // The hump reaches slightly below the top of the body, which is drawn over it, so no gap can
    // show between them.
    roundedRect(cr, cx - w * 0.2, cy - h / 2 - size * 0.1, w * 0.36, size * 0.14, size * 0.04);
    setColor(cr, hex(0x39424E));
    cairo_fill(cr);
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, size * 0.08);
    setLinear(cr, 0, cy - h / 2, 0, cy + h / 2, {{0, hex(0x6B7A8C)}, {1, hex(0x2E3640)}});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, h * 0.36, 0, 2 * kPi);
    // The bright spot is offset up and to the left but stays within the lens circle, giving the
    // glass a reflection.
    setRadial(cr, cx - h * 0.1, cy - h * 0.1, 0, cx, cy, h * 0.36,
              {{0, hex(0x9AD8FF)}, {0.6, hex(0x1E5A8A)}, {1, hex(0x0A1A2A)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void simpleFish(cairo_t* cr, double cx, double cy, double len, const Rgba& body, const Rgba& fin,
                bool facesLeft) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The fish is drawn with its nose at negative x, facing left. Flipping the x axis turns it
    // around without a second set of coordinates, and the vertical shading is not affected.
    if (!facesLeft) cairo_scale(cr, -1, 1);
    const double h = len * 0.42;
    // Tail.
    cairo_new_path(cr);
    // The tail starts at 0.3 len, ahead of the body's end at 0.34 len, so the body painted later
    // covers the joint. The fins reach 0.52 len, a little past the nominal length.
    cairo_move_to(cr, len * 0.3, 0);
    cairo_line_to(cr, len * 0.52, -h * 0.55);
    cairo_curve_to(cr, len * 0.46, -h * 0.1, len * 0.46, h * 0.1, len * 0.52, h * 0.55);
    cairo_close_path(cr);
    setColor(cr, fin);
    cairo_fill(cr);
    // Body.
    cairo_new_path(cr);
    cairo_move_to(cr, -len * 0.5, 0);
    cairo_curve_to(cr, -len * 0.35, -h * 0.62, len * 0.2, -h * 0.6, len * 0.34, 0);
    cairo_curve_to(cr, len * 0.2, h * 0.6, -len * 0.35, h * 0.62, -len * 0.5, 0);
    cairo_close_path(cr);
    setLinear(cr, 0, -h / 2, 0, h / 2,
              {{0, lighten(body, 0.35)}, {0.6, body}, {1, darken(body, 0.3)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, len * 0.025));
    setColor(cr, darken(body, 0.5));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, -len * 0.3, -h * 0.08, len * 0.06, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The pupil sits slightly nearer the nose than the white of the eye, so the fish looks ahead.
    cairo_arc(cr, -len * 0.31, -h * 0.08, len * 0.035, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.1);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
