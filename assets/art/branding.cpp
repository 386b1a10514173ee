// The game's own face: the logo, the icon, the loading screen with its bar
// and caption, and the banner that announces a big school of fish.

#include <algorithm>
#include <cmath>
#include <string>

#include "Art.h"
#include "Draw.h"
#include "Filters.h"
#include "Scenery.h"

namespace art {

namespace {
// A word with a thick outline, a gradient face and a glossy top.
void logoWord(cairo_t* cr, const std::string& word, double cx, double baseline, double size,
              const Rgba& top, const Rgba& bottom, double tilt) {
    // The translate and rotate put the middle of the word's baseline at the origin, so every
    // offset below is measured from there. This save is also what lets the restore at the end drop
    // the clip set for the gloss.
    cairo_save(cr);
    cairo_translate(cr, cx, baseline);
    cairo_rotate(cr, tilt);
    selectFont(cr, size, true);
    cairo_text_extents_t e;
    cairo_text_extents(cr, word.c_str(), &e);
    // Half the advance to the left of the origin centres the word on cx.
    const double x = -e.x_advance / 2;
    cairo_new_path(cr);
    // The shadow copy sits 3 px right and 6 px down. It has to be painted before the outline and
    // the face, which then cover all but its offset edge.
    cairo_move_to(cr, x + 3, 6);
    cairo_text_path(cr, word.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size * 0.2);
    cairo_set_source_rgba(cr, 0, 0.05, 0.2, 0.5);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, 0);
    cairo_text_path(cr, word.c_str());
    // One path is stroked twice, widest first, and filled last. At size 96 the dark stroke is 16.3
    // px wide and the white one 6.7 px. Half of each falls outside the letter, so 3.4 px of white
    // shows, then about 4.8 px of dark. Reversing the order would bury the white line.
    cairo_set_line_width(cr, size * 0.17);
    setColor(cr, hex(0x0A2A5A));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, size * 0.07);
    setColor(cr, hex(0xFFFFFF));
    cairo_stroke_preserve(cr);
    // y_bearing is negative, since y grows downwards and the letters rise above the baseline. The
    // gradient therefore runs from the top of the tallest letter down to the baseline.
    setLinear(cr, 0, e.y_bearing, 0, 0, {{0, top}, {1, bottom}});
    cairo_fill_preserve(cr);
    // The letter path becomes the clip, which keeps the plain gloss rectangle inside the letters.
    // The fill before it has to preserve the path for this to work.
    cairo_clip(cr);
    cairo_rectangle(cr, x - 10, e.y_bearing - 4, e.x_advance + 20, -e.y_bearing * 0.45);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The fish is read back from the catalog, so its frame must have been added before this runs.
Canvas logo(const Catalog& catalog) {
    const int w = 520, h = 230;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    ellipsePath(cr, w / 2.0, h / 2.0, w / 2.0 - 4, h / 2.0 - 4);
    setRadial(cr, w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0,
              {{0, hex(0x7AE8FF, 0.45)}, {0.6, hex(0x7AE8FF, 0.2)}, {1, hex(0x7AE8FF, 0)}});
    cairo_fill(cr);
    drawBranchCoral(cr, 44, 214, 150, hex(0xFF6F61), 5);
    drawFanCoral(cr, 452, 224, 96, hex(0xF368E0), 9);
    logoWord(cr, "Coral", 250, 102, 96, hex(0xFFB0A0), hex(0xFF4F5A), -0.04);
    logoWord(cr, "Catch", 286, 200, 96, hex(0xFFF4A0), hex(0xFFA21E), 0.03);
    // A fish leaping over the words, and bubbles.
    const Canvas& fish = catalog.frame("fish03_01.png");
    // The smaller ratio fits the fish inside 110 x 70 without distorting it: a 220 x 100 picture
    // gives min(0.5, 0.7) = 0.5 and is drawn 110 x 50.
    const double k = std::min(110.0 / fish.width(), 70.0 / fish.height());
    cairo_save(cr);
    cairo_translate(cr, 440, 46);
    // The last transform set acts on the picture first, so the fish is mirrored and then tilted.
    // The tilt itself is not mirrored.
    cairo_rotate(cr, 0.35);
    cairo_scale(cr, -k, k);  // the fish faces left: turn it to leap right
    // Offsetting by half the picture puts its centre on the origin, so the fish scales and turns
    // about its middle.
    cairo_set_source_surface(cr, fish.surface(), -fish.width() / 2.0, -fish.height() / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
    for (int i = 0; i < 5; ++i) bubble(cr, 60 + i * 13, 60 - i * 11, 5 + i * 1.5, 1.0);
    return c;
}

Canvas icon(const Catalog& catalog) {
    const int s = 144;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    roundedRect(cr, 2, 2, s - 4, s - 4, 30);
    cairo_save(cr);
    // Everything up to the matching restore is clipped to the rounded tile, so coral, sand and
    // rays may run over its edge. Preserving the path lets the same outline be filled with water.
    cairo_clip_preserve(cr);
    setLinear(cr, 0, 0, 0, s, {{0, hex(0x6FE0F4)}, {1, hex(0x1260B0)}});
    cairo_fill(cr);
    drawLightRays(cr, s, s, 0.8, 3);
    // The centre lies 10 px below the picture, so only the top of the ellipse shows, as a sand
    // mound that peaks at y = 118.
    ellipsePath(cr, s / 2.0, s + 10.0, s * 0.8, 36);
    setColor(cr, hex(0xF3DFA6));
    cairo_fill(cr);
    drawBranchCoral(cr, 22, 138, 50, hex(0xFF6F61), 2);
    drawBrainCoral(cr, 120, 136, 40, hex(0xF368E0));
    netGlyph(cr, 96, 58, 30, hex(0xFFFFFF, 0.8), 1.6);
    const Canvas& fish = catalog.frame("fish03_01.png");
    const double k = std::min(104.0 / fish.width(), 64.0 / fish.height());
    cairo_save(cr);
    cairo_translate(cr, 64, 80);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, fish.surface(), -fish.width() / 2.0, -fish.height() / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
    coin(cr, 112, 108, 16);
    bubble(cr, 24, 34, 7, 1);
    bubble(cr, 36, 20, 4, 1);
    cairo_restore(cr);
    // The frame is stroked after the clip is gone, otherwise its outer part would be cut. At 5 px
    // wide on an inset of 3 it covers 0.5 to 5.5 px from the edge and hides the clipped rim at 2
    // px.
    roundedRect(cr, 3, 3, s - 6, s - 6, 29);
    cairo_set_line_width(cr, 5);
    setColor(cr, hex(0xFFD24A));
    cairo_stroke(cr);
    return c;
}

Canvas loadingBackground() {
    const int w = 960, h = 640;
    Canvas c(w, h);
    drawReefScene(c.cr(), w, h, Reef::Lagoon, 55, false);
    // The blur comes before the vignette, so only the scene is softened.
    blur(c, 6);
    cairo_t* cr = c.cr();
    setRadial(cr, w / 2.0, h / 2.0, 80, w / 2.0, h / 2.0, w * 0.65,
              {{0, {0, 0.05, 0.2, 0.1}}, {1, {0, 0.02, 0.12, 0.6}}});
    cairo_paint(cr);
    return c;
}

Canvas loadingFrame() {
    // The frame leaves 12 px at each side and 9 px above and below a centred 496 x 26 fill. The
    // slot is one pixel larger than the fill on every side, which leaves a thin dark rim.
    Canvas c(520, 44);
    cairo_t* cr = c.cr();
    roundedRect(cr, 2, 2, 516, 40, 20);
    setLinear(cr, 0, 2, 0, 42, {{0, hex(0xFFF0A0)}, {0.5, hex(0xE8B23A)}, {1, hex(0x8A5A10)}});
    cairo_fill(cr);
    // The fill is drawn 496 x 26 centred on this frame.
    insetSlot(cr, 11, 8, 498, 28, 13, hex(0x0A1E3A));
    return c;
}

// Stretched from nothing to full width while loading, so it has no
// horizontal detail that would look squashed.
Canvas loadingFill() {
    Canvas c(496, 26);
    cairo_t* cr = c.cr();
    roundedRect(cr, 0, 0, 496, 26, 12);
    setLinear(cr, 0, 0, 0, 26, {{0, hex(0xB8FF7A)}, {0.5, hex(0x3ADA5A)}, {1, hex(0x1A8A3A)}});
    cairo_fill(cr);
    roundedRect(cr, 6, 3, 484, 8, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    return c;
}

Canvas loadingCaption() {
    Canvas c(280, 48);
    cairo_t* cr = c.cr();
    text(cr, "Loading...", 140, 24, Align::Center,
         {34, hex(0xFFFFFF), hex(0x0A2A5A), 4, true, true});
    return c;
}

// Crosses the screen from right to left like a fish, so it leads with a
// fish head on its left end.
Canvas schoolBanner(const Catalog& catalog) {
    const int w = 360, h = 100;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 70, 18);
    // The right end is a ragged tail: the edge goes out to x = 354, in to 342 at mid height and
    // out to 354 again.
    cairo_line_to(cr, w - 30.0, 18);
    cairo_line_to(cr, w - 6.0, 34);
    cairo_line_to(cr, w - 18.0, 50);
    cairo_line_to(cr, w - 6.0, 66);
    cairo_line_to(cr, w - 30.0, 82);
    cairo_line_to(cr, 70, 82);
    cairo_close_path(cr);
    setLinear(cr, 0, 18, 0, 82, {{0, hex(0xFF7A45)}, {1, hex(0xD83A1A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, hex(0xFFE27A));
    cairo_stroke(cr);
    const Canvas& fish = catalog.frame("fish11_01.png");
    const double k = std::min(120.0 / fish.width(), 90.0 / fish.height());
    cairo_save(cr);
    // The fish is not mirrored here, because its picture already faces left. At most 120 px wide
    // around x = 64, it reaches no further right than 124 and covers the banner's straight left
    // end at x = 70.
    cairo_translate(cr, 64, 50);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, fish.surface(), -fish.width() / 2.0, -fish.height() / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
    text(cr, "Big school", 226, 36, Align::Center, {24, hex(0xFFFFFF), hex(0x6A1400), 3});
    text(cr, "coming!", 226, 64, Align::Center, {24, hex(0xFFF4A0), hex(0x6A1400), 3});
    return c;
}
}  // namespace

// The logo, the icon and the banner use fish03_01.png and fish11_01.png from this same catalog, so
// the fish must be drawn into it first. The loading pictures need nothing from it.
void drawBranding(Catalog& catalog) {
    catalog.addImage("fish_logo.png", logo(catalog));
    catalog.addImage("Icon.png", icon(catalog));
    catalog.addImage("loading_bg.jpg", loadingBackground());
    catalog.addImage("loading_progress_bg.png", loadingFrame());
    catalog.addImage("loading_progress.png", loadingFill());
    catalog.addImage("loading_text.png", loadingCaption());
    catalog.addImage("fishComing.png", schoolBanner(catalog));
}

}  // namespace art
