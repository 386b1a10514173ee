#pragma once
// The drawing toolkit shared by every screen's pictures: colours, gradient
// fills, rounded panels, glossy buttons, captions and a set of small icons.
// Everything draws into a cairo context in its current user space.

#include <cairo.h>

#include <initializer_list>
#include <string>

namespace art {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

/// 0xRRGGBB with an alpha.
Rgba hex(unsigned rgb, double alpha = 1.0);
Rgba mix(const Rgba& a, const Rgba& b, double t);
Rgba lighten(const Rgba& c, double t);
Rgba darken(const Rgba& c, double t);
Rgba withAlpha(const Rgba& c, double alpha);

void setColor(cairo_t* cr, const Rgba& c);

struct Stop {
    double at;
    Rgba color;
};
/// Sets a linear gradient from (x0, y0) to (x1, y1) as the source.
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1,
               std::initializer_list<Stop> stops);
/// Sets a radial gradient between two circles as the source.
void setRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               std::initializer_list<Stop> stops);

// Paths (they start a new path) ----------------------------------------------
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDeg = 0);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

// Composite pieces -------------------------------------------------------------
struct ButtonLook {
    Rgba body;  // main colour
    Rgba rim;   // outer border
    double radius = 14;
    double rimWidth = 3;
};
/// A glossy pill/rounded button filling (x, y, w, h). A pressed button sits
/// lower, darker and without its drop shadow.
void glossyButton(cairo_t* cr, double x, double y, double w, double h, const ButtonLook& look,
                  bool pressed);
/// A round glossy button of radius r.
void roundButton(cairo_t* cr, double cx, double cy, double r, const ButtonLook& look, bool pressed);

struct PanelLook {
    Rgba top, bottom;  // body gradient
    Rgba rim;
    double radius = 24;
    double rimWidth = 5;
    bool shadow = true;
};
void panel(cairo_t* cr, double x, double y, double w, double h, const PanelLook& look);
/// A recessed slot (for digits, bars, text areas).
void insetSlot(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& fill);

/// Soft radial glow.
void glow(cairo_t* cr, double cx, double cy, double r, const Rgba& c);
/// A translucent bubble with a highlight.
void bubble(cairo_t* cr, double cx, double cy, double r, double alpha);

// Text --------------------------------------------------------------------------
enum class Align { Left, Center, Right };

struct TextLook {
    double size = 24;
    Rgba fill{1, 1, 1, 1};
    Rgba outline{0, 0, 0, 0};  // alpha 0: no outline
    double outlineWidth = 0;
    bool bold = true;
    bool shadow = false;  // soft drop shadow under the text
};

void selectFont(cairo_t* cr, double size, bool bold);
double textWidth(cairo_t* cr, const std::string& text, double size, bool bold = true);
/// Draws one line. y is the vertical centre of the capital letters.
void text(cairo_t* cr, const std::string& s, double x, double y, Align align, const TextLook& look);
/// As text(), shrinking the size until the line fits maxWidth.
void textFit(cairo_t* cr, const std::string& s, double x, double y, Align align, TextLook look,
             double maxWidth);
/// Word-wraps `s` into lines no wider than `width`, starting with the first
/// line's cap centre at y; returns the y after the last line. A '\n' forces a
/// break.
double paragraph(cairo_t* cr, const std::string& s, double x, double y, double width,
                 double lineHeight, Align align, const TextLook& look);

// Icons, centred at (cx, cy) and about `size` across ---------------------------
void coin(cairo_t* cr, double cx, double cy, double r, double squash = 1.0);
void coinStack(cairo_t* cr, double cx, double cy, double r, int count);
void lockIcon(cairo_t* cr, double cx, double cy, double size, const Rgba& body);
void checkMark(cairo_t* cr, double cx, double cy, double size);
void boltPath(cairo_t* cr, double cx, double cy, double size);
void lightningIcon(cairo_t* cr, double cx, double cy, double size);
void snowflake(cairo_t* cr, double cx, double cy, double size, const Rgba& c, double lineWidth);
void netGlyph(cairo_t* cr, double cx, double cy, double r, const Rgba& c, double lineWidth);
void gearIcon(cairo_t* cr, double cx, double cy, double size, const Rgba& c);
void scrollIcon(cairo_t* cr, double cx, double cy, double size);
void bagIcon(cairo_t* cr, double cx, double cy, double size);
void clockIcon(cairo_t* cr, double cx, double cy, double size);
void trophyIcon(cairo_t* cr, double cx, double cy, double size);
void envelopeIcon(cairo_t* cr, double cx, double cy, double size);
void chestIcon(cairo_t* cr, double cx, double cy, double size, double openness);
void arrowGlyph(cairo_t* cr, double cx, double cy, double size, bool pointsLeft, const Rgba& c);
void plusMinusGlyph(cairo_t* cr, double cx, double cy, double size, bool plus, const Rgba& c);
void menuGlyph(cairo_t* cr, double cx, double cy, double size, const Rgba& c);
void cameraIcon(cairo_t* cr, double cx, double cy, double size);
void simpleFish(cairo_t* cr, double cx, double cy, double length, const Rgba& body, const Rgba& fin,
                bool facesLeft);

}  // namespace art
