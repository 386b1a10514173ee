// The big prizes, kinds 13 to 19: swordfish, manta ray, hammerhead, moray,
// shark, the treasure tortoise and the golden dragon fish.
#include <algorithm>

#include "FishKinds.h"
#include "FishParts.h"

namespace art::fish {

namespace {

// A closed outline from a top and a bottom edge sampled left to right.
Path ribbon(Pen& pen, const Pt* top, const Pt* bottom, int n) {
    // The top edge runs left to right and the bottom edge is then walked back right to left, so
    // the outline goes round the shape instead of crossing over itself.
    pen.spline(top, n);
    Pt back[64];
    // The local array holds 64 points, so callers must keep n within 64. A longer ribbon would use
    // its whole top edge but only the leftmost 64 bottom points. The moray passes 13.
    const int m = std::min(n, 64);
    for (int i = 0; i < m; ++i) back[i] = bottom[m - 1 - i];
    pen.spline(back, m, false);
    pen.close();
    return Path::take(pen.cr());
}

// Draws n triangles side by side between two points given in unwarped body coordinates. The base
// corners go through the warp, so the row follows the body's sway, while each tip is offset
// straight along y from the middle of its base. The triangles gather in one path and get a single
// fill.
void teeth(cairo_t* cr, const Warp& w, Pt from, Pt to, int n, double size, bool down) {
    // Starts from an empty path, because the fill at the end would also colour anything left in
    // the context.
    cairo_new_path(cr);
    for (int i = 0; i < n; ++i) {
        // One tooth's t1 is the next one's t0, so the bases touch with no gaps: with n = 5, tooth
        // 1 spans 0.2 to 0.4 and tooth 2 spans 0.4 to 0.6.
        const double t0 = static_cast<double>(i) / n;
        const double t1 = (i + 1.0) / n;
        const Pt a = w(lerp(from, to, t0));
        const Pt b = w(lerp(from, to, t1));
        const Pt mid = lerp(a, b, 0.5);
        cairo_move_to(cr, a.x, a.y);
        // y grows downward here, so adding size makes the tooth hang and subtracting it makes the
        // tooth stand up.
        cairo_line_to(cr, mid.x, mid.y + (down ? size : -size));
        cairo_line_to(cr, b.x, b.y);
        cairo_close_path(cr);
    }
    cairo_set_source_rgb(cr, 1, 1, 0.97);
    cairo_fill(cr);
}

}  // namespace

// Paints from back to front: tail, dorsal, anal and pelvic fins and the bill first, then the body
// over their roots, then gill, side fin and eye. One warp places all these parts, so they stay
// joined as the body sways. A part drawn without it would drift off the fish.
void drawSwordfish(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb navy = hex(0x0c2a6a);
    const Rgb blue = hex(0x2f6fd0);
    const Rgb ink = darken(navy, 0.4);
    const Warp w = bodyWave(-6, 48, 3.0, m);
    Pen pen(cr, w);
    // Extra reach for the fin tips. At flare 1, which the catch frames set, the tail tips move
    // from 16 to 18.5 units off the centre line.
    const double lift = 2.5 * m.flare;

    tailOutline(pen, {TailShape::Lunate, 31, -2.5, 2.5, 48, -16 - lift, 16 + lift, 41});
    Path tail = Path::take(cr);
    finFill(cr, tail, {31, 0}, {48, 0}, navy, blue, 0.95, ink, lw);

    // The great sail, raised higher in alarm.
    const double sail = 1.0 + 0.04 * m.s() + 0.12 * m.flare;
    Path dorsal = blob(pen, {{-18, -6},
                             {-15, -16 * sail},
                             {-5, -19.5 * sail},
                             {8, -18 * sail},
                             {19, -12 * sail},
                             {24, -7},
                             {10, -6.5}});
    finFill(cr, dorsal, {0, -6}, {0, -19}, hex(0x1a48b0), hex(0x3a8aff), 0.88, ink, lw);
    {
        // Keeps the rays and spots inside the sail. The clip has to end with this block, or the
        // fins drawn next would be cut to the sail's shape.
        ClipTo clip(cr, dorsal);
        rays(cr, {-16, -6}, {22, -6}, {-13, -18 * sail}, {24, -8}, 12, navy, 0.5, lw * 0.5, w);
        // The seed is a constant and does not depend on the frame, so the spots hold their places
        // on the fin from frame to frame. It also keeps the measuring pass in step with the final
        // drawing.
        Scatter rnd(13);
        for (int i = 0; i < 18; ++i) {
            // The height is multiplied by sail, like the fin's upper points, so the spots rise
            // with the fin rather than sliding over it.
            spot(cr, w({rnd.next(-14, 18), rnd.next(-18, -8) * sail}), rnd.next(0.6, 1.1), navy,
                 0.7, {}, 0);
        }
    }
    Path anal = blob(pen, {{14, 5}, {19, 11 + lift}, {25, 5.5}});
    finFill(cr, anal, blue, 0.85, ink, lw);
    Path pelvic = blob(pen, {{-10, 6}, {-3, 15 + lift}, {-1, 14}, {-6, 6}});
    finFill(cr, pelvic, blue, 0.8, ink, lw);

    // The sword.
    Path bill = blob(pen, {{-49.5, -0.3}, {-36, -1.6}, {-21, -3}, {-21, 2.2}, {-36, 0.6}});
    Pattern bg = linear({0, -2}, {0, 2}, {{0.0, hex(0x1a3a70)}, {1.0, hex(0x8aa8c8)}});
    fill(cr, bill, bg);
    outline(cr, bill, ink, lw * 0.7);

    // The body begins at x -23, in front of the bill's back end at -21, so painting it after the
    // bill hides the join.
    bodyOutline(pen, {{-23, -0.5}, {-2, -8.5}, {2, 8}, 34, -2.2, 2.2, 0.3});
    Path body = Path::take(cr);
    paintBody(cr, body, {navy, blue, hex(0xe8f2ff), ink, -8.5, 8, {-12, -4}, 20}, lw, [&] {
        // Rows of pale dots make the sailfish's vertical bars.
        for (int i = 0; i < 11; ++i) {
            // Columns run from x -12 to 30. Their four dots go from y -6 down to 1.2, each 0.4
            // nearer the tail than the one above, which gives the bars a slight slant.
            const double x = -12 + i * 4.2;
            for (int j = 0; j < 4; ++j) {
                spot(cr, w({x + j * 0.4, -6 + j * 2.4}), 0.55, hex(0x9fe6ff), 0.85, {}, 0);
            }
        }
    });
    gill(cr, w, {-14, -4.5}, {-12, 0}, {-13.5, 4.5}, ink, 0.5, lw * 0.8);
    sideFin(cr, w, {-12, 3}, 13, 3.2, 0.3 + 0.25 * m.beat(1.0) + 0.4 * m.flare, blue, 0.9, ink, lw);
    eye(cr, w({-17.5, -1.5}), 2.4, hex(0x8ab0ff));
}

// The body is drawn without a warp. Its wingbeat comes from two numbers: span scales the wings' y
// values and trail shifts their tips along x. Whatever sits on the wings must be scaled by span
// too, or it would slide across them as they beat. The whip tail goes down first so that the body
// covers its root.
void drawManta(cairo_t* cr, const Canvas& cv, const Motion& m) {
    // Seen from above, so it reads the same either way up (the game shows it
    // turned half round, facing right).
    const double lw = cv.lw();
    const Rgb back = hex(0x26387a);
    const Rgb edge = hex(0x4a6ad0);
    const Rgb ink = darken(back, 0.5);
    const double span = (0.84 + 0.16 * m.c()) * (1.0 + 0.05 * m.flare);
    const double trail = 5.0 * m.s() + 3.0 * m.bend;

    // The whip tail, waving.
    {
        // The tail has its own wave, starting at x 16. The body reaches back to about x 20, so the
        // root of the tail stays hidden under it.
        const Warp tw = bodyWave(16, 48, 4.0, m, 3.0);
        Pen p(cr, tw);
        const Pt pts[] = {{16, 0}, {26, 0}, {36, 0}, {48, 0}};
        p.spline(pts, 4);
        stroke(cr, Path::take(cr), ink, 0.9, 2.2);
        // The same curve is laid again for a narrower, lighter stroke. At 1.0 wide over 2.2, it
        // leaves 0.6 of dark edge showing on each side.
        p.spline(pts, 4);
        stroke(cr, Path::take(cr), edge, 0.9, 1.0);
    }

    Pen pen(cr);
    // Traces one wing from shoulder to tip to rear root. The sign of s picks the side by mirroring
    // y, with -1 being the upper wing.
    auto wing = [&](double s) {
        const double tipY = s * 46 * span;
        const double tipX = 10 + trail;
        pen.moveTo({-30, s * 6});
        pen.curveTo({-30, s * 24 * span}, {-12, s * 42 * span}, {tipX, tipY});
        pen.curveTo({tipX - 3, s * 30 * span}, {8, s * 12}, {20, s * 4});
    };
    pen.moveTo({-36, 0});
    pen.curveTo({-36, -3}, {-33, -6}, {-30, -6});
    wing(-1.0);
    pen.curveTo({22, -2}, {22, 2}, {20, 4});
    // Back along the lower wing, mirrored.
    {
        // These are the control points wing(1.0) would use, taken in reverse order because the
        // outline is now travelling from the rear root to the shoulder. A change to the wing's
        // shape has to be made in both places, or the manta becomes lopsided.
        const double tipY = 46 * span;
        const double tipX = 10 + trail;
        pen.curveTo({8, 12}, {tipX - 3, 30 * span}, {tipX, tipY});
        pen.curveTo({-12, 42 * span}, {-30, 24 * span}, {-30, 6});
    }
    pen.curveTo({-33, 6}, {-36, 3}, {-36, 0});
    pen.close();
    Path body = Path::take(cr);
    // A wide, faint stroke laid before the fill. The fill covers its inner half, leaving a soft
    // dark edge outside the crisp line drawn later.
    stroke(cr, body, ink, 0.22, lw * 2.6);
    Pattern g = radial({-6, 0}, 4, {-6, 0}, 48,
                       {{0.0, hex(0x3e58b0)}, {0.5, back}, {0.85, edge}, {1.0, hex(0x7aa0ff)}});
    fill(cr, body, g);
    {
        ClipTo clip(cr, body);
        // White shoulder chevrons and a scatter of pale spots.
        for (double s : {-1.0, 1.0}) {
            Pen p(cr);
            Path patch = blob(p, {{-20, s * 8},
                                  {-10, s * 20 * span},
                                  {2, s * 26 * span},
                                  {-2, s * 16 * span},
                                  {-8, s * 9}});
            fill(cr, patch, hex(0xeef4ff), 0.85);
        }
        Scatter rnd(14);
        for (int i = 0; i < 22; ++i) {
            // Multiplying by span draws the spots inward with the wings: at span 0.8 a spot at 30
            // moves to 24.
            const double y = rnd.next(-36, 36) * span;
            spot(cr, {rnd.next(-20, 14), y}, rnd.next(0.6, 1.2), hex(0xbcd0ff), 0.6, {}, 0);
        }
        // A ridge of light down the spine.
        Pattern ridge = linear(
            {0, -8}, {0, 8}, {{0.0, {1, 1, 1}, 0.0}, {0.5, {1, 1, 1}, 0.3}, {1.0, {1, 1, 1}, 0.0}});
        // The gradient is fully transparent at y -8 and 8, exactly where the rectangle ends, so
        // the ridge fades out without a visible border.
        cairo_set_source(cr, ridge.get());
        cairo_rectangle(cr, -36, -8, 58, 16);
        cairo_fill(cr);
    }
    // The shading limits follow the wingtips, which lie at 46 * span on either side.
    shade(cr, body, {-14, -10}, 40, -46 * span, 46 * span);
    stroke(cr, body, ink, 0.85, lw);

    // Cephalic lobes, curling in and out as it feeds.
    for (double s : {-1.0, 1.0}) {
        // Multiplying the curl by s mirrors it, so both lobes curl in or out together. Only the
        // two front points turn. The root and the point at x -34 stay fixed, which holds the lobe
        // to the head.
        const double curl = 0.15 * m.beat(0.5);
        const Pt root{-32, s * 5.5};
        Pen p(cr);
        Path lobe = blob(p, {root,
                             rotate({-43, s * 6.5}, root, s * curl),
                             rotate({-44, s * 3.5}, root, s * curl),
                             {-34, s * 2.5}});
        fill(cr, lobe, hex(0x30448a));
        outline(cr, lobe, ink, lw * 0.8);
        eye(cr, {-31, s * 7.5}, 2.2, hex(0x9ab8ff));
    }
}

// Paints tail, pelvic and pectoral fins first, then the body over their bases, and lastly the
// dorsal fin and eyes on top. Shapes that come in pairs are written once and mirrored through s =
// -1 and 1, which keeps the view from above symmetrical.
void drawHammerhead(cairo_t* cr, const Canvas& cv, const Motion& m) {
    // Seen from above so the hammer reads; the body sweeps side to side and
    // the picture is the same either way up.
    const double lw = cv.lw();
    const Rgb back = hex(0x5f7890);
    const Rgb side = hex(0xa8bccc);
    const Rgb finColor = hex(0x4e6680);
    const Rgb ink = darken(hex(0x2a3a4c), 0.4);
    Warp w = bodyWave(-26, 48, 6.0, m, 3.2);
    w.power = 1.5;
    Pen pen(cr, w);

    // From above the tail fin is a narrow blade; pelvics and the broad
    // pectorals lie under the body.
    Path tail =
        blob(pen, {{32, -1.6}, {41, -2.6}, {49.5, -0.8}, {49.5, 0.8}, {41, 2.6}, {32, 1.6}});
    finFill(cr, tail, {32, 0}, {49, 0}, finColor, back, 0.97, ink, lw);
    for (double s : {-1.0, 1.0}) {
        Path pelvic = blob(pen, {{14, s * 3}, {20, s * 8}, {23, s * 7.5}, {20, s * 2.5}});
        finFill(cr, pelvic, finColor, 0.97, ink, lw);
        // The outer three points of the pectoral fin turn about this root, while the two base
        // points at y 5.5 stay put, so the fin can beat without coming away from the body.
        const Pt root{-18, s * 6};
        // The two fins take beats half a turn apart, while flare adds the same amount to both.
        const double beat = 0.1 * m.beat(s > 0 ? 0.0 : kPi) + 0.12 * m.flare;
        Path fin = blob(pen, {{-24, s * 5.5},
                              rotate({-12, s * 14}, root, -s * beat),
                              rotate({-1, s * 22}, root, -s * beat),
                              rotate({-4, s * 15}, root, -s * beat),
                              {-8, s * 5.5}});
        finFill(cr, fin, {-18, s * 5}, {-1, s * 22}, back, finColor, 0.97, ink, lw);
    }

    // Body and hammer in one outline: the spine runs along y = 0.
    const int n = 7;
    const Pt top[n] = {{-30, -7.5}, {-18, -8}, {-4, -7},  {10, -5.2},
                       {22, -3.4},  {31, -2},  {36, -1.4}};
    Pt bottom[n];
    // The lower edge is the upper one mirrored, so the body's shape only needs editing in top.
    for (int i = 0; i < n; ++i) bottom[i] = {top[i].x, -top[i].y};
    Pt rev[n];
    // The outline runs tailward along the bottom edge and headward along the top, so the top
    // points are needed in reverse.
    for (int i = 0; i < n; ++i) rev[i] = top[n - 1 - i];
    // Goes down the hammer's front edge, round its lower end to the neck, along the body and back
    // to the upper end. The neck points at (-30, 7.5) and (-30, -7.5) are where the splines begin
    // and end. If the first entry of top changes, the curve into the lower neck must change with
    // it, or the outline gets a step.
    pen.moveTo({-46, -17});
    pen.curveTo({-47, -6}, {-47, 6}, {-46, 17});
    pen.curveTo({-46, 21.5}, {-41, 22}, {-40, 18.5});
    pen.curveTo({-39.5, 13}, {-37, 9}, {-30, 7.5});
    pen.spline(bottom, n, false);
    pen.curveTo({37.5, 0.8}, {37.5, -0.8}, top[n - 1]);
    pen.spline(rev, n, false);
    pen.curveTo({-37, -9}, {-39.5, -13}, {-40, -18.5});
    pen.curveTo({-41, -22}, {-46, -21.5}, {-46, -17});
    pen.close();
    Path body = Path::take(cr);
    stroke(cr, body, ink, 0.22, lw * 2.6);
    Pattern g =
        linear({0, -9}, {0, 9},
               {{0.0, side}, {0.3, back}, {0.5, darken(back, 0.15)}, {0.7, back}, {1.0, side}});
    fill(cr, body, g);
    {
        ClipTo clip(cr, body);
        // The hammer's front edge darkens; a few pale flecks on the back.
        Pattern front = linear({-47, 0}, {-40, 0}, {{0.0, hex(0x3a4c60), 0.8}, {1.0, back, 0.0}});
        // The darkening has faded to nothing by x -40 and the rectangle runs on to -38, so its
        // back edge leaves no line across the head.
        cairo_set_source(cr, front.get());
        cairo_rectangle(cr, -50, -25, 12, 50);
        cairo_fill(cr);
        Scatter rnd(15);
        for (int i = 0; i < 18; ++i) {
            spot(cr, w({rnd.next(-34, 30), rnd.next(-4, 4)}), rnd.next(0.4, 0.8), side, 0.5, {}, 0);
        }
    }
    shade(cr, body, {-20, -4}, 30, -22, 22);
    stroke(cr, body, ink, 0.85, lw);
    // The tall dorsal fin seen from above, with its shadow.
    Path shadow = blob(pen, {{-10, 0.8}, {0, 3.2}, {10, 2.2}, {10, 3.2}, {0, 4.2}});
    // The shadow reaches y 4.2 and the fin only 2.2, so a strip of it stays visible along one side
    // after the fin is painted.
    fill(cr, shadow, ink, 0.25);
    Path dorsal = blob(pen, {{-12, 0}, {-2, -2.2}, {10, -0.6}, {10, 0.6}, {-2, 2.2}});
    // The gradient's ends go through the same warp as the fin, so light and dark sides stay on the
    // fin as the body sways.
    Pattern dg = linear(w({0, -2}), w({0, 2}), {{0.0, side}, {1.0, finColor}});
    fill(cr, dorsal, dg);
    stroke(cr, dorsal, ink, 0.8, lw * 0.7);
    for (double s : {-1.0, 1.0}) {
        eye(cr, w({-43.2, s * 19.2}), 2.5, hex(0xe0c860));
    }
}

// The long body is computed rather than drawn by hand: half() gives the half-height at each
// sampled x, and the body and fin edges are both built from those samples. Fins go down first,
// then the body with its open jaw, then the mouth, teeth and eye on top.
void drawMoray(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb green = hex(0x2f8a4a);
    const Rgb lime = hex(0xd8f040);
    const Rgb ink = darken(hex(0x14502a), 0.4);
    // The whole eel swims in waves; the head stays steady.
    Warp w = bodyWave(-40, 48, 6.0, m, 5.5);
    w.power = 1.2;
    Pen pen(cr, w);

    // Half the body's height at x, in three stretches: the head widens, the trunk is nearly even
    // and the tail tapers. It gives 6.25 at x -44, 7.5 at -40, 7.0 at 10 and about 0.73 at 48. The
    // last two stretches meet exactly at x 10.
    auto half = [](double x) {
        if (x < -40) return 4.5 + (x + 49) * 0.35;
        if (x < 10) return 7.5 - (x + 40) * 0.01;
        return 7.0 - (x - 10) * 0.165;
    };
    const int n = 13;
    Pt top[n];
    Pt bottom[n];
    Pt finTop[n];
    Pt finBot[n];
    for (int i = 0; i < n; ++i) {
        // Thirteen samples from x -44 to 48, about 7.67 apart.
        const double x = -44 + 92.0 * i / (n - 1);
        // The floor keeps the two edges from meeting or crossing at the tail. With the present
        // taper the thinnest sample is about 0.73, so it takes effect only if the taper is made
        // steeper.
        const double h = std::max(0.6, half(x));
        top[i] = {x, -h};
        bottom[i] = {x, h};
        // The back fin starts behind x -30, stands 3.8 high as far as x 36 and then sinks to about
        // 1.23 at x 48.
        const double fin = x < -30 ? 0.0 : 3.0 * (1.0 - std::max(0.0, x - 36) / 14.0) + 0.8;
        finTop[i] = {x, -h - fin * (1.0 + 0.3 * m.flare)};
        // The belly fin begins at x 2, which is the seventh sample, at four fifths of the back
        // fin's height.
        const double afin = x < 2 ? 0.0 : fin * 0.8;
        finBot[i] = {x, h + afin * (1.0 + 0.3 * m.flare)};
    }
    // The ribbon spans the body's full height plus the fins. The body is painted over it later, so
    // only the fringe shows.
    Path fins = ribbon(pen, finTop, finBot, n);
    finFill(cr, fins, hex(0x3aa860), 0.9, ink, lw);

    // Head outline with the gaping jaw, then the body.
    const double gape = 1.5 + 1.0 * m.s() * 0.5 + 1.5 * m.flare;
    // Starts at the upper lip, follows the back to the tail tip and returns along the belly. The
    // curve ends must match top[0] and bottom[n - 1], so they are taken from the arrays.
    pen.moveTo({-49, -1.5});
    pen.curveTo({-48, -5}, {-45, -6}, top[0]);
    pen.spline(top, n, false);
    pen.curveTo({49, -0.3}, {49, 0.3}, bottom[n - 1]);
    Pt rev[n];
    for (int i = 0; i < n; ++i) rev[i] = bottom[n - 1 - i];
    pen.spline(rev, n, false);
    pen.curveTo({-45, 6}, {-47, 5}, {-48, 2.5 + gape});
    // Cuts in from the lower jaw to the corner of the mouth. Closing the path then draws the upper
    // lip, which leaves a wedge-shaped notch that widens with gape.
    pen.lineTo({-38, 1.5});
    pen.close();
    Path body = Path::take(cr);
    paintBody(cr, body, {hex(0x1a6a36), green, hex(0x9ae07a), ink, -7.5, 7.5, {-38, -4}, 24}, lw,
              [&] {
                  Scatter rnd(16);
                  for (int i = 0; i < 60; ++i) {
                      const double x = rnd.next(-46, 46);
                      const double y = rnd.next(-8, 8);
                      spot(cr, w({x, y}), rnd.next(0.5, 1.0), lime, 0.9, {}, 0);
                  }
              });
    // Mouth interior and needle teeth.
    Pen mp(cr, w);
    Path mouthPath =
        blob(mp, {{-48.5, -0.5}, {-40, 0.8}, {-38.5, 1.5}, {-40, 2.2}, {-47.5, 2 + gape}});
    // The notch in the body is only an opening, so the mouth's colour has to be filled in
    // separately.
    fill(cr, mouthPath, hex(0x7a1a2a));
    teeth(cr, w, {-48, -0.3}, {-40, 1.0}, 5, 1.1, true);
    // Starts at the same 2 + gape as the mouth's lower corner, so these teeth move with the jaw.
    teeth(cr, w, {-47.5, 2 + gape}, {-40, 2.2}, 4, 1.0, false);
    stroke(cr, mouthPath, ink, 0.8, lw * 0.6);
    eye(cr, w({-42, -3.6}), 2.1, hex(0xf0e040));
}

// Fins and tail are painted before the body, which hides their bases: the dorsal fin starts at y
// -8 to -8.5, inside a back that rises to -10. Gill slits, grin, side fin and eye follow on top,
// all placed by the same warp.
void drawShark(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb slate = hex(0x4a6c8e);
    const Rgb ink = darken(hex(0x22384e), 0.4);
    const Warp w = bodyWave(-10, 49, 3.5, m);
    Pen pen(cr, w);
    // Pushes the fin tips outward while their bases stay put. At flare 1 the upper tail lobe goes
    // from y -18 to -20.
    const double lift = 2.0 * m.flare;

    // Tall upper tail lobe, short lower one.
    Path tail = blob(pen, {{31, -2.2},
                           {40, -8},
                           {49, -18 - lift},
                           {46, -8},
                           {42, 0},
                           {46, 10 + lift},
                           {38, 4},
                           {31, 2.2}});
    finFill(cr, tail, {31, 0}, {49, -14}, slate, hex(0x6a8cae), 0.98, ink, lw);
    Path second = blob(pen, {{22, -4.5}, {25, -8.5}, {27, -8}, {28, -3.8}});
    finFill(cr, second, slate, 0.98, ink, lw);
    Path anal = blob(pen, {{22, 4}, {25, 7.5}, {27, 3.5}});
    finFill(cr, anal, slate, 0.98, ink, lw);
    Path pelvic = blob(pen, {{8, 7}, {13, 12 + lift}, {15, 6}});
    finFill(cr, pelvic, slate, 0.98, ink, lw);
    Path dorsal = blob(pen, {{-10, -8.5}, {-3, -19 - lift}, {1, -19.5 - lift}, {6, -12}, {10, -8}});
    finFill(cr, dorsal, {0, -8}, {0, -19}, slate, hex(0x3a5670), 0.98, ink, lw);

    bodyOutline(pen, {{-49.5, 0.5}, {-12, -10}, {-8, 9.5}, 33, -2.4, 2.4, 0.3});
    Path body = Path::take(cr);
    paintBody(cr, body, {hex(0x3a5a7c), slate, hex(0xf4f8fc), ink, -10, 9.5, {-30, -5}, 30}, lw,
              [&] {
                  // The sharp line between grey back and white belly.
                  Pen p(cr, w);
                  // Only the upper edge is shaped. The region runs down to y 14, well below the
                  // body's 9.5, and relies on paintBody to keep it inside the outline.
                  p.moveTo({-50, 2.5});
                  p.curveTo({-34, 4.5}, {-24, 0.5}, {-14, 3});
                  p.curveTo({-4, 5}, {10, 1.5}, {36, 1});
                  p.lineTo({36, 14});
                  p.lineTo({-50, 14});
                  p.close();
                  fill(cr, Path::take(cr), hex(0xf6f9fc), 0.97);
              });
    for (int i = 0; i < 5; ++i) {
        // Five slits from x -31 to -23.4, each bowed 0.8 forward at its middle.
        const double x = -31 + i * 1.9;
        stripe(cr, w, {{x, -3.5}, {x - 0.8, 0}, {x - 0.2, 3.5}}, ink, 0.55, lw * 0.6);
    }
    // Grin with a row of teeth.
    Pen mp(cr, w);
    mp.moveTo({-45, 4});
    mp.curveTo({-42, 6.2}, {-38, 6.5}, {-35, 5.5});
    mp.curveTo({-38, 5}, {-42, 5}, {-45, 4});
    mp.close();
    Path grin = Path::take(cr);
    fill(cr, grin, hex(0x5a1a24));
    // Teeth go between the mouth's fill and its outline, so the dark line covers their bases. Six
    // of them share 9 units of length, 1.5 each.
    teeth(cr, w, {-44.5, 4.3}, {-35.5, 5.4}, 6, 0.9, true);
    stroke(cr, grin, ink, 0.8, lw * 0.6);
    sideFin(cr, w, {-20, 5}, 20, 6, 0.55 + 0.12 * m.beat(1.0) + 0.3 * m.flare, slate, 0.98, ink,
            lw);
    eye(cr, w({-38, -1.8}), 1.9, hex(0x404850));
}

// Built from stiff parts instead of a warped body: each flipper turns about its root, the head
// about the neck and the chest lid about its hinge. The drawing order makes the depth: far
// flippers, head, shell, near flippers, then the chest and its straps.
void drawTortoise(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb shellGreen = hex(0x4f8a3a);
    const Rgb skin = hex(0x9cc46e);
    const Rgb wood = hex(0x9a5a28);
    const Rgb gold = hex(0xffcc33);
    const Rgb ink = darken(hex(0x2a4a1a), 0.4);
    const double bob = 1.0 * m.s();
    // The flippers share this one value, which keeps near and far sides in time. Bend adds to it
    // during the struggle.
    const double stroke1 = m.s() + 0.6 * m.bend;
    // Holds the caller's transform while the whole animal is shifted by bob. The restore at the
    // end must be reached, or whatever is drawn next would be shifted too.
    cairo_save(cr);
    cairo_translate(cr, 0, bob);

    // Draws one flipper in its own terms: at(u, v) takes u as a fraction of the length and v of
    // the width, then turns the point about the root. With length 34 and width 10, at(1.0, 0.05)
    // lies 34 along and 0.5 across before turning.
    auto flipper = [&](Pt root, double length, double width, double angle, double alpha) {
        Pen p(cr);
        auto at = [&](double u, double v) {
            return rotate({root.x + u * length, root.y + v * width}, root, angle);
        };
        Path f = blob(p, {at(0, -0.4), at(0.4, -0.55), at(0.85, -0.3), at(1.0, 0.05), at(0.7, 0.35),
                          at(0.2, 0.45)});
        Pattern g =
            linear(at(0, 0), at(1, 0), {{0.0, skin, alpha}, {1.0, darken(skin, 0.2), alpha}});
        fill(cr, f, g);
        {
            ClipTo clip(cr, f);
            // Gives spots at 0.25, 0.45, 0.65 and 0.85 of the length, along the middle line.
            for (double u = 0.25; u < 1.0; u += 0.2) {
                spot(cr, at(u, 0.0), width * 0.12, darken(skin, 0.35), 0.6 * alpha, {}, 0);
            }
        }
        outline(cr, f, ink, lw);
    };

    // The far flippers, paler, then the near ones after the shell.
    flipper({-14, 8}, 30, 9, 0.55 - 0.5 * stroke1, 0.7);
    // The hind flipper adds stroke1 where the front one subtracts it, so the two swing in opposite
    // directions. The near pair keeps the same signs.
    flipper({22, 8}, 14, 6, 0.6 + 0.25 * stroke1, 0.7);

    // Head and neck.
    const double nod = 0.06 * m.beat(0.8) + 0.12 * m.bend;
    Pen hp(cr);
    // The pivot for the nod. Head outline, freckles, mouth and eye all turn about it by the same
    // angle. A feature left out would slide over the face.
    const Pt neck{-24, 2};
    Path head = blob(hp, {rotate({-26, -3}, neck, nod), rotate({-36, -6}, neck, nod),
                          rotate({-44, -4.5}, neck, nod), rotate({-47, 0}, neck, nod),
                          rotate({-44, 4}, neck, nod), rotate({-34, 6}, neck, nod),
                          rotate({-24, 8}, neck, nod)});
    paintBody(cr, head, {darken(skin, 0.1), skin, hex(0xe8f0c0), ink, -6, 8, {-40, -4}, 10}, lw,
              [&] {
                  Scatter rnd(18);
                  for (int i = 0; i < 10; ++i) {
                      spot(cr, rotate({rnd.next(-42, -28), rnd.next(-5, 3)}, neck, nod),
                           rnd.next(0.6, 1.1), darken(skin, 0.35), 0.6, {}, 0);
                  }
              });
    {
        const Pt a = rotate({-47, 0.5}, neck, nod);
        const Pt b = rotate({-41, 1.5}, neck, nod);
        cairo_new_path(cr);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        cairo_set_source_rgba(cr, ink.r, ink.g, ink.b, 0.9);
        cairo_set_line_width(cr, lw * 0.7);
        cairo_stroke(cr);
    }
    eye(cr, rotate({-40, -2}, neck, nod), 2.2, hex(0x5a3a10));

    // Shell: a dome with its belly plate.
    Pen sp(cr);
    // The shell begins at x -28 and is painted after the head, so it covers the neck points at -24
    // and -26.
    sp.moveTo({-28, 8});
    sp.curveTo({-28, -6}, {-14, -17}, {2, -17});
    sp.curveTo({18, -17}, {32, -8}, {34, 6});
    sp.curveTo({26, 12}, {-20, 13}, {-28, 8});
    sp.close();
    Path shell = Path::take(cr);
    paintBody(
        cr, shell, {hex(0x2f6a2a), shellGreen, hex(0x8ab85a), ink, -17, 12, {-6, -12}, 26}, lw,
        [&] {
            // Scutes: a row of plates along the crown, smaller ones round the rim.
            const Rgb seam = hex(0xd8e890);
            // Cleared once before the loop so that the four plates gather in one path. They sit 12
            // apart and reach 6 to each side, so neighbours touch, and a single stroke keeps the
            // 0.7 opacity from doubling there.
            cairo_new_path(cr);
            for (double x : {-14.0, -2.0, 10.0, 22.0}) {
                Pen q(cr);
                q.closedSpline({{x - 6, -6}, {x - 3, -14}, {x + 4, -14}, {x + 6, -6}, {x, -1}});
            }
            stroke(cr, Path::take(cr), seam, 0.7, 0.9);
            for (double x = -24; x < 34; x += 6) {
                stripe(cr, {}, {{x, 2}, {x + 1, 9}}, seam, 0.6, 0.8);
            }
            stripe(cr, {}, {{-27, 3}, {0, 1}, {33, 3}}, seam, 0.7, 0.9);
        });
    Pen bp(cr);
    bp.moveTo({-27, 8});
    bp.curveTo({-18, 14}, {24, 13}, {33, 6});
    bp.curveTo({26, 10}, {-18, 11}, {-27, 8});
    bp.close();
    Path plate = Path::take(cr);
    fill(cr, plate, hex(0xf0e0a0));
    stroke(cr, plate, ink, 0.7, lw * 0.7);

    // Near flippers come after the shell so they overlap it, and they are longer, fully opaque and
    // swing a little wider than the far pair.
    flipper({-12, 9}, 34, 10, 0.35 - 0.55 * stroke1, 1.0);
    flipper({24, 9}, 15, 7, 0.5 + 0.3 * stroke1, 1.0);

    // The treasure chest strapped on the shell, lid ajar and gold glinting.
    const double lidOpen = 0.22 + 0.05 * m.s() + 0.2 * m.flare;
    // Edges of the chest box, from which the planks, bands, coins, lid and straps are placed. The
    // glow and lock use a literal x of 2, the midpoint of -13 and 17, so moving the chest sideways
    // means changing those as well.
    const double cx0 = -13;
    const double cx1 = 17;
    const double cTop = -30;
    const double cBot = -15;
    {
        // Painted before the box, so the light appears to come from behind it. The gradient
        // reaches zero opacity at radius 18, the same as the circle, which avoids a hard rim.
        Pattern glow = radial({2, cTop - 2}, 18, {{0.0, hex(0xfff0a0), 0.75}, {1.0, gold, 0.0}});
        cairo_new_path(cr);
        cairo_arc(cr, 2, cTop - 2, 18, 0, kTau);
        cairo_set_source(cr, glow.get());
        cairo_fill(cr);
    }
    Pen cp(cr);
    cp.moveTo({cx0, cTop});
    cp.lineTo({cx1, cTop});
    cp.lineTo({cx1 + 1, cBot});
    cp.lineTo({cx0 - 1, cBot});
    cp.close();
    Path box = Path::take(cr);
    Pattern wg =
        linear({0, cTop}, {0, cBot}, {{0.0, lighten(wood, 0.15)}, {1.0, darken(wood, 0.2)}});
    fill(cr, box, wg);
    {
        ClipTo clip(cr, box);
        // Plank lines fall at y -26, -22 and -18. They overshoot the box by 2 on each side and the
        // clip trims them.
        for (double y = cTop + 4; y < cBot; y += 4) {
            stripe(cr, {}, {{cx0 - 2, y}, {cx1 + 2, y}}, darken(wood, 0.45), 0.7, 0.6);
        }
        for (double x : {cx0 + 2.5, cx1 - 2.5}) {
            cairo_rectangle(cr, x - 1.3, cTop, 2.6, cBot - cTop);
        }
        cairo_set_source_rgb(cr, gold.r, gold.g, gold.b);
        cairo_fill(cr);
    }
    outline(cr, box, ink, lw);
    // Coins heaped in the open mouth of the chest.
    for (int i = 0; i < 8; ++i) {
        // Coins run from x -10 to 13.8, with the odd ones 1.4 higher to make an uneven heap.
        const Pt c{cx0 + 3 + i * 3.4, cTop - 0.8 - (i % 2) * 1.4};
        Pen p(cr);
        p.ellipse(c, 2.2, 1.3);
        Path coin = Path::take(cr);
        fill(cr, coin, i % 2 ? gold : hex(0xffe070));
        stroke(cr, coin, hex(0xa06a00), 0.9, 0.5);
    }
    // Lid, hinged at the back edge.
    const Pt hinge{cx1, cTop};
    // The lid is described as if shut and each point is then turned about the hinge. Its outline,
    // gradient and bands all go through this, so they open together.
    auto lid = [&](Pt p) { return rotate(p, hinge, lidOpen); };
    Pen lp(cr);
    lp.moveTo(lid({cx0 - 0.5, cTop}));
    lp.curveTo(lid({cx0 - 0.5, cTop - 6}), lid({cx1, cTop - 6}), lid({cx1, cTop}));
    lp.close();
    Path lidPath = Path::take(cr);
    Pattern lg =
        linear(lid({0, cTop - 6}), lid({0, cTop}), {{0.0, lighten(wood, 0.25)}, {1.0, wood}});
    fill(cr, lidPath, lg);
    {
        ClipTo clip(cr, lidPath);
        for (double x : {cx0 + 2.5, cx1 - 2.5}) {
            // The bands run past the lid at both ends and the clip cuts them to its curve.
            const Pt a = lid({x, cTop - 7});
            const Pt b = lid({x, cTop + 1});
            cairo_new_path(cr);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
            cairo_set_source_rgb(cr, gold.r, gold.g, gold.b);
            // Matches the 2.6 width of the bands on the box, so the two sets read as one strap.
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
        }
    }
    outline(cr, lidPath, ink, lw);
    // Lock plate.
    {
        Pen p(cr);
        p.ellipse({2, cTop + 3.5}, 2.2, 2.6);
        Path lock = Path::take(cr);
        fill(cr, lock, gold);
        stroke(cr, lock, hex(0x8a5a00), 0.9, 0.6);
        spot(cr, {2, cTop + 3.5}, 0.7, hex(0x3a2000), 1.0, {}, 0);
    }
    // Straps over the shell.
    stripe(cr, {}, {{cx0 + 1, cBot}, {cx0 - 3, -8}, {cx0 - 6, -2}}, hex(0x6a3a18), 0.95, 1.6);
    stripe(cr, {}, {{cx1 - 1, cBot}, {cx1 + 3, -8}, {cx1 + 6, -2}}, hex(0x6a3a18), 0.95, 1.6);
    // The second sparkle uses 1 - twinkle, so one grows and brightens as the other fades.
    const double twinkle = 0.5 + 0.5 * m.c();
    sparkle(cr, {-6, cTop - 7}, 2.5 + 1.5 * twinkle, hex(0xfff6c0), 0.9 * twinkle);
    sparkle(cr, {10, cTop - 9}, 2.5 + 1.5 * (1 - twinkle), hex(0xfff6c0), 0.9 * (1 - twinkle));
    cairo_restore(cr);
}

// Paints a glow, then tail and fins, then the scaled body over their roots, then the face and side
// fin, and the stars last. The fish goes through the warp but the glow and stars do not, so they
// stay in place around it while it sways.
void drawDragonfish(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb gold = hex(0xffc428);
    const Rgb pale = hex(0xfff0a0);
    const Rgb deep = hex(0xc07808);
    const Rgb red = hex(0xff5a1a);
    const Rgb ink = darken(hex(0x7a4a00), 0.35);
    const Warp w = bodyWave(-8, 48, 4.0, m);
    Pen pen(cr, w);
    const double lift = 3 * m.flare;

    // The glow around the fish, pulsing.
    {
        // The pulse changes only the glow's opacity. Its size stays the same, so the drawing's
        // bounds do not pulse with it.
        const double pulse = 0.75 + 0.25 * m.c();
        cairo_save(cr);
        // Halving y turns the circle of radius 50 into an ellipse 100 wide and 50 high. The
        // restore comes before the fish is drawn, or the fish would be flattened too.
        cairo_scale(cr, 1.0, 0.5);
        Pattern glow = radial(
            {0, 0}, 8, {0, 0}, 50,
            {{0.0, hex(0xfff2a0), 0.9 * pulse}, {0.6, gold, 0.45 * pulse}, {1.0, gold, 0.0}});
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 50, 0, kTau);
        cairo_set_source(cr, glow.get());
        cairo_fill(cr);
        cairo_restore(cr);
    }

    tailOutline(pen, {TailShape::Round, 25, -6, 6, 48, -17 - lift, 17 + lift, 0});
    Path tail = Path::take(cr);
    finFill(cr, tail, {25, 0}, {48, 0}, gold, red, 0.92, ink, lw);
    finRays(cr, tail, {28, -4}, {28, 4}, {49, -17}, {49, 17}, 11, deep, 0.5, lw * 0.5, w);
    Path dorsal = blob(pen, {{4, -11}, {12, -20 - lift}, {24, -17 - lift}, {30, -7}, {16, -8}});
    finFill(cr, dorsal, {0, -10}, {0, -20}, gold, red, 0.9, ink, lw);
    finRays(cr, dorsal, {6, -10}, {28, -7}, {12, -20}, {30, -8}, 7, deep, 0.45, lw * 0.5, w);
    Path anal = blob(pen, {{-6, 12}, {8, 22 + lift}, {24, 18 + lift}, {30, 7}, {12, 10}});
    finFill(cr, anal, {0, 10}, {0, 22}, gold, red, 0.9, ink, lw);
    finRays(cr, anal, {-4, 12}, {28, 7}, {8, 22}, {30, 8}, 8, deep, 0.45, lw * 0.5, w);
    Path pelvic = blob(pen, {{-22, 12}, {-16, 22 + lift}, {-12, 20}, {-14, 12}});
    finFill(cr, pelvic, gold, 0.9, ink, lw);

    bodyOutline(pen, {{-47, -3}, {-10, -13}, {-4, 14}, 28, -6, 6, 0.35});
    Path body = Path::take(cr);
    paintBody(cr, body, {deep, gold, pale, ink, -13, 14, {-22, -6}, 32}, lw, [&] {
        // Big mirror scales, each with a bright rim, in staggered rows.
        int row = 0;
        // Six rows, from y -14 to 11. Odd rows start 3.5 further along, half the spacing of 7, so
        // each scale sits between two in the row above.
        for (double y = -14; y <= 15; y += 5.0, ++row) {
            for (double x = -32 + (row % 2) * 3.5; x <= 30; x += 7) {
                Pen p(cr, w);
                p.moveTo({x - 1, y - 3.2});
                p.curveTo({x + 3.5, y - 3.2}, {x + 3.5, y + 3.2}, {x - 1, y + 3.2});
                Path arc = Path::take(cr);
                stroke(cr, arc, hex(0xfff8d0), 0.75, 0.9);
                // A thinner dark arc, set 0.6 to 0.7 towards the head from the bright one and
                // drawn after it, gives the scale's rim some depth.
                Pen q(cr, w);
                q.moveTo({x - 1.6, y - 3.0});
                q.curveTo({x + 2.8, y - 3.0}, {x + 2.8, y + 3.0}, {x - 1.6, y + 3.0});
                stroke(cr, Path::take(cr), deep, 0.45, 0.6);
            }
        }
        // A shimmering band that slides along the body with the swim cycle.
        const double sx = -30 + 50 * (0.5 + 0.5 * std::sin(m.phase));
        // The band's centre swings between x -30 and 20 and stands at -5 when the phase is 0.
        // Since it follows a sine of the phase, it ends a swim cycle where it began and the loop
        // shows no jump. The rectangle is as wide as the gradient, which is transparent at both
        // ends.
        Pattern shine =
            linear({sx - 10, 0}, {sx + 10, 0},
                   {{0.0, {1, 1, 1}, 0.0}, {0.5, {1, 1, 1}, 0.45}, {1.0, {1, 1, 1}, 0.0}});
        cairo_set_source(cr, shine.get());
        cairo_rectangle(cr, sx - 10, -20, 20, 40);
        cairo_fill(cr);
    });
    gill(cr, w, {-32, -9}, {-29, 0}, {-31.5, 9}, ink, 0.6, lw);
    // Upturned mouth and the dragon's two barbels.
    stripe(cr, w, {{-47, -3}, {-41, -1.5}, {-36, -2}}, ink, 0.9, lw * 0.8);
    // Added to one barbel and subtracted from the other, so they swing opposite ways. The points
    // at the mouth take no sway and stay attached.
    const double sway = 1.2 * m.beat(0.4);
    stripe(cr, w, {{-45, -1.5}, {-50, 2 + sway}, {-53, 6 + sway}}, red, 0.95, 1.2);
    stripe(cr, w, {{-44, -1}, {-47, 4 - sway}, {-48, 8 - sway}}, red, 0.95, 1.2);
    sideFin(cr, w, {-26, 5}, 17, 8, 0.35 + 0.3 * m.beat(1.0) + 0.5 * m.flare, red, 0.85, ink, lw);
    eye(cr, w({-38, -5}), 3.4, hex(0xff4020));

    // Twinkles around it, taking turns.
    const Pt stars[] = {{-30, -20}, {8, -24}, {34, -20}, {-12, 22}, {20, 24}, {-44, 12}};
    for (int i = 0; i < 6; ++i) {
        // Each star is a sixth of a cycle behind its neighbour in the list. At phase 0, star 0 has
        // t = 0.5 and size 1.6, star 1 has about 0.93 and size 3.0, and stars 4 and 5 have about
        // 0.07.
        const double t = 0.5 + 0.5 * std::sin(m.phase + i * kTau / 6);
        // Stars at or below 0.35 are left out entirely, so at phase 0 four of the six are drawn.
        if (t > 0.35) sparkle(cr, stars[i], 3.2 * t, hex(0xfffbe0), t);
    }
}

}  // namespace art::fish
