/*
 * Paints underwater backdrops and the corals, plants and small animals that fill them.
 * drawReefScene builds a picture from back to front: water, light, distant haze, sand, plants,
 * mounds, items on the bed, bubbles and a dark strip at the bottom. Its positions, sizes and many
 * of its choices come from one generator that is passed by reference to the local helpers, so the
 * order of the calls shapes the picture. The public plant and coral functions that need chance
 * take a seed and run a generator of their own. Drawing state such as clips and line widths is
 * kept inside cairo_save and cairo_restore pairs.
 */
#include "Scenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Rng.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// reefPalette indexes this table with the numeric value of Reef, so the entries must stay in the
// order of that enum, and a new reef needs a new entry.
const ReefPalette kPalettes[] = {
    // Lagoon: shallow, sunny turquoise over pale sand.
    {hex(0x7FE6F0), hex(0x1FA3C4), hex(0xF3DFA6), hex(0xC9A86A), hex(0x3FB8C8, 0.55), hex(0x8FA8A0),
     0.9},
    // Coral garden: clear mid-blue, warm sand, lots of colour.
    {hex(0x4FC3EA), hex(0x1767B3), hex(0xE8C98C), hex(0xB08A58), hex(0x2A7FC0, 0.5), hex(0x8A86A8),
     0.7},
    // Kelp forest: green-teal, darker sand.
    {hex(0x4FB8A2), hex(0x0E4D5C), hex(0xA89A6A), hex(0x6E6440), hex(0x1D6E66, 0.55), hex(0x6A7A62),
     0.5},
    // Abyss: deep navy, almost no light.
    {hex(0x1B3E7A), hex(0x050A22), hex(0x3A3550), hex(0x1E1A30), hex(0x1A2A5A, 0.6), hex(0x4A4668),
     0.15},
};

// Draws the wavy upper edge from left to right, closes the shape along the bottom of the picture,
// then scatters ripples and pebbles inside it.
void sandBed(cairo_t* cr, double w, double h, double top, const ReefPalette& p, Rng& rng) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, top + rng.range(-10, 10));
    const int bumps = 6;
    for (int i = 1; i <= bumps; ++i) {
        // x0 is the middle of a bump and x1 its end. At w = 960 the first bump has x0 = 80 and x1
        // = 160, with control points at x = 32 and x = 112.
        double x0 = w * (i - 0.5) / bumps, x1 = w * i / bumps;
        cairo_curve_to(cr, x0 - w / bumps * 0.3, top + rng.range(-18, 8), x0 + w / bumps * 0.2,
                       top + rng.range(-8, 18), x1, top + rng.range(-10, 10));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // The gradient starts 20 above the nominal top because the control points may rise up to 18
    // above it.
    setLinear(cr, 0, top - 20, 0, h, {{0, lighten(p.sand, 0.1)}, {1, p.sandShadow}});
    cairo_fill_preserve(cr);
    // The preserved outline becomes the clip, so ripples and pebbles that reach past the wavy edge
    // are cut off there. The restore at the end lifts the clip.
    cairo_clip(cr);
    // Ripples.
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 26; ++i) {
        double y = top + rng.range(10, h - top);
        double x = rng.range(-40, w);
        double len = rng.range(40, 120);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + len * 0.3, y - 5, x + len * 0.7, y - 5, x + len, y);
        setColor(cr, withAlpha(lighten(p.sand, 0.4), 0.35));
        cairo_stroke(cr);
    }
    // Pebbles.
    for (int i = 0; i < 40; ++i) {
        double x = rng.range(0, w), y = rng.range(top + 5, h);
        double r = rng.range(1.5, 4.5);
        ellipsePath(cr, x, y, r * 1.3, r);
        setColor(cr, withAlpha(darken(p.sand, rng.range(0.2, 0.5)), 0.6));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Draws a row of flat-coloured humps of random width. Each curve starts where the last one ended,
// and both of its control points share one height, which gives a rounded top.
void hazeReef(cairo_t* cr, double w, double top, const ReefPalette& p, Rng& rng) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, top + 40);
    double x = 0;
    // A step is at least 30, so the loop ends; the last hump may run past w, where the scene's
    // clip hides it.
    while (x < w) {
        double step = rng.range(30, 80);
        double peak = top - rng.range(10, 70);
        cairo_curve_to(cr, x + step * 0.2, peak, x + step * 0.8, peak, x + step,
                       top + rng.range(0, 25));
        x += step;
    }
    // The flat lower edge is meant to lie under the sand: at a scene height of 640 it sits 50
    // below the bed line, while the sand's edge dips at most 18. It must therefore be drawn before
    // the sand.
    cairo_line_to(cr, w, top + 80);
    cairo_line_to(cr, 0, top + 80);
    cairo_close_path(cr);
    setColor(cr, p.haze);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The rock stands on y and is 2 * size wide. Only its left shoulder and crown vary; the right side
// is fixed. The gradient runs from upper left to lower right, so the light seems to come from the
// left.
void rock(cairo_t* cr, double x, double y, double size, const Rgba& c, Rng& rng) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x - size, y);
    cairo_curve_to(cr, x - size, y - size * rng.range(0.6, 0.9), x - size * 0.2,
                   y - size * rng.range(0.8, 1.1), x + size * 0.3, y - size * 0.7);
    cairo_curve_to(cr, x + size * 0.9, y - size * 0.5, x + size, y - size * 0.2, x + size, y);
    cairo_close_path(cr);
    setLinear(cr, x - size, y - size, x + size, y,
              {{0, lighten(c, 0.25)}, {0.6, c}, {1, darken(c, 0.35)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void caustics(cairo_t* cr, double w, double h, double strength, Rng& rng) {
    // Returning here draws no numbers from the shared generator, so a strength at or below this
    // limit also changes everything placed after it in the scene.
    if (strength <= 0.05) return;
    cairo_save(cr);
    cairo_set_line_width(cr, 1.6);
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h * 0.35);
        double r = rng.range(12, 34);
        cairo_new_path(cr);
        cairo_move_to(cr, x - r, y);
        cairo_curve_to(cr, x - r * 0.4, y - r * 0.5, x + r * 0.4, y + r * 0.4, x + r, y - r * 0.1);
        // Lines fade with depth. y stays within 0.35h while the divisor is 0.4h, so the factor
        // falls from 1 to 0.125 and does not turn negative.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12 * strength * (1 - y / (h * 0.4)));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void glowDots(cairo_t* cr, double w, double h, Rng& rng) {
    const Rgba colors[] = {hex(0x6CF0FF), hex(0xB48CFF), hex(0x7CFFB0), hex(0xFF8CE0)};
    for (int i = 0; i < 90; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h);
        double r = rng.range(1.5, 4.5);
        // The bound must match the number of colours above.
        Rgba c = colors[rng.below(4)];
        // The halo goes first so that the small bright core painted next stays crisp on top of it.
        glow(cr, x, y, r * 4, withAlpha(c, 0.35));
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r * 0.6, 0, 2 * kPi);
        setColor(cr, withAlpha(lighten(c, 0.6), 0.9));
        cairo_fill(cr);
    }
}

void jellySilhouette(cairo_t* cr, double x, double y, double size, const Rgba& c) {
    cairo_save(cr);
    glow(cr, x, y, size * 1.3, withAlpha(c, 0.25));
    cairo_new_path(cr);
    // With y growing downwards, the arc from pi to 2 pi passes over the top and ends at the right
    // rim. The curve continues from there and sags back to the left rim, closing the bell.
    cairo_arc(cr, x, y, size * 0.5, kPi, 2 * kPi);
    cairo_curve_to(cr, x + size * 0.5, y + size * 0.15, x - size * 0.5, y + size * 0.15,
                   x - size * 0.5, y);
    setColor(cr, withAlpha(c, 0.55));
    cairo_fill(cr);
    cairo_set_line_width(cr, size * 0.05);
    for (int i = 0; i < 5; ++i) {
        // Five tentacles hang at even distances, from 0.36 * size left of the centre to 0.36 *
        // size right of it.
        double tx = x - size * 0.36 + i * size * 0.18;
        cairo_new_path(cr);
        cairo_move_to(cr, tx, y + size * 0.08);
        cairo_curve_to(cr, tx - size * 0.1, y + size * 0.4, tx + size * 0.1, y + size * 0.6, tx,
                       y + size * 0.95);
        setColor(cr, withAlpha(c, 0.45));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void vent(cairo_t* cr, double x, double y, double size, Rng& rng) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x - size * 0.5, y);
    cairo_line_to(cr, x - size * 0.18, y - size);
    cairo_line_to(cr, x + size * 0.18, y - size);
    cairo_line_to(cr, x + size * 0.5, y);
    cairo_close_path(cr);
    // The gradient is twice as wide as the base, so the cone shows only its middle half and
    // neither end colour appears at full strength.
    setLinear(cr, x - size, 0, x + size, 0,
              {{0, hex(0x3A3448)}, {0.5, hex(0x5A5068)}, {1, hex(0x221E2E)}});
    cairo_fill(cr);
    glow(cr, x, y - size, size * 0.5, hex(0xFF7A3A, 0.6));
    for (int i = 0; i < 6; ++i) {
        // Bubbles start 10 above the mouth and may climb to 2.2 * size above it, within the width
        // of a narrow column.
        bubble(cr, x + rng.range(-size * 0.2, size * 0.2), y - size - rng.range(10, size * 2.2),
               rng.range(2, 5), 0.6);
    }
    cairo_restore(cr);
}
}  // namespace

// The reference points into a static table, so it stays valid for the whole run. The value must be
// one of the enumerators that have an entry.
const ReefPalette& reefPalette(Reef reef) {
    return kPalettes[static_cast<int>(reef)];
}

void drawWater(cairo_t* cr, double w, double h, const ReefPalette& p) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    setLinear(cr, 0, 0, 0, h,
              {{0, p.waterTop}, {0.55, mix(p.waterTop, p.waterBottom, 0.6)}, {1, p.waterBottom}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawLightRays(cairo_t* cr, double w, double h, double strength, uint64_t seed) {
    if (strength <= 0) return;
    // A generator of its own keeps the rays from using up numbers of the caller's sequence.
    Rng rng(seed);
    cairo_save(cr);
    for (int i = 0; i < 7; ++i) {
        // Rays lean to the right on their way down, so some start left of the picture to light its
        // left side too.
        double x = rng.range(-0.1 * w, 1.0 * w);
        double top = rng.range(20, 70);
        double spread = rng.range(60, 160);
        double slant = w * 0.18;
        cairo_new_path(cr);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + top, 0);
        // The lower edge is wider than the upper one by spread and shifted by slant: a ray 50 wide
        // at the surface with spread 100 ends 150 wide.
        cairo_line_to(cr, x + top + slant + spread, h * 0.9);
        cairo_line_to(cr, x + slant, h * 0.9);
        cairo_close_path(cr);
        // Alpha reaches 0 at 0.9h, exactly where the shape ends, so no hard lower edge shows.
        // Overlapping rays add up to brighter patches.
        setLinear(cr, 0, 0, 0, h * 0.9,
                  {{0, {1, 1, 0.95, 0.22 * strength}}, {1, {1, 1, 0.95, 0.0}}});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Grows a branching tree with an explicit stack instead of recursion. Branches at depths 0 to 2
// push two or three children and those at depth 3 end in a tip, so a coral has between 15 and 40
// branches and 8 to 27 tips.
void drawBranchCoral(cairo_t* cr, double x, double y, double size, const Rgba& c, uint64_t seed) {
    Rng rng(seed);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    struct Branch {
        double x, y, angle, len, width;
        int depth;
    };
    // The trunk points straight up, because -pi/2 is upwards when y grows downwards.
    std::vector<Branch> stack{{x, y, -kPi / 2, size * 0.42, size * 0.12, 0}};
    std::vector<std::pair<double, double>> tips;
    while (!stack.empty()) {
        // The branch is copied before the pop, since the pushes below may overwrite or move the
        // stack's storage.
        Branch b = stack.back();
        stack.pop_back();
        double ex = b.x + std::cos(b.angle) * b.len, ey = b.y + std::sin(b.angle) * b.len;
        cairo_new_path(cr);
        cairo_move_to(cr, b.x, b.y);
        cairo_curve_to(cr, b.x + std::cos(b.angle + 0.3) * b.len * 0.5,
                       b.y + std::sin(b.angle + 0.3) * b.len * 0.5,
                       ex - std::cos(b.angle - 0.2) * b.len * 0.3,
                       ey - std::sin(b.angle - 0.2) * b.len * 0.3, ex, ey);
        cairo_set_line_width(cr, b.width);
        // Deeper branches are lighter: the darkening amount goes from 0.30 at the trunk to 0.15 at
        // depth 3.
        setColor(cr, darken(c, 0.15 + 0.05 * (3 - b.depth)));
        cairo_stroke(cr);
        if (b.depth < 3) {
            int n = 2 + (rng.below(3) == 0 ? 1 : 0);
            for (int i = 0; i < n; ++i) {
                double a = b.angle + rng.range(-0.7, 0.7);
                // Width shrinks by 0.72 a level, from 0.12 * size to about 0.045 * size at the
                // ends, thinner than the dots of 0.08 * size across that cap them.
                stack.push_back(
                    {ex, ey, a, b.len * rng.range(0.6, 0.8), b.width * 0.72, b.depth + 1});
            }
        } else {
            tips.push_back({ex, ey});
        }
    }
    // Tips wait until all branches are drawn, so no later branch covers a dot.
    for (auto [tx, ty] : tips) {
        cairo_new_path(cr);
        cairo_arc(cr, tx, ty, size * 0.04, 0, 2 * kPi);
        setColor(cr, lighten(c, 0.45));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Fills a translucent fan, then uses its outline as the clip for a net of ribs and arcs that all
// start from or centre on the foot at (x, y).
void drawFanCoral(cairo_t* cr, double x, double y, double size, const Rgba& c, uint64_t seed) {
    Rng rng(seed);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x - size * 0.7, y - size * 0.3, x - size * 0.65, y - size * 1.05, x,
                   y - size);
    cairo_curve_to(cr, x + size * 0.65, y - size * 1.05, x + size * 0.7, y - size * 0.3, x, y);
    cairo_close_path(cr);
    setColor(cr, withAlpha(c, 0.35));
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, std::max(1.0, size * 0.025));
    setColor(cr, lighten(c, 0.2));
    for (int i = 0; i < 11; ++i) {
        // Eleven ribs spread 0.16 radians apart, up to 0.8 to either side of vertical, each with a
        // small random error so the fan looks grown.
        double a = -kPi / 2 + (i - 5) * 0.16 + rng.range(-0.03, 0.03);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        // Ribs are 1.2 * size long, more than the fan's height, so that the clip and not the
        // line's end trims them at the rim.
        cairo_line_to(cr, x + std::cos(a) * size * 1.2, y + std::sin(a) * size * 1.2);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, std::max(0.8, size * 0.012));
    for (int i = 1; i < 7; ++i) {
        cairo_new_path(cr);
        // Six arcs at radii from 0.16 to 0.96 * size cross the ribs, still in the colour set for
        // them.
        cairo_arc(cr, x, y, size * i * 0.16, kPi * 1.05, kPi * 1.95);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawBrainCoral(cairo_t* cr, double x, double y, double size, const Rgba& c) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, size * 0.5, kPi, 2 * kPi);
    cairo_close_path(cr);
    setRadial(cr, x - size * 0.15, y - size * 0.35, size * 0.05, x, y, size * 0.55,
              {{0, lighten(c, 0.35)}, {0.7, c}, {1, darken(c, 0.3)}});
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, std::max(1.0, size * 0.03));
    setColor(cr, withAlpha(darken(c, 0.4), 0.6));
    for (int i = 0; i < 6; ++i) {
        // Rows lie between 0.08 and 0.455 * size above the base, which keeps them inside the
        // dome's radius of 0.5 * size.
        double yy = y - size * (0.08 + i * 0.075);
        cairo_new_path(cr);
        cairo_move_to(cr, x - size * 0.55, yy);
        for (int k = 0; k < 8; ++k) {
            // Eight steps of 0.1375 cover 1.1 * size, from just outside the dome on the left to
            // just outside on the right; the clip trims both ends.
            double xx = x - size * 0.55 + (k + 1) * size * 0.1375;
            // The sign flips with k + i, so each wave bends against its neighbour in the same row
            // and in the rows above and below.
            cairo_curve_to(cr, xx - size * 0.09, yy - size * 0.05 * ((k + i) % 2 ? 1 : -1),
                           xx - size * 0.05, yy + size * 0.05 * ((k + i) % 2 ? 1 : -1), xx, yy);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawKelp(cairo_t* cr, double x, double y, double height, double sway, const Rgba& c,
              uint64_t seed) {
    Rng rng(seed);
    cairo_save(cr);
    const int segments = 8;
    std::vector<std::pair<double, double>> spine;
    for (int i = 0; i <= segments; ++i) {
        double t = static_cast<double>(i) / segments;
        // Sway is multiplied by t, so the root stays at x and the bend grows towards the top. The
        // seed shifts the phase by 0 to 6 radians, so strands do not all curve alike.
        spine.push_back({x + std::sin(t * 3.2 + seed % 7) * sway * t, y - height * t});
    }
    cairo_new_path(cr);
    cairo_move_to(cr, spine[0].first - height * 0.015, spine[0].second);
    // The outline goes up the left side of the spine and comes back down the right side, making
    // one closed ribbon. Half its width tapers to 0.01 * height at the tip.
    for (int i = 1; i <= segments; ++i) {
        double wgt = height * (0.03 - 0.02 * i / segments);
        cairo_line_to(cr, spine[i].first - wgt, spine[i].second);
    }
    for (int i = segments; i >= 0; --i) {
        double wgt = height * (0.03 - 0.02 * i / segments);
        cairo_line_to(cr, spine[i].first + wgt, spine[i].second);
    }
    cairo_close_path(cr);
    setColor(cr, darken(c, 0.2));
    cairo_fill(cr);
    for (int i = 1; i < segments; ++i) {
        // side mirrors the leaf, so leaves alternate right and left. The loop leaves out both the
        // root and the tip, which gives seven leaves.
        double side = (i % 2) ? 1 : -1;
        double lx = spine[i].first, ly = spine[i].second;
        double len = height * rng.range(0.12, 0.2);
        cairo_new_path(cr);
        cairo_move_to(cr, lx, ly);
        cairo_curve_to(cr, lx + side * len * 0.6, ly - len * 0.6, lx + side * len * 1.1,
                       ly - len * 0.2, lx + side * len * 1.2, ly + len * 0.15);
        cairo_curve_to(cr, lx + side * len * 0.8, ly + len * 0.1, lx + side * len * 0.3,
                       ly + len * 0.05, lx, ly);
        setLinear(cr, lx, ly, lx + side * len, ly, {{0, darken(c, 0.1)}, {1, lighten(c, 0.25)}});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawStarfish(cairo_t* cr, double x, double y, double size, const Rgba& c, double angle) {
    cairo_save(cr);
    starPath(cr, x, y, size * 0.5, size * 0.2, 5, angle);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A wide stroke with round joins in the body colour blunts the star's sharp points. The path
    // is preserved because the gradient fill needs it again.
    cairo_set_line_width(cr, size * 0.12);
    setColor(cr, c);
    cairo_stroke_preserve(cr);
    setRadial(cr, x, y, 0, x, y, size * 0.5, {{0, lighten(c, 0.35)}, {1, c}});
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        // angle is in degrees, as for starPath, and -90 turns angle 0 upwards. Each of the five
        // directions, 72 degrees apart, gets dots at 0.16 and 0.32 * size from the centre.
        double a = (angle - 90 + i * 72) * kPi / 180;
        for (int k = 1; k <= 2; ++k) {
            cairo_new_path(cr);
            cairo_arc(cr, x + std::cos(a) * size * 0.16 * k, y + std::sin(a) * size * 0.16 * k,
                      size * 0.03, 0, 2 * kPi);
            setColor(cr, lighten(c, 0.6));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void drawShell(cairo_t* cr, double x, double y, double size, const Rgba& c) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x - size * 0.6, y - size * 0.1, x - size * 0.5, y - size * 0.8, x,
                   y - size * 0.8);
    cairo_curve_to(cr, x + size * 0.5, y - size * 0.8, x + size * 0.6, y - size * 0.1, x, y);
    cairo_close_path(cr);
    setLinear(cr, 0, y - size * 0.8, 0, y, {{0, lighten(c, 0.4)}, {1, darken(c, 0.15)}});
    cairo_fill(cr);
    cairo_set_line_width(cr, std::max(0.8, size * 0.04));
    setColor(cr, darken(c, 0.35));
    // Five ribs fan out from the hinge at (x, y), the outer two ending 0.34 * size to either side.
    for (int i = -2; i <= 2; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + i * size * 0.17, y - size * 0.72);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawAnemone(cairo_t* cr, double x, double y, double size, const Rgba& c, uint64_t seed) {
    Rng rng(seed);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 14; ++i) {
        // Subtracting 6.5 centres the 14 tentacles on the vertical, so they spread about 1.1
        // radians to each side.
        double a = -kPi / 2 + (i - 6.5) * 0.17;
        double len = size * rng.range(0.55, 0.8);
        double ex = x + std::cos(a) * len, ey = y + std::sin(a) * len;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + std::cos(a - 0.3) * len * 0.4, y + std::sin(a - 0.3) * len * 0.4,
                       ex + rng.range(-size * 0.1, size * 0.1), ey + size * 0.1, ex, ey);
        cairo_set_line_width(cr, size * 0.07);
        setColor(cr, c);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, ex, ey, size * 0.045, 0, 2 * kPi);
        setColor(cr, lighten(c, 0.5));
        cairo_fill(cr);
    }
    // The base goes last to cover the point where all tentacles meet.
    ellipsePath(cr, x, y, size * 0.22, size * 0.1);
    setColor(cr, darken(c, 0.35));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Composes a whole scene. Sharing one generator means that adding, removing or moving a random
// draw changes everything placed after it for the same seed. calmMiddle lowers the bed, shortens
// plants and shrinks mounds in the middle, and moves bubbles to the sides.
void drawReefScene(cairo_t* cr, double w, double h, Reef reef, uint64_t seed, bool calmMiddle) {
    const ReefPalette& p = reefPalette(reef);
    // The reef is mixed into the seed so that the same seed gives each reef its own arrangement.
    // The arithmetic is unsigned, so a large seed simply wraps.
    Rng rng(seed * 7919 + static_cast<uint64_t>(reef) * 104729);
    const double k = h / 640.0;  // element sizes follow the scene height
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    // Plants, mounds and bed items may be centred on or beyond the edges; the clip keeps them
    // inside the w x h area.
    cairo_clip(cr);
    drawWater(cr, w, h, p);
    drawLightRays(cr, w, h, p.rays, seed + 11);
    caustics(cr, w, h, p.rays, rng);
    const double bed = h * (calmMiddle ? 0.8 : 0.72);
    hazeReef(cr, w, bed - 30 * k, p, rng);
    if (reef == Reef::Abyss) {
        glowDots(cr, w, h * 0.8, rng);
        for (int i = 0; i < 3; ++i) {
            jellySilhouette(cr, rng.range(0.1, 0.9) * w, rng.range(0.12, 0.45) * h,
                            rng.range(28, 46) * k, i % 2 ? hex(0xB48CFF) : hex(0x6CF0FF));
        }
    }
    // Sand covers the foot of the haze and must come before the plants, whose roots start 10 to 40
    // units below the bed line.
    sandBed(cr, w, h, bed, p, rng);

    const Rgba coralColors[] = {hex(0xFF6F61), hex(0xFF9F43), hex(0xF368E0),
                                hex(0xFECA57), hex(0xFF4F7B), hex(0xA55EEA)};
    const Rgba abyssColors[] = {hex(0x5A4A8A), hex(0x3A6A8A), hex(0x6A3A7A), hex(0x2A5A6A)};
    // Takes one number per call from the shared generator; each bound must match the length of its
    // colour array.
    auto coralColor = [&]() {
        return reef == Reef::Abyss ? abyssColors[rng.below(4)] : coralColors[rng.below(6)];
    };
    // Tall plants at both sides frame the scene.
    if (reef == Reef::Kelp || reef == Reef::Lagoon) {
        const int count = reef == Reef::Kelp ? 16 : 6;
        const Rgba kelp = reef == Reef::Kelp ? hex(0x4E9A3A) : hex(0x4FB06A);
        for (int i = 0; i < count; ++i) {
            // Even strands go to the left 22 percent of the width and odd ones to the right.
            double x = (i % 2 == 0) ? rng.range(0, w * 0.22) : rng.range(w * 0.78, w);
            // The last four of the 16 kelp strands are moved to the middle half, which draws one
            // more random number for each.
            if (reef == Reef::Kelp && i > 11) x = rng.range(0.25, 0.75) * w;
            double tall = (reef == Reef::Kelp ? rng.range(0.55, 0.95) : rng.range(0.25, 0.4)) * h;
            // A strand of 0.8h that stands in the calm middle is cut to 0.36h.
            if (calmMiddle && x > w * 0.25 && x < w * 0.75) tall *= 0.45;
            // Blending up to 35 percent of the deep water colour into a strand makes it look
            // farther away.
            drawKelp(cr, x, bed + rng.range(10, 40) * k, tall, rng.range(15, 35) * k,
                     mix(kelp, p.waterBottom, rng.range(0, 0.35)), rng.next());
        }
    }
    if (reef == Reef::Abyss) {
        vent(cr, w * 0.14, bed + 40 * k, 70 * k, rng);
        vent(cr, w * 0.86, bed + 30 * k, 90 * k, rng);
    }
    // Reef mounds frame the scene at both sides (and dot the garden).
    std::vector<double> mounds{rng.range(0.0, 0.08), rng.range(0.92, 1.0)};
    if (reef == Reef::CoralGarden) {
        mounds.push_back(rng.range(0.22, 0.3));
        mounds.push_back(rng.range(0.7, 0.78));
    }
    for (size_t m = 0; m < mounds.size(); ++m) {
        const bool side = m < 2;
        const double mx = mounds[m] * w;
        const double my = bed + (side ? 70 : 40) * k;
        // At k = 1 a middle mound is 60 to 80 in size, or 42 to 56 when the middle is kept calm;
        // side mounds are not reduced.
        const double ms =
            (side ? rng.range(110, 150) : rng.range(60, 80)) * k * (calmMiddle && !side ? 0.7 : 1);
        rock(cr, mx, my, ms, p.rock, rng);
        rock(cr, mx + ms * 0.6, my + 8 * k, ms * 0.6, darken(p.rock, 0.1), rng);
        const int corals = side ? 5 : 3;
        for (int i = 0; i < corals; ++i) {
            double cx = mx + rng.range(-0.8, 0.9) * ms;
            // Corals sit lower the farther they are from the mound's centre, following its slope:
            // the height factor is 1 at the centre and about 0.36 at an offset of 0.9 * ms.
            double cy = my - ms * rng.range(0.35, 0.75) * (1 - std::fabs(cx - mx) / (ms * 1.4));
            double cs = ms * rng.range(0.45, 0.75);
            // The smaller bound in the Abyss limits its mounds to branch corals and anemones.
            switch (rng.below(reef == Reef::Abyss ? 2 : 4)) {
                case 0:
                    drawBranchCoral(cr, cx, cy, cs * 1.2, coralColor(), rng.next());
                    break;
                case 1:
                    drawAnemone(cr, cx, cy, cs * 0.7, coralColor(), rng.next());
                    break;
                case 2:
                    drawFanCoral(cr, cx, cy, cs, coralColor(), rng.next());
                    break;
                default:
                    drawBrainCoral(cr, cx, cy + cs * 0.1, cs * 0.8, coralColor());
                    break;
            }
        }
    }
    // Rocks and corals along the bed, denser at the sides.
    const int items = reef == Reef::CoralGarden ? 30 : (reef == Reef::Kelp ? 14 : 18);
    for (int i = 0; i < items; ++i) {
        double x = rng.range(-0.02, 1.02) * w;
        // With h = 640 and the bed at 0.72h, items stand between about y = 469 and y = 612, clear
        // of the lower edge.
        double y = bed + rng.range(0, h - bed) * 0.8 + 8 * k;
        double side = std::fabs(x / w - 0.5) * 2;  // 0 middle .. 1 edges
        // Size grows towards the edges: the factor is 0.65 in the middle and 1.25 at the sides, so
        // the centre keeps smaller pieces.
        double size = rng.range(40, 90) * k * (0.65 + 0.6 * side);
        if (reef == Reef::CoralGarden) size *= 1.15;
        // Three kinds are possible in the Abyss, which leaves out fan corals and anemones here;
        // other reefs use all five.
        switch (rng.below(reef == Reef::Abyss ? 3 : 5)) {
            case 0:
                rock(cr, x, y, size * 0.6, mix(p.sandShadow, p.waterBottom, 0.4), rng);
                break;
            case 1:
                drawBranchCoral(cr, x, y, size * 1.3, coralColor(), rng.next());
                break;
            case 2:
                drawBrainCoral(cr, x, y, size * 0.9, coralColor());
                break;
            case 3:
                drawFanCoral(cr, x, y, size * 1.1, coralColor(), rng.next());
                break;
            default:
                drawAnemone(cr, x, y, size * 0.8, coralColor(), rng.next());
                break;
        }
    }
    // Small life on the sand.
    if (reef != Reef::Abyss) {
        for (int i = 0; i < 5; ++i) {
            double x = rng.range(0.05, 0.95) * w, y = rng.range(bed + 25 * k, h - 10 * k);
            // Odd turns give starfish and even ones shells: i = 1 is the orange star, i = 3 the
            // pink one. A turn of up to 72 degrees covers every pose of a five-armed star.
            if (i % 2)
                drawStarfish(cr, x, y, rng.range(22, 34) * k,
                             i % 4 == 1 ? hex(0xFF7A45) : hex(0xF25C8A), rng.range(0, 72));
            else
                drawShell(cr, x, y, rng.range(16, 26) * k, hex(0xF8D7C0));
        }
    }
    // Bubbles rising.
    const int bubbles = reef == Reef::Abyss ? 10 : 24;
    for (int i = 0; i < bubbles; ++i) {
        double x = rng.range(0, w);
        // A bubble that lands in the middle 40 percent is placed again in one of the side bands
        // instead of being dropped, so the number of bubbles stays the same.
        if (calmMiddle && x > w * 0.3 && x < w * 0.7)
            x = rng.below(2) ? rng.range(0, w * 0.3) : rng.range(w * 0.7, w);
        bubble(cr, x, rng.range(0.05, 0.85) * h, rng.range(3, 9) * k, 0.7);
    }
    // A soft darkening at the very bottom keeps the bottom bar readable.
    cairo_rectangle(cr, 0, h * 0.86, w, h * 0.14);
    // Alpha starts at 0, so the strip has no visible upper edge, and reaches 0.35 at the bottom.
    // It is painted last to darken everything beneath it.
    setLinear(cr, 0, h * 0.86, 0, h, {{0, {0, 0, 0.1, 0}}, {1, {0, 0, 0.1, 0.35}}});
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
