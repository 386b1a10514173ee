/*
 * Paints buttons, badges, glyphs and panels with Cairo, layering shapes so that later ones cover
 * earlier ones, which makes the drawing order matter. The two buttons and the badge create their
 * own canvas and return it, while the glyph and panel functions paint onto the caller's context. A
 * labelled button uses the glyph function for its icon and moves icon and caption together when
 * pressed.
 */
#include "Widgets.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The glyph is centred on (cx, cy) and scales with size. The lock, star, envelope and gear ignore
// c and keep their own look. Nothing is saved or restored here, so the source colour, line width
// and line join may be changed on return.
void drawGlyph(cairo_t* cr, Glyph glyph, double cx, double cy, double size, const Rgba& c) {
    switch (glyph) {
        case Glyph::None:
            break;
        case Glyph::Left:
            arrowGlyph(cr, cx, cy, size, true, c);
            break;
        case Glyph::Right:
            arrowGlyph(cr, cx, cy, size, false, c);
            break;
        case Glyph::Lock:
            lockIcon(cr, cx, cy, size * 1.1, hex(0xFFC83A));
            break;
        case Glyph::Play:
            arrowGlyph(cr, cx, cy, size * 0.9, false, c);
            break;
        case Glyph::Star:
            starPath(cr, cx, cy, size * 0.5, size * 0.22, 5);
            setColor(cr, hex(0xFFE04A));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, size * 0.06);
            setColor(cr, hex(0x8A4A00));
            cairo_stroke(cr);
            break;
        case Glyph::Mail:
            envelopeIcon(cr, cx, cy, size);
            break;
        case Glyph::Gear:
            gearIcon(cr, cx, cy, size * 0.9, hex(0xE8EEF8));
            break;
        case Glyph::Home:
            cairo_new_path(cr);
            cairo_move_to(cr, cx - size * 0.45, cy);
            cairo_line_to(cr, cx, cy - size * 0.42);
            cairo_line_to(cr, cx + size * 0.45, cy);
            cairo_line_to(cr, cx + size * 0.32, cy);
            cairo_line_to(cr, cx + size * 0.32, cy + size * 0.4);
            cairo_line_to(cr, cx - size * 0.32, cy + size * 0.4);
            cairo_line_to(cr, cx - size * 0.32, cy);
            cairo_close_path(cr);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(cr, size * 0.12);
            setColor(cr, darken(c, 0.6));
            // The outline is stroked first and the fill then covers its inner half, leaving a dark
            // rim of size * 0.06 outside the shape. The star does the reverse and shows its full
            // line width.
            cairo_stroke_preserve(cr);
            setColor(cr, c);
            cairo_fill(cr);
            break;
        case Glyph::Question:
        case Glyph::Info: {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, size * 0.45, 0, 2 * kPi);
            setColor(cr, c);
            cairo_fill(cr);
            text(cr, glyph == Glyph::Question ? "?" : "i", cx, cy, Align::Center,
                 {size * 0.6, hex(0x1A4A8A)});
            break;
        }
    }
}

Canvas labelButton(int w, int h, const std::string& caption, const ButtonLook& look, bool pressed,
                   double fontSize, Glyph glyph) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    ButtonLook l = look;
    // Capping the corner radius at 0.4 of the height keeps low buttons from getting oversized
    // corners: at h = 50 it is at most 20.
    l.radius = std::min(look.radius, h * 0.4);
    glossyButton(cr, 2, 2, w - 4, h - 4, l, pressed);
    // The content is centred on the face above the bottom shadow strip, and pressing moves it down
    // by the strip's height. With h = 64 the strip is 3.6, so cy is 30.2 at rest and 33.8 when
    // pressed.
    const double shadow = std::max(2.0, (h - 4) * 0.06);
    const double cy = 2 + (h - 4 - shadow) / 2 + (pressed ? shadow : 0);
    const double glyphSize = h * 0.42;
    double textX = w / 2.0, maxText = w - 24.0;
    if (glyph != Glyph::None) {
        // Glyph, gap of 8 and caption are centred as one group. With w = 200, h = 50 and a caption
        // 80 wide, the glyph is 21 and the total 109, so gx is 56 and textX 114.5. A long caption
        // is limited to the room left beside the glyph.
        const double tw = std::min(textWidth(cr, caption, fontSize), maxText - glyphSize - 8);
        const double total = glyphSize + 8 + tw;
        const double gx = w / 2.0 - total / 2 + glyphSize / 2;
        drawGlyph(cr, glyph, gx, cy, glyphSize, hex(0xFFFFFF));
        textX = gx + glyphSize / 2 + 8 + tw / 2;
        maxText = tw;
    }
    textFit(cr, caption, textX, cy, Align::Center,
            {fontSize, hex(0xFFFFFF), withAlpha(darken(look.rim, 0.3), 0.9), fontSize * 0.09},
            maxText);
    return c;
}

Canvas closeButton(bool pressed) {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    roundButton(cr, 32, 30, 28, {hex(0xE8483A), hex(0xFFF0E0), 28, 4}, pressed);
    const double cy = pressed ? 32 : 30, s = 11;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The wide dark pass goes under the narrower white one, leaving a 2 pixel edge on each side.
    // Both arms share one path per pass, so the dark edge of one arm never crosses the white of
    // the other.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_move_to(cr, 32 - s, cy - s);
        cairo_line_to(cr, 32 + s, cy + s);
        cairo_move_to(cr, 32 + s, cy - s);
        cairo_line_to(cr, 32 - s, cy + s);
        cairo_set_line_width(cr, pass == 0 ? 10 : 6);
        setColor(cr, pass == 0 ? hex(0x7A1408) : hex(0xFFFFFF));
        cairo_stroke(cr);
    }
    return c;
}

Canvas checkBadge(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // The margin of 2 leaves room for the outer half of the 3 pixel ring: at size 40 the radius is
    // 18 and the ring ends at 19.5, inside the canvas edge at 20.
    const double r = size / 2.0 - 2;
    cairo_new_path(cr);
    cairo_arc(cr, size / 2.0, size / 2.0, r, 0, 2 * kPi);
    setRadial(cr, size * 0.4, size * 0.35, 1, size / 2.0, size / 2.0, r,
              {{0, hex(0x8AF07A)}, {1, hex(0x1E9A2A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xFFFFFF));
    cairo_stroke(cr);
    checkMark(cr, size / 2.0, size / 2.0 + 1, size * 0.62);
    return c;
}

// An empty title leaves just the plain panel, without band or gold line.
void titledPanel(cairo_t* cr, double w, double h, const std::string& title, double bandHeight,
                 const Rgba& body, const Rgba& band) {
    panel(cr, 4, 4, w - 8, h - 8,
          {lighten(body, 0.12), darken(body, 0.12), hex(0xFFD24A), 28, 6, true});
    if (title.empty()) return;
    cairo_save(cr);
    roundedRect(cr, 10, 10, w - 20, h - 26, 22);
    // The clip trims the band's square top corners to the rounded shape. A Cairo clip can only
    // shrink, so the restore below is what lifts it before the title is drawn.
    cairo_clip(cr);
    cairo_rectangle(cr, 10, 10, w - 20, bandHeight);
    setLinear(cr, 0, 10, 0, 10 + bandHeight, {{0, lighten(band, 0.2)}, {1, darken(band, 0.15)}});
    cairo_fill(cr);
    cairo_rectangle(cr, 10, 10 + bandHeight - 3, w - 20, 3);
    setColor(cr, hex(0xFFD24A));
    cairo_fill(cr);
    cairo_restore(cr);
    textFit(cr, title, w / 2, 10 + bandHeight / 2, Align::Center,
            {bandHeight * 0.5, hex(0xFFFFFF), withAlpha(darken(band, 0.6), 0.9), 3, true, true},
            w - 160);
}

// The gradient runs from y to y + h, so it follows the sheet wherever it is placed. The border is
// centred on the edge and reaches 1.25 units beyond the given rectangle.
void parchment(cairo_t* cr, double x, double y, double w, double h, double radius) {
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, radius);
    setLinear(cr, 0, y, 0, y + h, {{0, hex(0xFFF8E4)}, {1, hex(0xF2DCAA)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, hex(0xB88A4A));
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace art
