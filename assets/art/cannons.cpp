// The twelve cannons (rest and recoil frames), their bullets and their nets.
// Cannons rotate about their picture's centre, so the hub sits in the
// middle and the barrel points up from it; the muzzle ends about 40 px
// above the centre (60 units at the cannon's 1.5 scale, where bullets
// start).

#include <cmath>
#include <cstdio>
#include <string>

#include "Art.h"
#include "Draw.h"
#include "Tiers.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// There is no separator between the two numbers: cannon 1 at rest is gun_11.png and cannon 12 in
// recoil is gun_122.png. The names stay distinct because the frame is a single digit.
std::string gunName(int gun, int frame) {
    return "gun_" + std::to_string(gun) + std::to_string(frame) + ".png";
}
// The zero is a fixed part of the name, not padding: bullet 7 is bullet07.png, but bullet 12 is
// bullet012.png. Code that looks these frames up must build the name the same way.
std::string numbered(const char* stem, int gun) {
    return std::string(stem) + "0" + std::to_string(gun) + ".png";
}

void barrel(cairo_t* cr, double cx, double bottom, double top, double width, const Tier& t,
            int gun) {
    // The barrel stands upright and y grows downwards, so bottom is the larger number and top is
    // the muzzle end.
    const double half = width / 2;
    // Body: a cylinder lit from the upper left.
    // Tapers towards the muzzle.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - half, bottom);
    // The sides narrow to 80 percent of the width and stop 4 px below top. The muzzle ring, drawn
    // later from top - 1 to top + 7, hides that cut end.
    cairo_line_to(cr, cx - half * 0.8, top + 4);
    cairo_line_to(cr, cx + half * 0.8, top + 4);
    cairo_line_to(cr, cx + half, bottom);
    cairo_close_path(cr);
    // The gradient runs straight across, so only its x values matter. The light stop at 28 percent
    // puts the highlight left of the middle.
    setLinear(cr, cx - half, 0, cx + half, 0,
              {{0, darken(t.metal, 0.45)},
               {0.28, lighten(t.metal, 0.45)},
               {0.55, t.metal},
               {1, darken(t.metal, 0.5)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.4);
    setColor(cr, darken(t.metal, 0.65));
    cairo_stroke(cr);
    // Bands.
    const int bands = 1 + gun / 4;
    for (int i = 0; i < bands; ++i) {
        // Bands start 30 percent of the way up and share the next half of the barrel. Cannon 8 has
        // 1 + 8 / 4 = 3 bands, at about 0.30, 0.47 and 0.63 of the height. The last one stays
        // below 0.8, clear of the muzzle.
        double y = bottom - (bottom - top) * (0.3 + 0.5 * i / std::max(1, bands));
        roundedRect(cr, cx - half - 1.5, y - 2.5, width + 3, 5, 2);
        setLinear(cr, cx - half, 0, cx + half, 0,
                  {{0, darken(t.accent, 0.35)},
                   {0.3, lighten(t.accent, 0.4)},
                   {1, darken(t.accent, 0.4)}});
        cairo_fill(cr);
    }
    // Flared muzzle.
    roundedRect(cr, cx - half - 2.5, top - 1, width + 5, 8, 3);
    setLinear(
        cr, cx - half, 0, cx + half, 0,
        {{0, darken(t.metal, 0.5)}, {0.3, lighten(t.metal, 0.55)}, {1, darken(t.metal, 0.55)}});
    cairo_fill_preserve(cr);
    setColor(cr, darken(t.metal, 0.7));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // A flat dark ellipse on the ring reads as the open bore seen from a low angle.
    ellipsePath(cr, cx, top + 1.5, half * 0.7, 1.8);
    cairo_set_source_rgba(cr, 0.08, 0.05, 0.05, 0.85);
    cairo_fill(cr);
}

// Painted from large and soft to small and bright: the tier's glow, a pale yellow star, then a
// white core. Each layer would hide the next if the order were turned round.
void muzzleFlash(cairo_t* cr, double cx, double y, double size, const Tier& t) {
    glow(cr, cx, y, size * 1.1, withAlpha(lighten(t.accent, 0.3), 0.85));
    starPath(cr, cx, y, size * 0.9, size * 0.35, 8, 22.5);
    setColor(cr, {1, 0.97, 0.75, 0.9});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, y, size * 0.3, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

Canvas cannon(int gun, bool recoil) {
    const Tier& t = tier(gun);
    // The picture grows by 2 px a tier, from 56 x 102 for cannon 1 to 78 x 124 for cannon 12. Rest
    // and recoil frames share one size, so swapping them does not move the pivot. The parts below
    // are painted back to front, each covering the joins of those before it.
    const int w = 54 + 2 * gun, h = 100 + 2 * gun;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0, cy = h / 2.0;
    const double hubR = w * 0.27;
    // A larger y is lower, so the kick pulls the muzzle 5 px towards the hub while the barrel's
    // base stays put. The barrel gets shorter and nothing else moves.
    const double kick = recoil ? 5 : 0;
    const double muzzleTop = 8 + kick;

    // Breech below the hub.
    roundedRect(cr, cx - w * 0.24, cy, w * 0.48, h * 0.3, w * 0.2);
    setLinear(
        cr, cx - w * 0.22, 0, cx + w * 0.22, 0,
        {{0, darken(t.metal, 0.55)}, {0.35, lighten(t.metal, 0.2)}, {1, darken(t.metal, 0.6)}});
    cairo_fill(cr);
    // Side fins from cannon 4 on, longer as the tiers rise.
    if (gun >= 4) {
        // Both the share and the picture width grow with the tier: the reach is about 7.9 px for
        // cannon 4 and 17.5 px for cannon 12. There, hub radius plus reach is 38.5 px against a
        // half width of 39, so longer fins or a higher tier would need a wider picture.
        const double reach = w * (0.08 + 0.012 * gun);
        // Multiplying each x offset by side mirrors one outline to both flanks.
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * hubR * 0.6, cy - hubR * 0.8);
            cairo_curve_to(cr, cx + side * (hubR + reach), cy - hubR * 0.9,
                           cx + side * (hubR + reach), cy + hubR * 0.3,
                           cx + side * (hubR + reach * 0.6), cy + hubR * 1.0);
            cairo_line_to(cr, cx + side * hubR * 0.5, cy + hubR * 0.6);
            cairo_close_path(cr);
            setLinear(cr, cx, cy - hubR, cx + side * (hubR + reach), cy + hubR,
                      {{0, lighten(t.accent, 0.2)}, {1, darken(t.accent, 0.45)}});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.2);
            setColor(cr, darken(t.accent, 0.6));
            cairo_stroke(cr);
        }
    }
    // Barrels: one, two from cannon 7, three from cannon 10.
    const double bottom = cy;
    if (gun >= 10) {
        // The outer barrels end 9 px lower and are drawn first, so the middle one stands in front
        // and is the foremost muzzle.
        const double bw = w * 0.2;
        barrel(cr, cx - bw * 1.05, bottom, muzzleTop + 9, bw, t, gun);
        barrel(cr, cx + bw * 1.05, bottom, muzzleTop + 9, bw, t, gun);
        barrel(cr, cx, bottom, muzzleTop, bw * 1.1, t, gun);
    } else if (gun >= 7) {
        // The centres lie 1.24 barrel widths apart. For cannon 7 that is 19.4 px with barrels 15.6
        // px wide, which leaves a narrow gap between the bodies.
        const double bw = w * 0.23;
        barrel(cr, cx - bw * 0.62, bottom, muzzleTop, bw, t, gun);
        barrel(cr, cx + bw * 0.62, bottom, muzzleTop, bw, t, gun);
    } else {
        // A single barrel thickens with the tier, from 15.4 px for cannon 1 to 23.1 px for cannon
        // 6.
        barrel(cr, cx, bottom, muzzleTop, w * (0.26 + 0.015 * gun), t, gun);
    }
    // Collar where the barrels meet the hub.
    roundedRect(cr, cx - w * 0.3, cy - hubR - 5, w * 0.6, 9, 4);
    setLinear(
        cr, cx - w * 0.3, 0, cx + w * 0.3, 0,
        {{0, darken(t.accent, 0.4)}, {0.35, lighten(t.accent, 0.35)}, {1, darken(t.accent, 0.45)}});
    cairo_fill(cr);
    // Hub.
    cairo_new_path(cr);
    // The shadow is 2 px lower and 2 px larger than the hub, so the two meet at the top and the
    // shadow shows 4 px at the bottom.
    cairo_arc(cr, cx, cy + 2, hubR + 2, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, hubR, 0, 2 * kPi);
    // The inner circle is moved up and to the left, which makes the flat disc look like a dome lit
    // from that side.
    setRadial(cr, cx - hubR * 0.35, cy - hubR * 0.4, hubR * 0.1, cx, cy, hubR,
              {{0, lighten(t.metal, 0.55)}, {0.65, t.metal}, {1, darken(t.metal, 0.55)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.6);
    setColor(cr, darken(t.metal, 0.7));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, hubR * 0.72, 0, 2 * kPi);
    cairo_set_line_width(cr, 2.2);
    setColor(cr, withAlpha(t.accent, 0.9));
    cairo_stroke(cr);
    // Rivets.
    const int rivets = 6 + (gun >= 7 ? 2 : 0);
    for (int i = 0; i < rivets; ++i) {
        // The extra half step turns the ring so that no rivet sits at angle zero: six rivets start
        // at 30 degrees, eight at 22.5. At 0.86 of the hub radius they lie between the accent ring
        // at 0.72 and the rim.
        double a = i * 2 * kPi / rivets + kPi / rivets;
        cairo_new_path(cr);
        cairo_arc(cr, cx + std::cos(a) * hubR * 0.86, cy + std::sin(a) * hubR * 0.86, 1.6, 0,
                  2 * kPi);
        setColor(cr, lighten(t.metal, 0.6));
        cairo_fill(cr);
    }
    // Gem, larger and glowing on the strong cannons.
    const double gem = hubR * (0.34 + 0.015 * gun);
    // The glow must come before the gem, or it would wash over the gem's shading.
    if (gun >= 9) glow(cr, cx, cy, gem * 2.2, withAlpha(t.accent, 0.55));
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, gem, 0, 2 * kPi);
    setRadial(cr, cx - gem * 0.3, cy - gem * 0.35, 0, cx, cy, gem,
              {{0, {1, 1, 1, 1}}, {0.35, lighten(t.accent, 0.3)}, {1, darken(t.accent, 0.35)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, darken(t.accent, 0.6));
    cairo_stroke(cr);
    // Tier pips on the breech: one per three cannons, so the rank reads at a glance.
    const int pips = 1 + (gun - 1) / 3;
    for (int i = 0; i < pips; ++i) {
        // Subtracting half the span centres the row. Cannon 10 has 1 + 9 / 3 = 4 pips, at -10.5,
        // -3.5, 3.5 and 10.5 px from the middle.
        double px = cx + (i - (pips - 1) / 2.0) * 7;
        starPath(cr, px, cy + hubR + 8, 3.4, 1.5, 5);
        setColor(cr, hex(0xFFE680));
        cairo_fill(cr);
    }
    // The flash is painted last so that it lies over the muzzle. There is one flash on the centre
    // line, so on the two-barrel cannons it falls between the muzzles.
    if (recoil) muzzleFlash(cr, cx, muzzleTop - 1, 9 + gun * 0.4, t);
    return c;
}

Canvas bullet(int gun) {
    const Tier& t = tier(gun);
    // Bullets run from 17 x 34 for cannon 1 to 28 x 56 for cannon 12, and the shell below is sized
    // from these.
    const int w = 16 + gun, h = 32 + 2 * gun;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0;
    // Glow trail.
    ellipsePath(cr, cx, h * 0.55, w * 0.48, h * 0.44);
    setRadial(cr, cx, h * 0.45, 0, cx, h * 0.55, h * 0.45,
              {{0, withAlpha(lighten(t.accent, 0.4), 0.9)}, {1, withAlpha(t.accent, 0.0)}});
    cairo_fill(cr);
    // Shell: ogive nose, straight body, small tail fins.
    const double bw = w * 0.5, top = 2, bottom = h - 6;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, top);
    // The nose curves from the tip to the straight side, and the second curve mirrors it back up.
    // For cannon 12 the shell is 14 px wide and its sides run straight from y = 21.6 to y = 50.
    cairo_curve_to(cr, cx + bw * 0.55, top + bw * 0.5, cx + bw / 2, top + bw, cx + bw / 2,
                   top + bw * 1.4);
    cairo_line_to(cr, cx + bw / 2, bottom);
    cairo_line_to(cr, cx - bw / 2, bottom);
    cairo_line_to(cr, cx - bw / 2, top + bw * 1.4);
    cairo_curve_to(cr, cx - bw / 2, top + bw, cx - bw * 0.55, top + bw * 0.5, cx, top);
    cairo_close_path(cr);
    setLinear(
        cr, cx - bw / 2, 0, cx + bw / 2, 0,
        {{0, darken(t.metal, 0.3)}, {0.35, lighten(t.metal, 0.6)}, {1, darken(t.metal, 0.4)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setColor(cr, darken(t.metal, 0.6));
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * bw / 2, bottom - bw * 0.9);
        // The fins drop 3 px below the shell, inside the 6 px kept free under it. Their tips reach
        // 0.475 of the picture width from the centre, just short of the edge.
        cairo_line_to(cr, cx + side * bw * 0.95, bottom + 3);
        cairo_line_to(cr, cx + side * bw / 2, bottom);
        cairo_close_path(cr);
        setColor(cr, t.accent);
        cairo_fill(cr);
    }
    // The accent band starts just under the point where the nose meets the straight sides, so it
    // can be a plain rectangle.
    roundedRect(cr, cx - bw / 2, top + bw * 1.5, bw, 3, 1);
    setColor(cr, t.accent);
    cairo_fill(cr);
    return c;
}

Canvas net(int gun) {
    const Tier& t = tier(gun);
    // The net widens by 12 px a tier, from 84 to 216. The 10 px added to the picture leaves 5 px
    // around the disc. On cannon 12 a float sticks out by about 3.1 px, so larger floats would
    // soon need more margin.
    const double d = 84 + 12 * (gun - 1);
    const int size = static_cast<int>(d) + 10;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2.0, cy = size / 2.0, r = d / 2;
    // Soft fill so the whole disc covers the fish beneath it.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setRadial(cr, cx, cy, 0, cx, cy, r,
              {{0, withAlpha(t.net, 0.16)},
               {0.8, withAlpha(t.net, 0.26)},
               {1, withAlpha(t.accent, 0.4)}});
    cairo_fill(cr);
    // Diamond mesh.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r - 2, 0, 2 * kPi);
    // The mesh lines are drawn across the whole square around the disc, and this clip trims them
    // to the circle. It has to be lifted before the rim and floats, which lie outside it.
    cairo_clip(cr);
    const double cell = 11 + gun * 0.6;
    cairo_set_line_width(cr, 1.5 + gun * 0.07);
    setColor(cr, withAlpha(t.net, 0.92));
    // Each step adds one line falling to the right and one falling to the left. Running k from -2r
    // to 2r carries both sets into the corners, since a 45 degree line crossing the square shifts
    // sideways by its full width of 2r.
    for (double k = -2 * r; k <= 2 * r; k += cell) {
        cairo_move_to(cr, cx + k - r, cy - r);
        cairo_line_to(cr, cx + k + r, cy + r);
        cairo_move_to(cr, cx + k + r, cy - r);
        cairo_line_to(cr, cx + k - r, cy + r);
    }
    // All the lines are stroked as one path. Stroked one by one, the slightly transparent colour
    // would build up wherever two of them cross.
    cairo_stroke(cr);
    cairo_restore(cr);
    // Rope rim with floats.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r - 1.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 4 + gun * 0.15);
    setColor(cr, darken(t.net, 0.35));
    // The dark, wide stroke keeps the path for the narrower light one on top, which leaves a dark
    // edge on both sides of the rope.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2 + gun * 0.1);
    setColor(cr, t.net);
    cairo_stroke(cr);
    // Integer division adds a float at every second cannon: 6 for cannon 1, 7 for cannons 2 and 3,
    // and 12 for cannon 12.
    const int floats = 6 + gun / 2;
    for (int i = 0; i < floats; ++i) {
        double a = i * 2 * kPi / floats;
        double fx = cx + std::cos(a) * (r - 1.5), fy = cy + std::sin(a) * (r - 1.5);
        cairo_new_path(cr);
        cairo_arc(cr, fx, fy, 3.2 + gun * 0.12, 0, 2 * kPi);
        setRadial(cr, fx - 1, fy - 1, 0, fx, fy, 3.5 + gun * 0.12,
                  {{0, lighten(t.accent, 0.6)}, {1, darken(t.accent, 0.25)}});
        cairo_fill(cr);
    }
    // A few sparkles on the strong nets.
    if (gun >= 6) {
        for (int i = 0; i < gun / 3; ++i) {
            // A step of 2.4 radians, about 137 degrees, scatters the sparkles without lining them
            // up. Adding gun turns the pattern differently for each net. Cannon 6 gets two
            // sparkles and cannon 12 gets four.
            double a = i * 2.4 + gun;
            double sx = cx + std::cos(a) * r * 0.55, sy = cy + std::sin(a) * r * 0.55;
            starPath(cr, sx, sy, 5, 1.5, 4);
            cairo_set_source_rgba(cr, 1, 1, 0.9, 0.9);
            cairo_fill(cr);
        }
    }
    return c;
}
}  // namespace

void drawCannons(Catalog& catalog) {
    // Cannons count from 1, and the same number picks the tier colours and builds the file names.
    // The two cannon frames go to one sheet, the bullet and the net to another.
    for (int gun = 1; gun <= 12; ++gun) {
        catalog.addFrame("8goldItem", gunName(gun, 1), cannon(gun, false));
        catalog.addFrame("8goldItem", gunName(gun, 2), cannon(gun, true));
        catalog.addFrame("net01", numbered("bullet", gun), bullet(gun));
        catalog.addFrame("net01", numbered("net", gun), net(gun));
    }
}

}  // namespace art
