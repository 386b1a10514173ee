#pragma once
// Whole pictures built from the toolkit that several screens share: captioned
// buttons in the house colours, the close button, framed panels with a title
// band, and the check mark badge.

#include <string>

#include "Canvas.h"
#include "Draw.h"

namespace art {

namespace look {
inline const ButtonLook kGreen{hex(0x3DBE4A), hex(0x0E5A1A), 18, 3};
inline const ButtonLook kOrange{hex(0xFF9F1C), hex(0x8A3A00), 18, 3};
inline const ButtonLook kBlue{hex(0x2E8BE8), hex(0x0E3A78), 18, 3};
inline const ButtonLook kRed{hex(0xE84A3A), hex(0x7A1408), 18, 3};
inline const ButtonLook kGrey{hex(0x8A96A8), hex(0x3A4250), 18, 3};
inline const ButtonLook kPurple{hex(0xA35AE8), hex(0x4A1A78), 18, 3};
}  // namespace look

enum class Glyph { None, Left, Right, Lock, Play, Star, Mail, Gear, Home, Question, Info };

/// A button picture with a caption (and an optional glyph before it).
Canvas labelButton(int w, int h, const std::string& caption, const ButtonLook& look, bool pressed,
                   double fontSize, Glyph glyph = Glyph::None);
/// The round red close button with a white cross.
Canvas closeButton(bool pressed);
/// A green disc with a white-edged check mark.
Canvas checkBadge(int size);

/// A framed panel filling the canvas, with a title band on top when
/// `title` is not empty (bandHeight tall).
void titledPanel(cairo_t* cr, double w, double h, const std::string& title, double bandHeight,
                 const Rgba& body, const Rgba& band);

/// A parchment area (light, for dark text).
void parchment(cairo_t* cr, double x, double y, double w, double h, double radius);

/// Draws a glyph centred at (cx, cy).
void drawGlyph(cairo_t* cr, Glyph glyph, double cx, double cy, double size, const Rgba& c);

}  // namespace art
