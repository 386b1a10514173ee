// The odd shapes of the middle ranks, kinds 8 to 12: pufferfish (with its
// puffed-up ball), lionfish, boxfish, coral grouper and squid.
#include "FishKinds.h"
#include "FishParts.h"

namespace art::fish {

namespace {

// Lays spots on a grid and shifts each centre by up to r both ways, so cover stays even without
// looking regular. The fixed seed repeats the same draws in every frame, which keeps spots from
// flickering, provided the grid has the same number of rows and columns each time. The radius r
// must be above zero because it sets both steps.
void pufferSpots(cairo_t* cr, const Warp& w, double x0, double x1, double y0, double y1, double r,
                 Rgb c) {
    Scatter rnd(8);
    for (double y = y0; y < y1; y += r * 3.4) {
        for (double x = x0; x < x1; x += r * 3.6) {
            // Only the centre goes through the warp, after the jitter, so spots ride along with
            // the body.
            const Pt p = w({x + rnd.next(-r, r), y + rnd.next(-r, r)});
            spot(cr, p, r * rnd.next(0.7, 1.15), c, 0.85, c, 0);
        }
    }
}

void pufferMouth(cairo_t* cr, Pt c, double r, Rgb ink, double lw) {
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, kTau);
    cairo_set_source_rgb(cr, 0.98, 0.72, 0.56);
    // Preserve keeps the circle in the context so the rim can be stroked on the same path; the
    // stroke then clears it for the inner arc.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, ink.r, ink.g, ink.b, 0.9);
    cairo_set_line_width(cr, lw * 0.8);
    cairo_stroke(cr);
    // The dark opening sits slightly right of centre, on the body side of the lips.
    cairo_arc(cr, c.x + r * 0.15, c.y, r * 0.45, 0, kTau);
    cairo_set_source_rgb(cr, 0.45, 0.12, 0.12);
    cairo_fill(cr);
}

// Paints the inflated fish back to front: tail and dorsal fin, spikes, ball, then side fin, mouth
// and eye. It reads neither puff nor flare, so a puff of 0.6 and one of 1.0 give the same ball.
void drawPuffedBall(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb tan = hex(0xf0bc40);
    const Rgb ink = darken(hex(0x9a6a10), 0.5);
    // The ball breathes by 3 percent once per swim cycle, between 32.98 and 35.02 units. Parts
    // placed by R move with it.
    const double R = 34.0 * (1.0 + 0.03 * m.s());
    const Pt c{-2, 0};
    // The wave starts halfway out from the origin, so the tail swings while the ball hardly moves.
    // With R 34 its right edge at x 32 has u of 15/33, so at swing 1 and no bend it shifts by at
    // most 0.83 units.
    const Warp w = bodyWave(R * 0.5, R + 16, 4.0, m);
    Pen pen(cr, w);

    tailOutline(pen, {TailShape::Round, R * 0.8, -5, 5, R + 15, -11, 11, 0});
    Path tail = Path::take(cr);
    finFill(cr, tail, {R, 0}, {R + 15, 0}, tan, hex(0xffe090), 0.8, ink, lw);
    finRays(cr, tail, {R, -3}, {R, 3}, {R + 16, -11}, {R + 16, 11}, 6, hex(0xa07010), 0.4, lw * 0.5,
            w);
    Path dorsal = blob(pen, {{12, -R + 2}, {18, -R - 7}, {24, -R - 3}, {22, -R + 6}});
    finFill(cr, dorsal, tan, 0.8, ink, lw);

    // Spikes stand out all round, pulsing as the ball breathes.
    const int spikes = 34;
    cairo_new_path(cr);
    for (int i = 0; i < spikes; ++i) {
        const double a = i * kTau / spikes;
        // Length runs from 3.85 to 5.5 units. The phase is doubled, a whole number, so the pulse
        // still joins up when the cycle restarts, and the offset per spike keeps neighbours out of
        // step.
        const double len = 5.5 * (0.85 + 0.15 * std::sin(m.phase * 2 + i * 1.7));
        const double d = 0.07;
        // The base lies at 0.95 R, inside the ball's smaller radius of 0.97 R, so the ball painted
        // later hides where the spikes begin. Lowering the ball's radius below that would expose
        // the roots.
        const Pt b0{c.x + R * 0.95 * std::cos(a - d), c.y + R * 0.95 * std::sin(a - d)};
        const Pt b1{c.x + R * 0.95 * std::cos(a + d), c.y + R * 0.95 * std::sin(a + d)};
        // The tip is turned 0.08 from the spike's angle while the base reaches only 0.07 to either
        // side, so every spike leans the same way round.
        const Pt tip{c.x + (R + len) * std::cos(a + 0.08), c.y + (R + len) * std::sin(a + 0.08)};
        cairo_move_to(cr, b0.x, b0.y);
        cairo_line_to(cr, tip.x, tip.y);
        cairo_line_to(cr, b1.x, b1.y);
        cairo_close_path(cr);
    }
    // All spikes form one path, so a single fill and a single stroke cover them together.
    Path spikePath = Path::take(cr);
    fill(cr, spikePath, hex(0xfff0c0));
    stroke(cr, spikePath, ink, 0.8, lw * 0.7);

    pen.ellipse(c, R, R * 0.97);
    Path ball = Path::take(cr);
    paintBody(cr, ball, {hex(0xd89a28), tan, hex(0xfffaf0), ink, -R, R, {c.x - 12, c.y - 14}, R},
              lw, [&] {
                  // Spots are placed without the warp, from the ball's left edge. Over the whole
                  // range of R the grid stays 9 columns by 5 rows, so each spot keeps its own
                  // random draws as the ball breathes. Another spot size or breathing range could
                  // add a row in some frames and make the spots jump.
                  pufferSpots(cr, {}, c.x - R, c.x + R, c.y - R, c.y + 2, 2.2, hex(0x5a3410));
                  // Short spines across the white belly.
                  Scatter rnd(81);
                  cairo_new_path(cr);
                  for (int i = 0; i < 26; ++i) {
                      // The range grows with R while the draws stay the same, so the marks spread
                      // apart with the ball instead of jumping about.
                      const double x = rnd.next(c.x - R, c.x + R);
                      const double y = rnd.next(c.y + 4, c.y + R);
                      cairo_move_to(cr, x - 1.2, y + 1.2);
                      cairo_line_to(cr, x, y - 1.2);
                      cairo_line_to(cr, x + 1.2, y + 1.2);
                  }
                  cairo_set_source_rgba(cr, 0.6, 0.45, 0.25, 0.6);
                  cairo_set_line_width(cr, 0.6);
                  cairo_stroke(cr);
                  // Blushing cheeks.
                  Pattern blush = radial({c.x - 22, c.y + 10}, 8,
                                         {{0.0, hex(0xff7a7a), 0.55}, {1.0, hex(0xff7a7a), 0.0}});
                  cairo_set_source(cr, blush.get());
                  // The circle has the same radius as the gradient, which has faded to nothing
                  // there, so no edge shows.
                  cairo_arc(cr, c.x - 22, c.y + 10, 8, 0, kTau);
                  cairo_fill(cr);
              });
    // The fin value swings between -0.4 and 0.8, two beats per swim cycle.
    sideFin(cr, {}, {c.x - 4, c.y + 8}, 10, 7, 0.2 + 0.6 * std::sin(m.phase * 2), hex(0xffe090),
            0.75, ink, lw);
    // The mouth follows R and so stays at the ball's left edge, at x -34.5 when R is 34; the eye
    // below keeps a fixed place.
    pufferMouth(cr, {c.x - R + 1.5, c.y + 5}, 3.2, ink, lw);
    eye(cr, {c.x - 19, c.y - 10}, 7.0, hex(0xffc830));
}

}  // namespace

void drawPufferfish(cairo_t* cr, const Canvas& cv, const Motion& m) {
    // Puff works as a switch, not a blend: up to and including 0.5 the normal fish is drawn, above
    // it the ball.
    if (m.puff > 0.5) {
        drawPuffedBall(cr, cv, m);
        return;
    }
    const double lw = cv.lw();
    const Rgb tan = hex(0xf0bc40);
    const Rgb ink = darken(hex(0x9a6a10), 0.5);
    const Warp w = bodyWave(-4, 40, 3.5, m);
    Pen pen(cr, w);

    // Fins come before the body so that it covers their roots. Flare widens the tail values from
    // 12 to 15 on both sides and lengthens the dorsal and anal fins by up to 2 units.
    tailOutline(pen, {TailShape::Round, 18, -5, 5, 40, -12 - 3 * m.flare, 12 + 3 * m.flare, 0});
    Path tail = Path::take(cr);
    finFill(cr, tail, {18, 0}, {40, 0}, tan, hex(0xffe090), 0.85, ink, lw);
    finRays(cr, tail, {21, -3}, {21, 3}, {41, -12}, {41, 12}, 6, hex(0xa07010), 0.4, lw * 0.5, w);
    Path dorsal = blob(pen, {{8, -15}, {14, -25 - 2 * m.flare}, {21, -21}, {20, -10}});
    finFill(cr, dorsal, tan, 0.85, ink, lw);
    Path anal = blob(pen, {{8, 15}, {14, 25 + 2 * m.flare}, {21, 21}, {20, 10}});
    finFill(cr, anal, hex(0xfff0c8), 0.85, ink, lw);

    bodyOutline(pen, {{-37, 2}, {-8, -20}, {-6, 21}, 22, -5, 5, 0.95});
    Path body = Path::take(cr);
    // Here the spots take the body's warp, unlike those on the ball, because this body sways
    // behind x -4.
    paintBody(cr, body, {hex(0xd89a28), tan, hex(0xfffaf0), ink, -20, 21, {-18, -10}, 28}, lw,
              [&] { pufferSpots(cr, w, -30, 24, -22, 3, 1.7, hex(0x5a3410)); });
    sideFin(cr, w, {-14, 3}, 10, 6.5, 0.15 + 0.6 * std::sin(m.phase * 2) + 0.4 * m.flare,
            hex(0xffe090), 0.75, ink, lw);
    // Mouth and eye lie ahead of the warp's start at x -4, so the warp returns them unchanged;
    // passing them through it keeps them attached should that start move forward.
    pufferMouth(cr, w({-36, 4}), 2.6, ink, lw);
    eye(cr, w({-24, -6}), 6.0, hex(0xffc830));
}

// Paints in layers whose order gives the depth: tail and soft fins, dorsal spines, far pectoral
// fan, body, then the near fan over it, with mouth and eye last. The lambdas share the context and
// the warp, so dots, spines and fans sway with the body.
void drawLionfish(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb red = hex(0xd4381e);
    const Rgb cream = hex(0xfff2e0);
    const Rgb maroon = hex(0x5e160c);
    const Rgb finTint = hex(0xffe2d6);
    const Rgb ink = darken(maroon, 0.3);
    const Warp w = bodyWave(-6, 42, 3.5, m);
    Pen pen(cr, w);

    // Dots a fin after it has been filled, since a later fill would cover them. The clip ends with
    // the call, and the rectangle passed in only has to cover the fin.
    auto dotted = [&](const Path& fin, double x0, double x1, double y0, double y1) {
        ClipTo clip(cr, fin);
        int row = 0;
        for (double y = y0; y < y1; y += 4.2, ++row) {
            // Odd rows start 2.1 further right, half a step, which staggers the dots.
            for (double x = x0 + (row % 2) * 2.1; x < x1; x += 4.2) {
                spot(cr, w({x, y}), 0.8, maroon, 0.75, maroon, 0);
            }
        }
    };

    tailOutline(pen, {TailShape::Round, 18, -5, 5, 42, -15 - 3 * m.flare, 15 + 3 * m.flare, 0});
    Path tail = Path::take(cr);
    finFill(cr, tail, finTint, 0.7, ink, lw);
    dotted(tail, 22, 44, -18, 18);
    Path soft = blob(pen, {{4, -12}, {10, -24 - 2 * m.flare}, {20, -21}, {22, -7}});
    finFill(cr, soft, finTint, 0.7, ink, lw);
    dotted(soft, 6, 24, -26, -8);
    Path anal = blob(pen, {{4, 11}, {12, 23 + 2 * m.flare}, {20, 19}, {20, 7}});
    finFill(cr, anal, finTint, 0.7, ink, lw);
    dotted(anal, 6, 22, 8, 26);

    // The venomous dorsal spines, joined low down by a red membrane.
    const int spines = 9;
    Pt bases[spines];
    Pt tips[spines];
    for (int i = 0; i < spines; ++i) {
        const double t = static_cast<double>(i) / (spines - 1);
        const double x = -24 + 27 * t;
        // Follows the arch of the back: about -12.3 at the first spine, -14 at the middle one.
        const double y = -11.5 - 2.5 * std::sin(kPi * (t * 0.8 + 0.1));
        // Spines shorten from 30 units at the front to 20 at the back, and full flare adds 15
        // percent.
        const double len = (30 - 10 * t) * (1.0 + 0.15 * m.flare);
        // Lean is measured from upright towards the tail, in radians, with a small ripple running
        // along the row. At phase 0 without flare the first spine has lean 0.25 and length 30, so
        // it goes from x -24 to a tip near (-16.6, -41.3).
        const double lean = 0.25 + 0.5 * t + 0.06 * std::sin(m.phase + i * 0.6);
        // The base is sunk 1.5 units so that the body, painted later, covers it.
        bases[i] = w({x, y + 1.5});
        tips[i] = w({x + len * std::sin(lean), y - len * std::cos(lean)});
    }
    cairo_new_path(cr);
    cairo_move_to(cr, bases[0].x, bases[0].y);
    for (int i = 0; i < spines; ++i) {
        // The membrane climbs 55 percent up each spine and dips to 30 percent between two of them,
        // which gives the scalloped edge.
        const Pt hi = lerp(bases[i], tips[i], 0.55);
        cairo_line_to(cr, hi.x, hi.y);
        // The last spine has no neighbour; without this test the arrays would be read past their
        // end.
        if (i + 1 < spines) {
            const Pt lo =
                lerp(lerp(bases[i], tips[i], 0.3), lerp(bases[i + 1], tips[i + 1], 0.3), 0.5);
            cairo_line_to(cr, lo.x, lo.y);
        }
    }
    cairo_line_to(cr, bases[spines - 1].x, bases[spines - 1].y);
    cairo_close_path(cr);
    Path membrane = Path::take(cr);
    fill(cr, membrane, red, 0.55);
    stroke(cr, membrane, ink, 0.35, lw * 0.5);
    for (int i = 0; i < spines; ++i) {
        bandedLine(cr, bases[i], tips[i], 1.3, cream, red, 3.0, 1.0);
    }

    // The great feathery pectoral fans; the far one shows behind the body.
    auto fan = [&](double alpha, double shift) {
        const Pt pivot{-18, 3};
        const int n = 8;
        // Spread runs from 0.7 to 1.0 over the cycle, and flare adds up to 0.25 more.
        const double open = 0.85 + 0.15 * m.s() + 0.25 * m.flare;
        Pt rayTips[n];
        for (int i = 0; i < n; ++i) {
            // Angles open downwards from just below the line towards the tail. With spread 0.85
            // and no shift they run from 0.02 to 1.04 radians, while the rays shorten from 40 to
            // 30 units.
            const double a = 0.02 + shift + open * 1.2 * i / (n - 1);
            const double len = 40 - 10.0 * i / (n - 1);
            rayTips[i] = rotate({pivot.x + len, pivot.y}, pivot, a);
        }
        Pen p(cr, w);
        p.moveTo(pivot);
        // The web stops at 72 percent of each ray, so the ray tips stick out beyond it.
        for (int i = 0; i < n; ++i) p.lineTo(lerp(pivot, rayTips[i], 0.72));
        p.close();
        Path web = Path::take(cr);
        fill(cr, web, finTint, 0.6 * alpha);
        {
            // Concentric red bands across the web.
            ClipTo clip(cr, web);
            // The rings are true circles around the pivot; only the web that clips them bends with
            // the wave.
            const Pt c = w(pivot);
            for (double r = 6; r < 34; r += 6) {
                cairo_new_path(cr);
                cairo_arc(cr, c.x, c.y, r, 0, kTau);
                cairo_set_source_rgba(cr, red.r, red.g, red.b, 0.75 * alpha);
                cairo_set_line_width(cr, 2.6);
                cairo_stroke(cr);
            }
        }
        // Stroked after the block above has closed, because the clip would cut off the outer half
        // of the line.
        stroke(cr, web, ink, 0.45 * alpha, lw * 0.6);
        for (int i = 0; i < n; ++i) {
            bandedLine(cr, w(pivot), w(rayTips[i]), 1.2, cream, red, 3.0, alpha);
        }
    };
    // The far fan is half as opaque, turned up by 0.25 radians, and painted before the body, which
    // hides its root.
    fan(0.5, -0.25);

    bodyOutline(pen, {{-38, 2}, {-8, -14}, {-6, 14}, 22, -5, 5, 0.5});
    Path body = Path::take(cr);
    paintBody(cr, body, {hex(0xe8d0c0), cream, hex(0xffffff), ink, -14, 14, {-22, -6}, 24}, lw,
              [&] {
                  for (int i = 0; i < 12; ++i) {
                      const double x = -33 + i * 5.0;
                      // Even bands are broad and red, odd ones narrow and maroon, from x -33 to x
                      // 22.
                      const double width = i % 2 ? 1.4 : 3.0;
                      Path b = band(pen, x + 2, x - 2, width, -20, 20, -1);
                      fill(cr, b, i % 2 ? maroon : red, 0.9);
                  }
              });
    // Fleshy tassels over the eye.
    Path tassel = blob(pen, {{-30, -8}, {-31.5, -14}, {-29, -15}, {-28, -9}});
    fill(cr, tassel, red, 0.95);
    stroke(cr, tassel, ink, 0.7, lw * 0.6);
    fan(1.0, 0.0);
    mouth(cr, w, {-37.5, 3}, {-33, 4.5}, ink, lw * 0.8);
    eye(cr, w({-29, -3}), 4.0, hex(0xe0402a));
}

void drawBoxfish(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb yellow = hex(0xffd21a);
    const Rgb ink = darken(hex(0xa07800), 0.5);
    // The box is rigid: only the tail stalk and fins move.
    const Warp w = bodyWave(18, 44, 5.0, m);
    Pen pen(cr, w);
    // Doubling the phase gives two fin beats per tail beat and still closes the loop.
    const double flutter = std::sin(m.phase * 2);

    tailOutline(pen, {TailShape::Round, 20, -5, 5, 43, -13 - 3 * m.flare, 13 + 3 * m.flare, 0});
    Path tail = Path::take(cr);
    finFill(cr, tail, {20, 0}, {43, 0}, yellow, hex(0xfff0a0), 0.75, ink, lw);
    finRays(cr, tail, {23, -3}, {23, 3}, {44, -13}, {44, 13}, 7, hex(0xc09000), 0.45, lw * 0.5, w);
    // The two outer corners turn about this front root while both root points stay fixed. At
    // flutter 1 the corner (16, -29) swings back to about (18.9, -28.0). The anal fin uses the
    // opposite sign so that it mirrors this one.
    const Pt dBase{14, -19};
    Path dorsal = blob(pen, {dBase,
                             rotate({16, -29}, dBase, 0.3 * flutter),
                             rotate({22, -26}, dBase, 0.3 * flutter),
                             {20, -16}});
    finFill(cr, dorsal, hex(0xfff0a0), 0.75, ink, lw);
    const Pt aBase{14, 19};
    Path anal = blob(pen, {aBase,
                           rotate({16, 29}, aBase, -0.3 * flutter),
                           rotate({22, 26}, aBase, -0.3 * flutter),
                           {20, 16}});
    finFill(cr, anal, hex(0xfff0a0), 0.75, ink, lw);

    Path box = blob(pen, {{-35, -1},
                          {-31, -15},
                          {-18, -22.5},
                          {4, -23.5},
                          {18, -18},
                          {25, -6},
                          {25, 6},
                          {18, 18},
                          {2, 23},
                          {-18, 22},
                          {-31, 15}});
    // Spotted boxfish: a dark, white-dotted top and violet-blue flanks with
    // golden spots, parted by a golden line.
    const Rgb violet = hex(0x3a4ad8);
    paintBody(cr, box, {hex(0x2a58e8), violet, hex(0x8aa0ff), ink, -23.5, 23, {-18, -12}, 30}, lw,
              [&] {
                  Pen p(cr, w);
                  // Only the curved lower edge of the cap crosses the box; its other sides, at x
                  // -40, x 30 and y -30, lie outside the box outline. The golden line then runs
                  // along the curve to cover the join.
                  p.moveTo({-40, -6});
                  p.curveTo({-20, -13}, {8, -14}, {30, -8});
                  p.lineTo({30, -30});
                  p.lineTo({-40, -30});
                  p.close();
                  Path cap = Path::take(cr);
                  fill(cr, cap, hex(0x2a1c24));
                  stripe(cr, w, {{-40, -6}, {-20, -12.5}, {8, -13.5}, {30, -8}}, yellow, 1.0, 1.6);
                  scales(cr, -40, -26, 30, 26, 9.0, hex(0x1a2070), 0.35, 0.8);
                  // Both loops draw from this one generator, three numbers per spot. Changing the
                  // count of white dots would therefore move all the golden spots as well.
                  Scatter rnd(10);
                  for (int i = 0; i < 26; ++i) {
                      // White dots keep above y -12 and golden spots below y -9, leaving room
                      // between them for the line.
                      const double x = rnd.next(-32, 24);
                      const double y = rnd.next(-24, -12);
                      spot(cr, {x, y}, rnd.next(0.9, 1.4), hex(0xffffff), 0.95, {}, 0);
                  }
                  for (int i = 0; i < 34; ++i) {
                      const double x = rnd.next(-32, 24);
                      const double y = rnd.next(-9, 22);
                      spot(cr, {x, y}, rnd.next(0.9, 1.6), hex(0xffc21a), 0.95, hex(0x1a1a40), 0.4);
                  }
              });
    // A dark ridge along the top of the box.
    sideFin(cr, w, {-8, 5}, 10, 7, 0.15 + 0.6 * flutter + 0.4 * m.flare, hex(0xfff0a0), 0.75, ink,
            lw);
    // Pouting lips.
    Path lips = blob(pen, {{-38, 3}, {-35, 0.5}, {-32.5, 3.5}, {-35, 6.5}});
    fill(cr, lips, hex(0xff9a6a));
    stroke(cr, lips, ink, 0.8, lw * 0.7);
    spot(cr, w({-37, 3.5}), 0.9, hex(0x5a1a10), 1.0, {}, 0);
    eye(cr, w({-21, -9}), 5.6, hex(0x2a60ff));
}

// Each fin is filled, then given spots and a coloured rim inside its own clip; the body and jaw go
// over the fin roots, and gill, side fin and eye come last.
void drawGrouper(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb red = hex(0xe6402a);
    const Rgb blue = hex(0x5fd8ff);
    const Rgb ink = darken(hex(0x8a1a10), 0.4);
    const Warp w = bodyWave(-10, 47, 4.0, m);
    Pen pen(cr, w);
    // Flare raises the fins by up to 3 units.
    const double lift = 3 * m.flare;

    // Scatters n spots over a rectangle without clipping them, so the fin blocks set a clip first.
    // Each part has its own seed, so changing the count on one fin leaves the others as they were.
    auto blueSpots = [&](unsigned seed, double x0, double x1, double y0, double y1, int n) {
        Scatter rnd(seed);
        for (int i = 0; i < n; ++i) {
            const Pt p = w({rnd.next(x0, x1), rnd.next(y0, y1)});
            spot(cr, p, rnd.next(0.7, 1.2), blue, 0.95, hex(0x143070), 0.35);
        }
    };

    tailOutline(pen, {TailShape::Square, 24, -6.5, 6.5, 47, -15 - lift, 15 + lift, 0});
    Path tail = Path::take(cr);
    finFill(cr, tail, {24, 0}, {47, 0}, red, hex(0xff7050), 0.95, ink, lw);
    {
        ClipTo clip(cr, tail);
        blueSpots(111, 24, 46, -16, 16, 14);
        // The line is centred on the fin's edge and the clip removes its outer half, so a rim of
        // 0.7 units shows inside.
        stroke(cr, tail, hex(0xffffff), 0.8, 1.4);
    }
    // The first eight or so points alternate between peaks and notches to suggest spines. Lift
    // raises peaks but not notches: at full flare the first peak goes from -23 to -26 while the
    // notch behind it stays at -19, so the fin looks more jagged.
    Path dorsal = blob(pen, {{-26, -16},
                             {-23, -23 - lift},
                             {-20, -19},
                             {-17, -24 - lift},
                             {-14, -20},
                             {-11, -25 - lift},
                             {-8, -21},
                             {-4, -25 - lift},
                             {0, -21},
                             {4, -24},
                             {14, -25 - lift},
                             {23, -20},
                             {28, -9},
                             {18, -10}});
    finFill(cr, dorsal, red, 0.95, ink, lw);
    {
        ClipTo clip(cr, dorsal);
        blueSpots(112, -26, 28, -27, -14, 14);
        stroke(cr, dorsal, hex(0x3aa8ff), 0.8, 1.4);
    }
    Path anal = blob(pen, {{4, 15}, {12, 24 + lift}, {22, 22}, {27, 9}, {14, 12}});
    finFill(cr, anal, red, 0.95, ink, lw);
    {
        ClipTo clip(cr, anal);
        blueSpots(113, 4, 28, 9, 26, 6);
        stroke(cr, anal, hex(0x3aa8ff), 0.8, 1.4);
    }
    Path pelvic = blob(pen, {{-22, 15}, {-18, 25 + lift}, {-12, 24}, {-12, 15}});
    finFill(cr, pelvic, red, 0.9, ink, lw);

    bodyOutline(pen, {{-47, 3}, {-10, -19}, {-4, 18}, 28, -6.5, 6.5, 0.55});
    Path body = Path::take(cr);
    paintBody(cr, body, {hex(0xa8201a), red, hex(0xffa07e), ink, -19, 18, {-26, -8}, 34}, lw,
              [&] { blueSpots(11, -44, 30, -20, 19, 70); });
    // The big jaw: the lower lip juts past the upper.
    Path jaw = blob(pen, {{-48, 4.5}, {-44, 3}, {-34, 5.5}, {-36, 8}, {-45, 7.5}});
    // The jaw goes on after the body and starts at x -48, one unit ahead of the body's front
    // point.
    fill(cr, jaw, hex(0xff8a6a));
    stroke(cr, jaw, ink, 0.9, lw * 0.8);
    stripe(cr, w, {{-47, 4.8}, {-40, 5.2}, {-34.5, 6}}, ink, 0.9, lw * 0.8);
    gill(cr, w, {-26, -13}, {-21, -1}, {-24, 12}, ink, 0.55, lw);
    // The beat runs one radian ahead of the phase. The value moves between -0.05 and 0.55, and
    // full flare adds 0.5.
    sideFin(cr, w, {-22, 3}, 14, 8, 0.25 + 0.3 * m.beat(1.0) + 0.5 * m.flare, hex(0xff6a4a), 0.9,
            ink, lw);
    eye(cr, w({-35, -6}), 4.2, hex(0xffc050));
}

// Uses no warp: the arms compute their own sway, and mantle, head and fins change only through
// pulse, flap and flare. Motion's swing therefore has no effect here, while bend reaches the arms
// alone.
void drawSquid(cairo_t* cr, const Canvas& cv, const Motion& m) {
    // Drawn lying down with its mantle pointing left: the game turns it a
    // quarter clockwise, so it hangs upright with the arms trailing below.
    const double lw = cv.lw();
    const Rgb pink = hex(0xff7a96);
    const Rgb coral = hex(0xffa060);
    const Rgb ink = darken(hex(0xa0284a), 0.4);
    // Pulse follows the cosine and flap the sine, so the mantle is widest a quarter cycle before
    // the fins are.
    const double pulse = 1.0 + 0.06 * m.c();
    const double flap = m.s();

    // Arms first, behind the head: each waves on its own beat.
    struct Arm {
        double y, len, width;
    };
    const Arm arms[] = {{-6, 24, 2.6},  {-4, 27, 2.8}, {-2, 30, 2.8}, {-0.5, 38, 1.6},
                        {0.5, 38, 1.6}, {2, 30, 2.8},  {4, 27, 2.8},  {6, 24, 2.6}};
    int index = 0;
    for (const Arm& a : arms) {
        // Length alone marks the two long arms as tentacles, which get a club in place of suckers.
        // An ordinary arm made longer than 35 would change type.
        const bool tentacle = a.len > 35;
        const double lag = index * 0.7;
        const int n = 14;
        Pt top[n + 1];
        Pt bottom[n + 1];
        for (int j = 0; j <= n; ++j) {
            const double u = static_cast<double>(j) / n;
            const double x = 12 + a.len * u * (1.0 - 0.08 * m.flare);
            // Arms fan out towards their tips: one rooted at y -6 ends at -11.4, or at -15 with
            // full flare.
            const double spread = a.y * (1.0 + 0.9 * u + 0.6 * m.flare * u);
            // Sway and bend are scaled by u, so the roots stay fixed and the tips move most, up to
            // 2.4 units by the wave and 5 by a full bend. The lag in u makes the wave travel
            // outwards.
            const double sway = (2.4 * std::sin(m.phase - 3.2 * u + lag) + 5.0 * m.bend) * u;
            // Tapers each arm to a fifth of its root width.
            const double half = a.width * 0.5 * (1.0 - 0.8 * u);
            top[j] = {x, spread + sway - half};
            bottom[j] = {x, spread + sway + half};
        }
        cairo_new_path(cr);
        cairo_move_to(cr, top[0].x, top[0].y);
        for (int j = 1; j <= n; ++j) cairo_line_to(cr, top[j].x, top[j].y);
        // Returning along the lower side in reverse order closes the outline without crossing
        // itself.
        for (int j = n; j >= 0; --j) cairo_line_to(cr, bottom[j].x, bottom[j].y);
        cairo_close_path(cr);
        Path arm = Path::take(cr);
        Pattern g = linear({12, 0}, {12 + a.len, 0}, {{0.0, pink}, {1.0, lighten(pink, 0.35)}});
        fill(cr, arm, g);
        outline(cr, arm, ink, lw * 0.6);
        if (tentacle) {
            // Club at the end of each long tentacle.
            const Pt club = lerp(top[n - 1], bottom[n - 1], 0.5);
            Pen p(cr);
            // The club sits one step short of the tip and follows the sway already contained in
            // the points, so this Pen needs no warp.
            p.ellipse(club, 3.2, 1.8, 0.1 * a.y);
            Path clubPath = Path::take(cr);
            fill(cr, clubPath, lighten(pink, 0.2));
            outline(cr, clubPath, ink, lw * 0.6);
        } else {
            // Suckers along the arm.
            for (int j = 2; j < n - 2; j += 2) {
                const Pt s = lerp(top[j], bottom[j], 0.5);
                // Suckers shrink towards the tip, from radius 0.495 at j 2 to 0.275 at j 10.
                spot(cr, s, 0.55 * (1.0 - 0.05 * j), hex(0xffe0e8), 0.85, {}, 0);
            }
        }
        ++index;
    }

    // Arrowhead fins at the tip of the mantle, flapping.
    Pen pen(cr);
    // Span beats between 13 and 21 units, plus up to 3 for flare. The front tip and the points at
    // x -22 do not depend on it, so the fins flap from a fixed root.
    const double span = 17 + 4 * flap + 3 * m.flare;
    Path fins = blob(pen, {{-50, 0},
                           {-44, -span * 0.6},
                           {-38, -span},
                           {-30, -span * 0.55},
                           {-22, -7},
                           {-22, 7},
                           {-30, span * 0.55},
                           {-38, span},
                           {-44, span * 0.6}});
    finFill(cr, fins, {-50, 0}, {-30, 0}, coral, pink, 0.8, ink, lw);

    pen.moveTo({-50, 0});
    // Pulse scales only the heights, so the mantle swells and narrows without changing its length.
    pen.curveTo({-47, -7 * pulse}, {-30, -11 * pulse}, {-12, -12 * pulse});
    pen.curveTo({-4, -12.5 * pulse}, {3, -12 * pulse}, {5, -10.5 * pulse});
    pen.lineTo({5, 10.5 * pulse});
    pen.curveTo({3, 12 * pulse}, {-4, 12.5 * pulse}, {-12, 12 * pulse});
    pen.curveTo({-30, 11 * pulse}, {-47, 7 * pulse}, {-50, 0});
    pen.close();
    Path mantle = Path::take(cr);
    // The wide halo goes under the fill, which hides its inner half; the firm line follows once
    // the clip has been released.
    stroke(cr, mantle, ink, 0.2, lw * 2.6);
    Pattern mg = linear({-50, 0}, {5, 0}, {{0.0, coral}, {0.5, hex(0xff8a8a)}, {1.0, pink}});
    fill(cr, mantle, mg);
    {
        ClipTo clip(cr, mantle);
        Scatter rnd(12);
        for (int i = 0; i < 46; ++i) {
            spot(cr, {rnd.next(-48, 4), rnd.next(-12, 12)}, rnd.next(0.5, 1.3), hex(0xc02850), 0.55,
                 {}, 0);
        }
        // The pale stripe down the middle of the back.
        Pattern ridge =
            linear({0, -12}, {0, 12},
                   {{0.0, {1, 1, 1}, 0.0}, {0.5, {1, 1, 1}, 0.4}, {1.0, {1, 1, 1}, 0.0}});
        cairo_set_source(cr, ridge.get());
        // Paint floods the whole clip, so it must stay inside this block or the pale stripe would
        // cover the full picture.
        cairo_paint(cr);
    }
    stroke(cr, mantle, ink, 0.85, lw);

    // Painted after the arms, the head hides their roots at x 12. Its pulse acts along the body,
    // whereas the mantle's acts across it.
    pen.ellipse({10, 0}, 7.5 * pulse, 9.5);
    Path head = Path::take(cr);
    Pattern hg = radial({9, -2}, 10, {{0.0, lighten(pink, 0.3)}, {1.0, pink}});
    fill(cr, head, hg);
    outline(cr, head, ink, lw);
    eye(cr, {8, -8.5}, 4.0, hex(0xffd040));
    eye(cr, {8, 8.5}, 4.0, hex(0xffd040));
}

}  // namespace art::fish
