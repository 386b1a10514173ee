// Effect frames: the spinning coin, the lightning strike, the ice block,
#include <vector>
// the treasure box opening, and the three particle textures.

#include <cmath>
#include <cstdio>
#include <string>

#include "Art.h"
#include "Draw.h"
#include "Rng.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// One turn of the coin in nine frames.
Canvas coinFrame(int i) {
    Canvas c(60, 60);
    cairo_t* cr = c.cr();
    // The cosine gives the coin's apparent width: 1 for frame 0, about 0.17 for frame 2 and -0.5
    // for frame 3, where the sign turns negative. Dividing by 9 rather than 8 means the last frame
    // does not repeat the first, so the loop runs evenly.
    const double squash = std::cos(2 * kPi * i / 9.0);
    glow(c.cr(), 30, 30, 29, hex(0xFFE27A, 0.45));
    coin(cr, 30, 30, 22, squash);
    // In these two frames the coin is nearly face on, with widths of 1 and about -0.94, so the
    // glint falls where the face is broad.
    if (i == 0 || i == 4) {
        starPath(cr, 44, 15, 7, 2, 4);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
    }
    return c;
}

// A jagged bolt from the top edge down to (x1, y1).
void bolt(cairo_t* cr, Rng& rng, double x0, double y0, double x1, double y1, double width,
          double alpha, int depth) {
    // Nine steps make ten points: the two ends and eight between them. The ends get no jitter, so
    // the bolt starts and lands exactly where the caller asked.
    const int steps = 9;
    std::vector<std::pair<double, double>> pts{{x0, y0}};
    for (int k = 1; k < steps; ++k) {
        double t = static_cast<double>(k) / steps;
        // Only x is shaken. The y values advance evenly, so a bolt never doubles back upwards.
        pts.push_back({x0 + (x1 - x0) * t + rng.range(-14, 14), y0 + (y1 - y0) * t});
    }
    pts.push_back({x1, y1});
    // The same points are stroked three times, from a wide violet haze to a thin white core. A
    // width of 5.5 gives 22, 11 and 4.4 px. The path is rebuilt on each pass because cairo_stroke
    // clears it.
    for (int pass = 0; pass < 3; ++pass) {
        cairo_new_path(cr);
        cairo_move_to(cr, pts[0].first, pts[0].second);
        for (size_t k = 1; k < pts.size(); ++k) cairo_line_to(cr, pts[k].first, pts[k].second);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        const double widths[] = {width * 4, width * 2, width * 0.8};
        const Rgba cols[] = {hex(0x8A6AFF, 0.35 * alpha), hex(0x9AE8FF, 0.8 * alpha),
                             hex(0xFFFFFF, alpha)};
        cairo_set_line_width(cr, widths[pass]);
        setColor(cr, cols[pass]);
        cairo_stroke(cr);
    }
    // Depth is what ends the recursion: each call passes one less, and a bolt of depth 0 has no
    // branches.
    if (depth > 0) {
        for (int b = 0; b < 2; ++b) {
            // With ten points the argument is 6, and the added 2 keeps forks away from the start
            // of the bolt.
            size_t k = 2 + rng.below(static_cast<int>(pts.size()) - 4);
            double bx = pts[k].first, by = pts[k].second;
            // A branch heads 30 to 70 px further down at half the width and 0.8 of the opacity. It
            // draws from the same generator as its parent, so adding or removing a random call
            // changes every shape drawn after it.
            bolt(cr, rng, bx, by, bx + rng.range(-50, 50), by + rng.range(30, 70), width * 0.5,
                 alpha * 0.8, depth - 1);
        }
    }
}

// Six frames, 0.1 s each: the bolt forks down, flashes, and fades to sparks.
Canvas strikeFrame(int i) {
    const int w = 150, h = 260;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    // A fixed seed for each frame gives the same picture on every run, while a different seed per
    // frame makes the bolt jump from frame to frame.
    Rng rng(900 + i);
    const double ground = h - 40;
    // One opacity per frame, so i must stay within 0 to 5.
    const double alpha[] = {0.7, 1.0, 1.0, 1.0, 0.7, 0.35};
    if (i >= 1 && i <= 4) glow(cr, w / 2.0, ground, 74, hex(0xC8E8FF, 0.6 * alpha[i]));
    if (i == 2) glow(cr, w / 2.0, h / 2.0, 120, hex(0xE0F0FF, 0.35));
    // In the first frame the bolt stops at 55 percent of the way, y = 121 of 220, so it seems to
    // be still on its way down.
    const double reach = i == 0 ? ground * 0.55 : ground;
    // Frame 2 is the peak, with the thickest bolt and the extra glow. Branches appear in frames 1
    // to 3 only.
    bolt(cr, rng, w / 2.0 + rng.range(-10, 10), 0, w / 2.0, reach, i == 2 ? 7 : 5.5, alpha[i],
         i >= 1 && i <= 3 ? 1 : 0);
    if (i >= 2) {
        // Impact ring and sparks.
        cairo_new_path(cr);
        // The ring spreads with the frame number, from 38 x 13 px radii in frame 2 to 65 x 22 in
        // frame 5. Its flat shape makes it lie on the ground.
        ellipsePath(cr, w / 2.0, ground, 20 + i * 9, 7 + i * 3);
        cairo_set_line_width(cr, 3);
        setColor(cr, hex(0xE0F4FF, 0.8 * alpha[i]));
        cairo_stroke(cr);
        for (int k = 0; k < 10; ++k) {
            // Angles from -pi to 0 have a sine of zero or less, and y grows downwards, so the
            // sparks fly up from the ground. In frame 5 they reach at most 70 px sideways plus
            // their own 4, just inside the half width of 75.
            double a = rng.range(-kPi, 0);
            double d = rng.range(10, 30 + i * 8);
            starPath(cr, w / 2.0 + std::cos(a) * d, ground + std::sin(a) * d * 0.6, 4, 1.2, 4);
            setColor(cr, hex(0xFFFFE0, alpha[i]));
            cairo_fill(cr);
        }
    }
    return c;
}

void iceCrystal(cairo_t* cr, double x, double y, double len, double width, double angle,
                double alpha) {
    cairo_save(cr);
    // The crystal is drawn with its root at the origin and its tip at -len, so angle 0 points
    // straight up and larger angles turn it clockwise. The gradient is set under the same
    // transform and turns with it.
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, -width / 2, -len * 0.2);
    cairo_line_to(cr, -width / 2.5, -len * 0.8);
    cairo_line_to(cr, 0, -len);
    cairo_line_to(cr, width / 2.5, -len * 0.8);
    cairo_line_to(cr, width / 2, -len * 0.2);
    cairo_close_path(cr);
    setLinear(cr, -width / 2, 0, width / 2, 0,
              {{0, hex(0xBFF4FF, 0.85 * alpha)},
               {0.45, hex(0xFFFFFF, 0.95 * alpha)},
               {1, hex(0x6AC8F0, 0.85 * alpha)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.3);
    setColor(cr, hex(0x2A8AC8, alpha));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Seven frames: crystals spring up, lock into a block, then crack apart.
Canvas iceFrame(int i) {
    const int s = 150;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double cx = s / 2.0, cy = s / 2.0;
    // Both tables hold one value for each of the seven frames, so i must stay within 0 to 6. Size
    // is full in frames 3 to 5, while the fade begins in frame 5.
    const double grow[] = {0.35, 0.6, 0.85, 1.0, 1.0, 1.0, 0.9};
    const double alpha[] = {0.9, 1, 1, 1, 1, 0.75, 0.45};
    const double g = grow[i];
    glow(cr, cx, cy, 70, hex(0xC8F4FF, 0.5 * alpha[i]));
    if (i >= 3 && i <= 5) {
        // The block itself.
        cairo_new_path(cr);
        const double r = 52;
        for (int k = 0; k < 6; ++k) {
            // Starting at 30 degrees puts corners at the very top and bottom of the hexagon and
            // leaves its left and right sides upright.
            double a = kPi / 6 + k * kPi / 3;
            double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
            if (k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        setLinear(cr, cx - r, cy - r, cx + r, cy + r,
                  {{0, hex(0xE8FCFF, 0.75 * alpha[i])},
                   {0.5, hex(0x9AE0FF, 0.55 * alpha[i])},
                   {1, hex(0x4AA8E0, 0.7 * alpha[i])}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        setColor(cr, hex(0xFFFFFF, 0.9 * alpha[i]));
        cairo_stroke(cr);
        if (i == 5) {
            cairo_set_line_width(cr, 2);
            setColor(cr, hex(0x1A6AA8, 0.8));
            // The crack is two lines in one path: a long one across the block and a branch that
            // leaves it at (cx - 5, cy - 5).
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 30, cy - 40);
            cairo_line_to(cr, cx - 5, cy - 5);
            cairo_line_to(cr, cx + 25, cy + 10);
            cairo_line_to(cr, cx + 45, cy + 35);
            cairo_move_to(cr, cx - 5, cy - 5);
            cairo_line_to(cr, cx - 20, cy + 40);
            cairo_stroke(cr);
        }
    }
    // The seed is the same for every frame, unlike the lightning. Each crystal keeps its angle and
    // proportions while g scales it, so the ice seems to grow instead of being reshuffled.
    Rng rng(77);
    for (int k = 0; k < 9; ++k) {
        double a = k * 2 * kPi / 9 + rng.range(-0.2, 0.2);
        double len = rng.range(40, 62) * g;
        // In the last frame the roots move 18 px outwards and the ring breaks apart. The longest
        // crystal then reaches 62 * 0.9 + 18 = 73.8 px, still inside the half width of 75.
        double spread = i == 6 ? 18 : 0;
        // A crystal at angle a points up when a is 0, while cosine and sine measure from the
        // right. Taking off a quarter turn makes the shift follow the crystal's own direction.
        iceCrystal(cr, cx + std::cos(a - kPi / 2) * spread, cy + std::sin(a - kPi / 2) * spread,
                   len, rng.range(14, 22) * g, a, alpha[i]);
    }
    snowflake(cr, cx, cy, 30 * g, hex(0xFFFFFF, alpha[i]), 2.5);
    return c;
}

// The treasure box: it rattles (0-2), the lid opens (3-5) and light pours
// out (6-8); the item button frame follows in the game.
Canvas boxFrame(int i) {
    const int s = 120;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    // Both tables have nine entries, so i must stay within 0 to 8. The box moves in frames 1 and 2
    // only, before the lid starts to open.
    const double shake[] = {0, -4, 4, 0, 0, 0, 0, 0, 0};
    const double open[] = {0, 0, 0, 0.25, 0.55, 0.85, 1, 1, 1};
    if (i >= 5) {
        for (int k = 0; k < 10; ++k) {
            // Ten rays, 20 degrees apart, fan across the upper half from left to right. They are
            // drawn before the chest so that they seem to come from behind it.
            double a = -kPi + k * kPi / 9;
            cairo_new_path(cr);
            cairo_move_to(cr, 60, 52);
            cairo_line_to(cr, 60 + std::cos(a - 0.08) * 70, 52 + std::sin(a - 0.08) * 70);
            cairo_line_to(cr, 60 + std::cos(a + 0.08) * 70, 52 + std::sin(a + 0.08) * 70);
            cairo_close_path(cr);
            // The light strengthens from 0.12 in frame 5 to 0.36 in frame 8.
            setColor(cr, hex(0xFFF2A0, 0.12 + 0.08 * (i - 5)));
            cairo_fill(cr);
        }
    }
    cairo_save(cr);
    cairo_translate(cr, 60 + shake[i], 64);
    // The tilt follows the shift: 4 px to the side comes with 0.08 radians, leaning the same way.
    cairo_rotate(cr, shake[i] * 0.02);
    chestIcon(cr, 0, 0, 96, open[i]);
    cairo_restore(cr);
    if (i >= 6) {
        // A new seed for each frame moves the sparkles about, so they twinkle. Their number rises
        // from 11 in frame 6 to 13 in frame 8.
        Rng rng(300 + i);
        for (int k = 0; k < 5 + i; ++k) {
            double x = rng.range(22, 98), y = rng.range(8, 56);
            starPath(cr, x, y, rng.range(4, 8), 1.8, 4, rng.range(0, 45));
            setColor(cr, hex(0xFFFFFF, 0.95));
            cairo_fill(cr);
        }
    }
    return c;
}

Canvas particleBubble() {
    Canvas c(32, 32);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, 16, 16, 15, 0, 2 * kPi);
    // The disc is pure white and only its opacity changes, which leaves the colour open to
    // tinting. It reaches zero at radius 15, inside the 32 px picture, so no hard edge shows.
    setRadial(cr, 16, 16, 0, 16, 16, 15,
              {{0, {1, 1, 1, 1}}, {0.45, {1, 1, 1, 0.55}}, {1, {1, 1, 1, 0}}});
    cairo_fill(cr);
    return c;
}

Canvas particleStar() {
    Canvas c(48, 48);
    cairo_t* cr = c.cr();
    glow(cr, 24, 24, 23, {1, 1, 1, 0.7});
    starPath(cr, 24, 24, 22, 6, 4);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // A second, smaller star fills the gaps between the four long points of the first.
    starPath(cr, 24, 24, 12, 4, 4, 45);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
    return c;
}

Canvas particleSpark() {
    Canvas c(32, 32);
    cairo_t* cr = c.cr();
    glow(cr, 16, 16, 15, {1, 1, 1, 0.85});
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 16, 16);
        // The second pass turns the same thin ellipse by a quarter turn, which makes a cross.
        cairo_rotate(cr, k * kPi / 2);
        ellipsePath(cr, 0, 0, 15, 2.2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return c;
}
}  // namespace

void drawEffects(Catalog& catalog) {
    char name[40];
    // File numbers start at 1 but the drawing functions count from 0, so gold01.png is
    // coinFrame(0). The limits of these loops match the per-frame tables in the functions. Raising
    // one without extending its tables would read past their end.
    for (int i = 1; i <= 9; ++i) {
        std::snprintf(name, sizeof name, "gold0%d.png", i);
        catalog.addFrame("8goldItem", name, coinFrame(i - 1));
    }
    for (int i = 1; i <= 6; ++i) {
        std::snprintf(name, sizeof name, "light_strike_%d.png", i);
        catalog.addFrame("magic01", name, strikeFrame(i - 1));
    }
    for (int i = 1; i <= 7; ++i) {
        std::snprintf(name, sizeof name, "ice_piton_00%d.png", i);
        catalog.addFrame("magic01", name, iceFrame(i - 1));
    }
    // The box frames count from 0 in their names as well, so i is passed on unchanged.
    for (int i = 0; i <= 8; ++i) {
        std::snprintf(name, sizeof name, "ob0%d.png", i);
        catalog.addFrame("magic01", name, boxFrame(i));
    }
    catalog.addImage("particle_bubble.png", particleBubble());
    catalog.addImage("particle_star.png", particleStar());
    catalog.addImage("particle_spark.png", particleSpark());
}

}  // namespace art
