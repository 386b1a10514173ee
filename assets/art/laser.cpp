// The laser cannon, the laser's charge and beam frames, and the energy dial
// around the cannon. Beam frames are 100 px tall and are stretched to the
// window height; the widest firing frame sets the beam's hit band, so the
// frame widths follow the beam's visible width.

#include <cmath>
#include <cstdio>
#include <string>

#include "Art.h"
#include "Draw.h"
#include "PlayLayout.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
// It is an int, so expressions such as i * kBeamHeight / 4.0 multiply first and then divide as
// doubles: i = 1 gives 25.0, with nothing cut off.
constexpr int kBeamHeight = 100;

// Pads the frame number to two digits, so (1, 4) gives "laser1_04.png" and (3, 10) gives
// "laser3_10.png". The buffer holds 32 bytes and the longest name asked for here takes 13
// characters; snprintf would cut a longer one short instead of writing past the end.
std::string laserName(int group, int frame) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "laser%d_%02d.png", group, frame);
    return buf;
}

// Paints from back to front, so the hub covers the lower ends of the rails and the tube. Both
// states use the same canvas size and the same hub centre (62, 75), so swapping the two frames
// leaves the hub in place while the rails, the tube and the glows change.
Canvas laserCannon(bool firing) {
    const int w = 124, h = 150;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0, cy = h / 2.0;
    // Added to the y of the rail tops, lamps, tube and muzzle glow. Since y grows downward, firing
    // pulls them 5 px toward the hub; the rail feet do not use it, so the rails get shorter.
    const double kick = firing ? 5 : 0;
    const Rgba hull = hex(0x3A4A6A), trim = hex(0x9AE8FF), core = hex(0xFF5AD8);
    // Base plate.
    roundedRect(cr, cx - 34, cy + 4, 68, 52, 12);
    setLinear(cr, cx - 34, 0, cx + 34, 0,
              {{0, darken(hull, 0.5)}, {0.4, lighten(hull, 0.3)}, {1, darken(hull, 0.55)}});
    cairo_fill(cr);
    // Twin rails that frame the emitter.
    for (int side : {-1, 1}) {
        const double spread = firing ? 4 : 0;
        // side mirrors the rail about cx: at rest the centres are x = 45 and 79, and when firing
        // 41 and 83. The offsets below also carry side, which keeps the wider flare on the outer
        // edge of both rails.
        const double x = cx + side * (17 + spread);
        cairo_new_path(cr);
        cairo_move_to(cr, x - side * 6, cy + 10);
        cairo_line_to(cr, x + side * 9, cy + 4);
        cairo_line_to(cr, x + side * 6, 14 + kick);
        cairo_line_to(cr, x - side * 2, 8 + kick);
        cairo_close_path(cr);
        setLinear(cr, x - 8, 0, x + 8, 0, {{0, lighten(hull, 0.35)}, {1, darken(hull, 0.45)}});
        // Keeps the path for the stroke that follows. A plain cairo_fill would clear it and the
        // outline would not be drawn.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.5);
        setColor(cr, trim);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            double y = 30 + kick + i * 14;
            // cairo_arc joins its start to the current point with a line if there is one, so every
            // circle begins on an empty path.
            cairo_new_path(cr);
            cairo_arc(cr, x + side * 1.5, y, 2.2, 0, 2 * kPi);
            setColor(cr, firing ? lighten(core, 0.5) : trim);
            cairo_fill(cr);
        }
    }
    // Emitter tube with a glowing crystal core.
    roundedRect(cr, cx - 9, 16 + kick, 18, cy - 10, 6);
    setLinear(cr, cx - 9, 0, cx + 9, 0,
              {{0, darken(hull, 0.4)}, {0.4, lighten(hull, 0.5)}, {1, darken(hull, 0.5)}});
    cairo_fill(cr);
    roundedRect(cr, cx - 4, 20 + kick, 8, cy - 20, 4);
    setLinear(cr, 0, 20 + kick, 0, cy, {{0, lighten(core, 0.7)}, {1, core}});
    cairo_fill(cr);
    glow(cr, cx, 18 + kick, firing ? 26 : 14, withAlpha(lighten(core, 0.4), firing ? 0.95 : 0.7));
    // Hub.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 30, 0, 2 * kPi);
    setRadial(cr, cx - 10, cy - 12, 2, cx, cy, 30,
              {{0, lighten(hull, 0.55)}, {0.7, hull}, {1, darken(hull, 0.6)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, trim);
    cairo_stroke(cr);
    // Twelve ticks 30 degrees apart, from radius 22 to 27, which keeps them between the core
    // (radius 11) and the rim (radius 30).
    for (int i = 0; i < 12; ++i) {
        double a = i * kPi / 6;
        cairo_new_path(cr);
        cairo_move_to(cr, cx + std::cos(a) * 22, cy + std::sin(a) * 22);
        cairo_line_to(cr, cx + std::cos(a) * 27, cy + std::sin(a) * 27);
        cairo_set_line_width(cr, 2);
        setColor(cr, withAlpha(trim, 0.7));
        cairo_stroke(cr);
    }
    glow(cr, cx, cy, 22, withAlpha(core, firing ? 0.9 : 0.6));
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 11, 0, 2 * kPi);
    // The gradient's inner circle is set up and to the left of the centre, so the highlight looks
    // lit from that side, as on the hub.
    setRadial(cr, cx - 3, cy - 4, 0, cx, cy, 11,
              {{0, {1, 1, 1, 1}}, {0.4, lighten(core, 0.4)}, {1, darken(core, 0.3)}});
    cairo_fill(cr);
    return c;
}

// One beam frame. `energy` (0..1) sets the brightness of the core, `phase`
// moves the pulses along the beam so consecutive frames flow upward.
Canvas beam(int width, double energy, double phase, bool crackle) {
    // The width passed in is the whole canvas, faded edges included. Sideways measures below are
    // fractions of it, so a 15 px thread and a 120 px beam share one profile.
    Canvas c(width, kBeamHeight);
    cairo_t* cr = c.cr();
    const double cx = width / 2.0, w = width;
    const Rgba outer = hex(0xFF4FD8), inner = hex(0x7AF4FF);
    cairo_rectangle(cr, 0, 0, w, kBeamHeight);
    // The stops mirror each other around 0.5 and reach alpha 0 at both edges, so no hard side line
    // shows. energy scales the alpha, not the colour, so a weak beam is more transparent and must
    // stay within 0..1.
    setLinear(cr, 0, 0, w, 0,
              {{0, withAlpha(outer, 0)},
               {0.2, withAlpha(outer, 0.45 * energy)},
               {0.36, withAlpha(inner, 0.85 * energy)},
               {0.5, {1, 1, 1, energy}},
               {0.64, withAlpha(inner, 0.85 * energy)},
               {0.8, withAlpha(outer, 0.45 * energy)},
               {1, withAlpha(outer, 0)}});
    cairo_fill(cr);
    // Pulses: bright bands that become long streaks once stretched.
    for (int i = 0; i < 4; ++i) {
        // Four bands, 25 px apart, wrapped into 0..100. Phase 0.72 puts them at y = 72, 97, 22 and
        // 47. Phases above 1 are fine because of the fmod, but a negative one could give a y above
        // the canvas.
        double y = std::fmod(phase * kBeamHeight + i * kBeamHeight / 4.0, kBeamHeight);
        ellipsePath(cr, cx, y, w * 0.42, 5);
        // The gradient is round with radius w * 0.42 while the ellipse is only 5 px high each way,
        // so on a wide beam the fade runs mainly sideways.
        setRadial(cr, cx, y, 0, cx, y, w * 0.42,
                  {{0, {1, 1, 1, 0.55 * energy}}, {1, {1, 1, 1, 0}}});
        cairo_fill(cr);
    }
    if (crackle) {
        cairo_set_line_width(cr, 1.2);
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            double x = cx + side * w * 0.3;
            cairo_move_to(cr, x, 0);
            for (int k = 1; k <= 10; ++k) {
                double jitter = std::sin(k * 2.3 + phase * 11 + side) * w * 0.12;
                cairo_line_to(cr, x + jitter, k * kBeamHeight / 10.0);
            }
            cairo_set_source_rgba(cr, 1, 0.9, 1, 0.8 * energy);
            cairo_stroke(cr);
        }
    }
    // Fade the far end so the beam tip is soft.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_rectangle(cr, 0, 0, w, kBeamHeight * 0.14);
    // DEST_OUT keeps the drawn pixels in proportion to one minus the source alpha: the top row is
    // erased, and at y = 14 nothing is removed. This has to follow the pulses and bolts, or they
    // would keep a hard end.
    setLinear(cr, 0, 0, 0, kBeamHeight * 0.14, {{0, {0, 0, 0, 1}}, {1, {0, 0, 0, 0}}});
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return c;
}

// Shares its size and centre with dialNeedle(), so turning the needle image about its centre
// carries it along the ring drawn here. The platform goes first and the gauge is painted over it.
Canvas dialBackground() {
    using namespace play;
    Canvas c(kDialSize, kDialSize);
    cairo_t* cr = c.cr();
    const double cx = kDialSize / 2.0, cy = kDialSize / 2.0;
    // Turret platform, seen through the socket in the bottom bar; its top
    // edge lines up with the bar's top edge.
    cairo_save(cr);
    // The rectangle reaches past the canvas bottom, so only its top edge cuts anything. The clip
    // ends at cairo_restore; without that it would also cut the gauge, which lies in the upper
    // half.
    cairo_rectangle(cr, 0, cy - kPlatformLift, kDialSize, kDialSize);
    cairo_clip(cr);
    ellipsePath(cr, cx, cy, kDialSize / 2.0 - 2, kDialSize / 2.0 - 14);
    setRadial(cr, cx, cy, 20, cx, cy, kDialSize / 2.0,
              {{0, hex(0x4A5E80)}, {0.6, hex(0x2A3854)}, {1, hex(0x16203A)}});
    cairo_fill(cr);
    for (double r : {46.0, 70.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, 0, kPi);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgba(cr, 0.6, 0.85, 1, 0.3);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 7; ++i) {
        // Spreads seven lamps over the lower half from 18 to 162 degrees in steps of 24. Even ones
        // are gold, so both end lamps match.
        double a = kPi * (0.1 + 0.8 * i / 6.0);
        cairo_new_path(cr);
        cairo_arc(cr, cx + std::cos(a) * 84, cy + std::sin(a) * 84, 3, 0, 2 * kPi);
        setColor(cr, i % 2 ? hex(0x7AF4FF, 0.8) : hex(0xFFD34A, 0.8));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The gauge: an upper half ring that fills from left to right.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, kArcOuter + 4, kPi, 2 * kPi);
    // Going back along the inner radius in the opposite direction turns the two arcs into one
    // closed half ring. With y pointing down, kPi to 2 * kPi is the upper half, from left to
    // right.
    cairo_arc_negative(cr, cx, cy, kArcInner - 4, 2 * kPi, kPi);
    cairo_close_path(cr);
    setColor(cr, hex(0x1A2440, 0.85));
    cairo_fill(cr);
    const int segments = 15;
    for (int i = 0; i < segments; ++i) {
        // Each segment covers 12 degrees less 0.015 radians at either end, which leaves the dark
        // ring visible as a gap. The first runs from kPi + 0.015 to about kPi + 0.194.
        double a0 = kPi + kPi * i / segments + 0.015, a1 = kPi + kPi * (i + 1) / segments - 0.015;
        // Dividing by segments - 1 lets the last segment reach exactly 1. The middle one, i = 7,
        // gets 0.5, where both colour ramps give the same cyan, so there is no jump.
        double t = static_cast<double>(i) / (segments - 1);
        Rgba col = t < 0.5 ? mix(hex(0x2A6AFF), hex(0x3AF0FF), t * 2)
                           : mix(hex(0x3AF0FF), hex(0xFFD23A), (t - 0.5) * 2);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, kArcOuter, a0, a1);
        cairo_arc_negative(cr, cx, cy, kArcInner, a1, a0);
        cairo_close_path(cr);
        setColor(cr, withAlpha(col, 0.55));
        cairo_fill(cr);
    }
    // The 4.0 makes both entries double, since the braced list needs a single type. The radii are
    // the edges of the dark ring filled above.
    for (double r : {kArcInner - 4.0, kArcOuter + 4.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, kPi, 2 * kPi);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, hex(0xB8D8FF));
        cairo_stroke(cr);
    }
    // "Full" mark at the right end.
    lightningIcon(cr, cx + kArcOuter + 4, cy - 16, 20);
    return c;
}

Canvas dialNeedle() {
    using namespace play;
    Canvas c(kDialSize, kDialSize);
    cairo_t* cr = c.cr();
    const double cx = kDialSize / 2.0, cy = kDialSize / 2.0;
    // Points left at rotation 0 (empty); the game turns it clockwise.
    const double mid = (kArcInner + kArcOuter) / 2;
    glow(cr, cx - mid, cy, 16, hex(0xFFFFFF, 0.8));
    cairo_new_path(cr);
    // The pointer is a diamond that passes the ring by 10 px on both sides and is widest, 14 px,
    // at the middle radius. The rest of the canvas stays transparent so the dial shows through.
    cairo_move_to(cr, cx - kArcInner + 10, cy);
    cairo_line_to(cr, cx - mid, cy - 7);
    cairo_line_to(cr, cx - kArcOuter - 10, cy);
    cairo_line_to(cr, cx - mid, cy + 7);
    cairo_close_path(cr);
    setLinear(cr, cx - kArcOuter, cy - 7, cx - kArcInner, cy + 7,
              {{0, hex(0xFFFFFF)}, {1, hex(0xFFD23A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, hex(0x8A4A00));
    cairo_stroke(cr);
    return c;
}
}  // namespace

// main() declares the "laser" sheet before calling this. Cannon, beam and dial frames all go into
// that one sheet, so they have to fit in it together.
void drawLaser(Catalog& catalog) {
    catalog.addFrame("laser", "jg_pao1.png", laserCannon(false));
    catalog.addFrame("laser", "jg_pao2.png", laserCannon(true));
    // Charge: a thin thread that thickens and brightens (0.42 s in all).
    for (int i = 1; i <= 10; ++i) {
        // Runs from 15 px wide at energy 0.40 to 42 px at 0.85. Frames 3, 6 and 9 crackle.
        catalog.addFrame("laser", laserName(1, i),
                         beam(12 + 3 * i, 0.35 + 0.05 * i, i * 0.09, i % 3 == 0));
    }
    // Carries on from the charge: widths 50 to 68 px and energy 0.85 to 1.0. The first phase is
    // 1.01, one small step after the 0.90 that ended group 1, so the pulses do not jump.
    for (int i = 1; i <= 4; ++i) {
        catalog.addFrame("laser", laserName(2, i),
                         beam(44 + 6 * i, 0.8 + 0.05 * i, 0.9 + i * 0.11, true));
    }
    // Firing: the beam opens to its full 120 px, holds with a shimmer, and
    // closes in the last three frames.
    const int firing3[10] = {72, 84, 96, 106, 114, 120, 118, 120, 116, 120};
    // Frame names count from 1 and the width table from 0, hence i - 1. The tables below are read
    // in the same way.
    for (int i = 1; i <= 10; ++i)
        catalog.addFrame("laser", laserName(3, i), beam(firing3[i - 1], 1.0, i * 0.13, i % 2 == 0));
    // No width here passes the 120 px reached in firing3, so the widest frame stays the same.
    const int firing4[3] = {118, 120, 116};
    for (int i = 1; i <= 3; ++i)
        catalog.addFrame("laser", laserName(4, i),
                         beam(firing4[i - 1], 1.0, 0.3 + i * 0.13, i != 2));
    catalog.addFrame("laser", laserName(5, 1), beam(120, 1.0, 0.72, true));
    const int firing6[3] = {116, 112, 108};
    for (int i = 1; i <= 3; ++i)
        catalog.addFrame("laser", laserName(6, i),
                         beam(firing6[i - 1], 0.95, 0.1 + i * 0.13, i == 2));
    catalog.addFrame("laser", laserName(7, 1), beam(100, 0.85, 0.6, false));
    // Energy falls with the width: 0.52, 0.34, 0.16. A fourth frame by the same formula would go
    // below zero, so a longer table needs a smaller step.
    const int firing8[3] = {84, 62, 40};
    for (int i = 1; i <= 3; ++i)
        catalog.addFrame("laser", laserName(8, i),
                         beam(firing8[i - 1], 0.7 - 0.18 * i, 0.2 + i * 0.13, false));
    catalog.addFrame("laser", "game_energy_bg.png", dialBackground());
    catalog.addFrame("laser", "game_energy.png", dialNeedle());
}

}  // namespace art
