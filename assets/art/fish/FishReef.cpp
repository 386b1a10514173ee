// The small reef fish, kinds 1 to 7: schooling minnows up to the tall,
// ornate angelfish and butterflyfish.
#include "FishKinds.h"
#include "FishParts.h"

namespace art::fish {

// Tail and fins are painted first so that the body hides their roots; gill, side fin, mouth and
// eye go on top. The other kinds here follow the same order from back to front. All parts share
// the warp w, so they bend together, and flare spreads the fins.
void drawMinnow(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb back = hex(0x2a78b0);
    const Rgb ink = darken(back, 0.55);
    const Rgb fin = hex(0xd4f0ff);
    const Warp w = bodyWave(-15, 46, 5.0, m);
    Pen pen(cr, w);

    // The tail base at x 18 lies ahead of the stalk's end at 25, so the body covers the join.
    // Flare moves both lobe tips outwards: at 1 they stand at -18 and 18 instead of -15 and 15.
    tailOutline(pen, {TailShape::Forked, 18, -5, 5, 46, -15 - 3 * m.flare, 15 + 3 * m.flare, 34});
    Path tail = Path::take(cr);
    finFill(cr, tail, {18, 0}, {46, 0}, hex(0x8fc8e8), fin, 0.85, ink, lw);
    finRays(cr, tail, {22, -3}, {22, 3}, {46, -15}, {46, 15}, 7, back, 0.35, lw * 0.5, w);

    // Flare raises just the crest point, from -18.5 to -20.5 at flare 1. The root points stay put,
    // below the top of the back at -12, so the fin does not come loose from the body.
    Path dorsal = blob(pen, {{-7, -9}, {0, -18.5 - 2 * m.flare}, {5, -17}, {11, -7}, {2, -8}});
    finFill(cr, dorsal, fin, 0.7, ink, lw);
    Path anal = blob(pen, {{6, 7}, {12, 14.5 + 2 * m.flare}, {17, 12.5}, {18, 5}});
    finFill(cr, anal, fin, 0.7, ink, lw);

    bodyOutline(pen, {{-46, 1}, {-12, -12}, {-9, 11.5}, 25, -4, 4, 0.35});
    Path body = Path::take(cr);
    // The -12 and 11.5 repeat the y of the outline's top and bottom points, so the back-to-belly
    // gradient spans the whole body. Change them together.
    paintBody(cr, body, {back, hex(0xbfe3f2), hex(0xf7fbff), ink, -12, 11.5, {-26, -6}, 24}, lw,
              [&] {
                  stripe(cr, w, {{-36, -2.5}, {-10, -3.2}, {12, -1.8}, {26, -0.8}}, back, 0.5, 1.0);
                  // The bright line is drawn second, so it laps over the dark one where they close
                  // up near the tail. Both run to x 26, past the stalk, and the body clip trims
                  // them.
                  stripe(cr, w, {{-36, -0.8}, {-10, -1.2}, {12, -0.2}, {26, 0.2}}, hex(0xa8f4ff),
                         0.95, 2.0);
              });
    gill(cr, w, {-27, -8}, {-24.5, -1}, {-26.5, 7}, ink, 0.5, lw * 0.7);
    // The fin rests at 0.25 radians, the beat swings it around that, and flare tips it further
    // down: with the beat at 0 and flare at 1 the angle is 0.75, about 43 degrees.
    sideFin(cr, w, {-23, 3}, 12, 6, 0.25 + 0.25 * m.beat(1.2) + 0.5 * m.flare, fin, 0.65, ink, lw);
    mouth(cr, w, {-45.5, 2.2}, {-40.5, 3}, ink, lw * 0.7);
    // eye takes no warp, so its centre is warped first; otherwise it would stay behind while the
    // head moves.
    eye(cr, w({-35, -1.5}), 5.2, hex(0xeae2b2));
}

void drawDamsel(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb blue = hex(0x1d63e6);
    const Rgb yellow = hex(0xffd21f);
    const Rgb ink = darken(blue, 0.6);
    const Warp w = bodyWave(-10, 46, 5.0, m);
    Pen pen(cr, w);

    tailOutline(pen, {TailShape::Forked, 20, -7, 7, 46, -21 - 3 * m.flare, 21 + 3 * m.flare, 35});
    Path tail = Path::take(cr);
    finFill(cr, tail, {20, 0}, {46, 0}, hex(0xffc400), hex(0xffe870), 0.9, ink, lw);
    finRays(cr, tail, {24, -4}, {24, 4}, {46, -20}, {46, 20}, 8, hex(0xd08a00), 0.4, lw * 0.5, w);

    // The points run along the crest towards the tail and come back along the root. Flare lifts
    // the two front crest points, the second one more, while the rear corner at (28, -9) is fixed.
    Path dorsal = blob(pen, {{-24, -14},
                             {-14, -24 - 2 * m.flare},
                             {4, -26 - 3 * m.flare},
                             {18, -23},
                             {28, -9},
                             {20, -8},
                             {4, -15},
                             {-12, -17}});
    // Both ends have the same x, so the colour changes with height alone, from blue at the root to
    // pale at the crest.
    finFill(cr, dorsal, {0, -14}, {0, -26}, blue, hex(0x7fb8ff), 0.85, ink, lw);
    Path anal = blob(pen, {{0, 15}, {10, 24 + 2 * m.flare}, {22, 21}, {27, 8}, {12, 12}});
    finFill(cr, anal, yellow, 0.88, ink, lw);
    Path pelvic = blob(pen, {{-16, 15}, {-12, 26 + 2 * m.flare}, {-7, 25}, {-6, 15}});
    finFill(cr, pelvic, yellow, 0.85, ink, lw);

    bodyOutline(pen, {{-44, 2}, {-8, -20}, {-6, 19}, 26, -6.5, 6.5, 0.6});
    Path body = Path::take(cr);
    paintBody(
        cr, body, {hex(0x1247c8), hex(0x2f86ff), yellow, ink, -20, 19, {-24, -10}, 30}, lw, [&] {
            // Yellow lower half with a soft edge, then bright stripes on the blue.
            Pen p(cr, w);
            // The patch overshoots the body in front, behind and below, where the clip cuts it
            // off. Its upper edge is thus the one that shows, sloping from 4 at the front to -1 at
            // the rear.
            p.moveTo({-50, 4});
            p.curveTo({-20, 1}, {10, 0}, {40, -1});
            p.lineTo({40, 30});
            p.lineTo({-50, 30});
            p.close();
            Path low = Path::take(cr);
            // Alpha rises from 0 at y -2 to 0.95 at y 3. Since the patch's edge slopes, the yellow
            // begins faintly near the tail, about 0.19 at y -1, and almost solid towards the head.
            Pattern yl =
                linear({0, -2}, {0, 8},
                       {{0.0, yellow, 0.0}, {0.5, yellow, 0.95}, {1.0, hex(0xffe35a), 1.0}});
            fill(cr, low, yl);
            // The stripes follow the yellow fill so that it cannot tint them.
            stripe(cr, w, {{-30, -12}, {-8, -14.5}, {14, -11}, {30, -5}}, hex(0xffe45c), 0.9, 1.6);
            stripe(cr, w, {{-34, -5}, {-8, -7}, {14, -5}, {30, -2}}, hex(0xffe45c), 0.9, 1.6);
        });
    gill(cr, w, {-26, -12}, {-22.5, -2}, {-25, 9}, ink, 0.45, lw * 0.8);
    sideFin(cr, w, {-20, 4}, 12, 6, 0.25 + 0.3 * m.beat(1.0) + 0.5 * m.flare, hex(0xfff3a0), 0.6,
            ink, lw);
    mouth(cr, w, {-43.5, 3}, {-39, 4.2}, ink, lw * 0.8);
    eye(cr, w({-31, -3}), 5.6, hex(0x3a7cff));
}

void drawClownfish(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb orange = hex(0xff7a12);
    const Rgb black = hex(0x14161c);
    const Rgb ink = darken(hex(0xb03a00), 0.4);
    const Warp w = bodyWave(-8, 46, 4.5, m);
    Pen pen(cr, w);

    // The stroke is centred on the outline and the clip drops its outer half, so a width of 3.2
    // shows as a 1.6 rim inside the fin. Call it after the fill and the rays, which would
    // otherwise paint over the rim.
    auto blackEdge = [&](const Path& fin) {
        ClipTo clip(cr, fin);
        stroke(cr, fin, black, 0.9, 3.2);
    };

    tailOutline(pen, {TailShape::Round, 21, -8, 8, 46, -17 - 3 * m.flare, 17 + 3 * m.flare, 0});
    Path tail = Path::take(cr);
    finFill(cr, tail, {21, 0}, {46, 0}, orange, hex(0xffa040), 0.95, ink, lw);
    finRays(cr, tail, {24, -5}, {24, 5}, {48, -16}, {48, 16}, 7, hex(0xc84a00), 0.4, lw * 0.5, w);
    blackEdge(tail);

    // The drop to (0, -20) between crest points at -25 and -24 gives the fin its two humps.
    Path dorsal = blob(pen, {{-22, -13},
                             {-17, -23 - 2 * m.flare},
                             {-8, -25},
                             {0, -20},
                             {5, -24},
                             {15, -26 - 2 * m.flare},
                             {24, -18},
                             {27, -7},
                             {8, -14}});
    finFill(cr, dorsal, orange, 0.95, ink, lw);
    blackEdge(dorsal);
    Path anal = blob(pen, {{3, 14}, {9, 25 + 2 * m.flare}, {19, 24}, {26, 9}, {12, 12}});
    finFill(cr, anal, orange, 0.95, ink, lw);
    blackEdge(anal);
    Path pelvic = blob(pen, {{-16, 15}, {-12, 25 + 2 * m.flare}, {-6, 24}, {-5, 14}});
    finFill(cr, pelvic, orange, 0.95, ink, lw);
    blackEdge(pelvic);

    bodyOutline(pen, {{-44, 3}, {-10, -19}, {-8, 19}, 26, -7, 7, 0.85});
    Path body = Path::take(cr);
    paintBody(cr, body, {hex(0xf25500), hex(0xff8a1c), hex(0xffb45a), ink, -19, 19, {-22, -9}, 30},
              lw, [&] {
                  // White bands edged in black, the clownfish's signature.
                  struct B {
                      double top, bot, width, bow;
                  };
                  // A positive bow curves a band towards the head and a negative one towards the
                  // tail, so the first two bend away from each other and the last is straight.
                  const B bands[] = {{-25, -27, 7.5, 3.5}, {-2, 0, 8.5, -4}, {22, 22, 5.5, 0}};
                  for (const B& b : bands) {
                      // The black band is 2.6 wider than the white one laid over it, which leaves
                      // a rim of 1.3 on either side. Both run from -30 to 30, well past the body,
                      // so the clip gives them clean ends.
                      Path edge = band(pen, b.top, b.bot, b.width + 2.6, -30, 30, b.bow);
                      fill(cr, edge, black, 0.92);
                      Path white = band(pen, b.top, b.bot, b.width, -30, 30, b.bow);
                      fill(cr, white, hex(0xfdfdfb));
                  }
              });
    sideFin(cr, w, {-18, 5}, 12, 6, 0.25 + 0.3 * m.beat(1.0) + 0.5 * m.flare, hex(0xff9a3a), 0.9,
            ink, lw);
    mouth(cr, w, {-43.5, 4.5}, {-39, 6}, ink, lw * 0.8);
    eye(cr, w({-34, -3}), 5.2, hex(0xff9c30));
}

void drawBlueTang(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb blue = hex(0x1a5cff);
    const Rgb yellow = hex(0xffd31a);
    const Rgb black = hex(0x0e1530);
    const Rgb ink = darken(blue, 0.65);
    const Warp w = bodyWave(-8, 47, 4.5, m);
    Pen pen(cr, w);

    // The notch at 40 is just 7 units deep on a tail 26 long, so the crescent stays shallow.
    tailOutline(pen, {TailShape::Lunate, 21, -7, 7, 47, -20 - 3 * m.flare, 20 + 3 * m.flare, 40});
    Path tail = Path::take(cr);
    finFill(cr, tail, {21, 0}, {47, 0}, hex(0xffc400), hex(0xffe15a), 0.95, ink, lw);
    {
        // The braces end the clip before the next fin is painted; if it lasted longer, the dorsal
        // fin would be cut to the shape of the tail. Half of the 3.0 stroke remains, a 1.5 rim.
        ClipTo clip(cr, tail);
        stroke(cr, tail, black, 0.9, 3.0);
    }

    Path dorsal = blob(pen, {{-28, -16},
                             {-14, -26 - 2 * m.flare},
                             {8, -28 - 3 * m.flare},
                             {22, -21},
                             {28, -8},
                             {14, -16}});
    finFill(cr, dorsal, {0, -16}, {0, -28}, hex(0x2f74ff), hex(0x5aa0ff), 0.92, ink, lw);
    {
        ClipTo clip(cr, dorsal);
        stroke(cr, dorsal, black, 0.9, 2.6);
    }
    Path anal = blob(pen, {{-8, 18}, {6, 26 + 3 * m.flare}, {20, 21}, {27, 8}, {10, 14}});
    // The colours match the dorsal fin's, with the gradient turned to run downwards, so both fins
    // grow lighter away from the body.
    finFill(cr, anal, {0, 16}, {0, 26}, hex(0x2f74ff), hex(0x5aa0ff), 0.92, ink, lw);
    {
        ClipTo clip(cr, anal);
        stroke(cr, anal, black, 0.9, 2.6);
    }

    bodyOutline(pen, {{-44, 2}, {-6, -22}, {-4, 21}, 26, -6, 6, 0.5});
    Path body = Path::take(cr);
    paintBody(cr, body, {hex(0x1246d8), hex(0x2f7bff), hex(0x6fb0ff), ink, -22, 21, {-24, -10}, 34},
              lw, [&] {
                  // The black "palette" sweep with the blue window inside it.
                  Path mark = blob(pen, {{-31, -11},
                                         {-16, -19},
                                         {4, -17},
                                         {20, -9},
                                         {28, -2},
                                         {18, -2},
                                         {6, 1},
                                         {-8, 6},
                                         {-20, 6},
                                         {-28, 0}});
                  // Order matters in these three fills: the blue window lies inside the black mark
                  // and would vanish beneath it.
                  fill(cr, mark, black, 0.95);
                  Path window = blob(pen, {{-16, -6}, {-4, -10}, {8, -8}, {4, -4}, {-8, -1}});
                  fill(cr, window, hex(0x2a72ff));
                  // Yellow scalpel at the tail stalk.
                  Path spine = blob(pen, {{18, -1.5}, {25, -2.5}, {27, 0}, {20, 1.5}});
                  // The tip at x 27 passes the stalk's end at 26, so the body clip shortens it
                  // slightly.
                  fill(cr, spine, yellow);
              });
    sideFin(cr, w, {-20, 5}, 12, 6, 0.25 + 0.3 * m.beat(1.0) + 0.5 * m.flare, hex(0x6fa8ff), 0.85,
            ink, lw);
    mouth(cr, w, {-43.5, 3}, {-40, 4}, ink, lw * 0.8);
    eye(cr, w({-31, -4}), 5.2, hex(0x1a38b0));
}

void drawParrotfish(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb teal = hex(0x14c2a8);
    const Rgb pink = hex(0xff6fa8);
    const Rgb ink = darken(hex(0x0a7f8a), 0.5);
    const Warp w = bodyWave(-12, 47, 4.5, m);
    Pen pen(cr, w);

    tailOutline(pen, {TailShape::Lunate, 23, -8, 8, 47, -21 - 3 * m.flare, 21 + 3 * m.flare, 38});
    Path tail = Path::take(cr);
    finFill(cr, tail, {23, 0}, {47, 0}, teal, hex(0x7ff0d8), 0.92, ink, lw);
    {
        // Clipping to the fin keeps the inner half of the coloured stroke, here 1.2 units of pink;
        // the dorsal and anal fins below get 0.9 of their 1.8 the same way.
        ClipTo clip(cr, tail);
        stroke(cr, tail, pink, 0.9, 2.4);
    }

    Path dorsal = blob(pen, {{-26, -16},
                             {-10, -24 - 2 * m.flare},
                             {14, -23 - 2 * m.flare},
                             {28, -12},
                             {24, -7},
                             {6, -16}});
    finFill(cr, dorsal, {0, -16}, {0, -24}, hex(0xff8a70), hex(0xffb090), 0.85, ink, lw);
    {
        ClipTo clip(cr, dorsal);
        stroke(cr, dorsal, hex(0x20d8ff), 0.9, 1.8);
    }
    Path anal = blob(pen, {{2, 16}, {16, 22 + 2 * m.flare}, {28, 12}, {24, 7}});
    finFill(cr, anal, hex(0xff8a70), 0.85, ink, lw);
    {
        ClipTo clip(cr, anal);
        stroke(cr, anal, hex(0x20d8ff), 0.9, 1.8);
    }

    bodyOutline(pen, {{-45, 1}, {-10, -19.5}, {-6, 18.5}, 28, -6.5, 6.5, 0.75});
    Path body = Path::take(cr);
    paintBody(cr, body, {hex(0x0a8fa8), teal, hex(0x8ff5d0), ink, -19.5, 18.5, {-22, -9}, 32}, lw,
              [&] {
                  // The scales start at x -30 while the nose is at -45, which leaves the front of
                  // the head plain for the face stripes. Those come afterwards because the lowest
                  // one crosses the scaled area.
                  scales(cr, -30, -22, 28, 20, 7.0, pink, 0.55, 1.1, w);
                  // Painted face: pink and orange bands from the beak past the eye.
                  stripe(cr, w, {{-44, -1}, {-36, -7}, {-26, -9}}, hex(0xff9a3c), 0.95, 1.8);
                  stripe(cr, w, {{-43, 4}, {-34, 5}, {-24, 2}}, pink, 0.95, 1.8);
                  stripe(cr, w, {{-30, 10}, {-20, 13}, {-10, 14}}, hex(0xffa0c8), 0.8, 1.4);
              });
    // Fused teeth: the parrot's beak.
    Path beak = blob(pen, {{-45.5, -0.5}, {-42, -3}, {-39, 0.8}, {-42, 4.5}, {-45.5, 2.5}});
    // The beak is painted after paintBody, outside the body clip, because it sticks out to -45.5,
    // beyond the nose at -45. It also covers the front ends of the face stripes.
    fill(cr, beak, hex(0xeafff8));
    stroke(cr, beak, ink, 0.8, lw * 0.7);
    {
        Pen p(cr, w);
        // This seam between the jaws takes the place of the mouth line that the other kinds draw.
        p.moveTo({-45.3, 1});
        p.lineTo({-40, 1});
        stroke(cr, Path::take(cr), ink, 0.7, lw * 0.5);
    }
    gill(cr, w, {-25, -12}, {-21.5, -1}, {-24, 10}, ink, 0.45, lw * 0.8);
    sideFin(cr, w, {-19, 4}, 12, 6, 0.25 + 0.3 * m.beat(1.0) + 0.5 * m.flare, hex(0xff6fa8), 0.85,
            ink, lw);
    eye(cr, w({-32, -4.5}), 4.8, hex(0xffb020));
}

void drawAngelfish(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb blue = hex(0x2360e8);
    const Rgb yellow = hex(0xffd21f);
    const Rgb ink = darken(blue, 0.6);
    const Warp w = bodyWave(0, 44, 3.5, m);
    Pen pen(cr, w);
    // Added to the dorsal streamer and subtracted from the anal one, so the two tips swing in
    // opposite directions along x.
    const double sway = 1.5 * m.beat(-0.8);

    tailOutline(pen, {TailShape::Square, 18, -9, 9, 43, -17 - 3 * m.flare, 17 + 3 * m.flare, 0});
    Path tail = Path::take(cr);
    finFill(cr, tail, {18, 0}, {43, 0}, hex(0xffc000), hex(0xffe45a), 0.95, ink, lw);
    finRays(cr, tail, {22, -6}, {22, 6}, {44, -17}, {44, 17}, 8, hex(0xd89000), 0.45, lw * 0.5, w);

    // Tall fins that sweep back into trailing streamers.
    const double lift = 3 * m.flare;
    // Lift raises the three crest points together, so the streamer tip goes from -46 to -49 at
    // flare 1. The points behind the tip and along the root stay fixed.
    Path dorsal = blob(pen, {{-24, -20},
                             {-10, -33 - lift},
                             {8, -41 - lift},
                             {34 + sway, -46 - lift},
                             {26, -36},
                             {24, -22},
                             {14, -18}});
    finFill(cr, dorsal, {0, -18}, {20, -44}, blue, hex(0x39b4ff), 0.92, ink, lw);
    {
        ClipTo clip(cr, dorsal);
        stroke(cr, dorsal, hex(0x9ff0ff), 0.95, 1.6);
        // The rays share the clip with the pale edge, so they cannot run past the fin.
        rays(cr, {-16, -20}, {18, -18}, {-6, -36}, {32, -45}, 9, hex(0x0e3aa0), 0.35, lw * 0.5, w);
    }
    // The dorsal fin mirrored across y 0: the same numbers with y negated, lift added instead of
    // subtracted and sway reversed. Keep the two lists in step.
    Path anal = blob(pen, {{-24, 20},
                           {-10, 33 + lift},
                           {8, 41 + lift},
                           {34 - sway, 46 + lift},
                           {26, 36},
                           {24, 22},
                           {14, 18}});
    finFill(cr, anal, {0, 18}, {20, 44}, blue, hex(0x39b4ff), 0.92, ink, lw);
    {
        ClipTo clip(cr, anal);
        stroke(cr, anal, hex(0x9ff0ff), 0.95, 1.6);
        rays(cr, {-16, 20}, {18, 18}, {-6, 36}, {32, 45}, 9, hex(0x0e3aa0), 0.35, lw * 0.5, w);
    }
    Path pelvic = blob(pen, {{-18, 20}, {-14, 34}, {-6 + sway, 44 + lift}, {-9, 32}, {-10, 20}});
    finFill(cr, pelvic, yellow, 0.9, ink, lw);

    bodyOutline(pen, {{-40, 1}, {-4, -27}, {-4, 27}, 22, -9, 9, 0.6});
    Path body = Path::take(cr);
    {
        // The body is painted by hand because its gradient runs from nose to tail, while
        // paintBody's runs from back to belly. The steps and the halo and ink values are the same
        // as there.
        stroke(cr, body, ink, 0.2, lw * 2.6);
        Pattern g = linear({-36, 0}, {22, 0},
                           {{0.0, hex(0xffe04a)},
                            {0.45, hex(0xa8e048)},
                            {0.8, hex(0x3aa0ff)},
                            {1.0, hex(0x2a6cf0)}});
        fill(cr, body, g);
        {
            ClipTo clip(cr, body);
            scales(cr, -26, -30, 24, 30, 6.0, hex(0x1f58d0), 0.5, 1.0, w);
            // Blue edging along back and belly.
            Pattern edge =
                linear({0, -28}, {0, 28},
                       {{0.0, blue, 0.9}, {0.16, blue, 0.0}, {0.84, blue, 0.0}, {1.0, blue, 0.9}});
            cairo_set_source(cr, edge.get());
            // cairo_paint covers the whole clip area, so it has to stay inside this block.
            cairo_paint(cr);
        }
        shade(cr, body, {-18, -12}, 36, -27, 27);
        stroke(cr, body, ink, 0.85, lw);
    }
    // The crown: a blue ring spot on the forehead.
    {
        // Warping the centre alone moves the spot with the head but keeps its circles round. The
        // dark disc of 2.6 over the blue one of 4.2 leaves a ring 1.6 wide.
        const Pt c = w({-22, -17});
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, 4.2, 0, kTau);
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.95);
        cairo_fill(cr);
        cairo_arc(cr, c.x, c.y, 2.6, 0, kTau);
        cairo_set_source_rgb(cr, 0.05, 0.07, 0.2);
        cairo_fill(cr);
        glint(cr, {c.x - 1.2, c.y - 1.3}, 0.9, 0.8);
    }
    sideFin(cr, w, {-14, 4}, 12, 6, 0.25 + 0.3 * m.beat(1.0) + 0.5 * m.flare, yellow, 0.75, ink,
            lw);
    mouth(cr, w, {-39.5, 2}, {-36, 3}, ink, lw * 0.8);
    eye(cr, w({-28, -4}), 4.8, hex(0x3a80ff));
}

void drawButterflyfish(cairo_t* cr, const Canvas& cv, const Motion& m) {
    const double lw = cv.lw();
    const Rgb yellow = hex(0xffd41c);
    const Rgb black = hex(0x12141c);
    const Rgb ink = darken(hex(0xb08a00), 0.45);
    const Warp w = bodyWave(0, 45, 3.5, m);
    Pen pen(cr, w);
    const double lift = 3 * m.flare;

    tailOutline(pen, {TailShape::Square, 22, -8, 8, 45, -15 - lift, 15 + lift, 0});
    Path tail = Path::take(cr);
    finFill(cr, tail, {22, 0}, {45, 0}, hex(0xfff2b0), hex(0xfffbe6), 0.8, ink, lw);
    {
        ClipTo clip(cr, tail);
        Pen p(cr, w);
        // A bar two units wide. It reaches y 20 both ways, past the lobe tips even at flare 1,
        // where they are at 18, and the clip fits it to the tail.
        p.moveTo({31, -20});
        p.lineTo({33, -20});
        p.lineTo({33, 20});
        p.lineTo({31, 20});
        p.close();
        fill(cr, Path::take(cr), black, 0.85);
    }

    Path dorsal = blob(
        pen, {{-26, -22}, {-12, -32 - lift}, {8, -35 - lift}, {24, -28}, {30, -12}, {20, -12}});
    finFill(cr, dorsal, yellow, 0.96, ink, lw);
    Path anal = blob(pen, {{-4, 24}, {10, 32 + lift}, {24, 26}, {30, 10}, {18, 12}});
    finFill(cr, anal, yellow, 0.96, ink, lw);
    // After clipping, 1.2 units of black remain, and the thinner pale stroke then covers the
    // outermost 0.45, so the fin ends in a light rim with a dark line inside it.
    for (const Path* fin : {&dorsal, &anal}) {
        ClipTo clip(cr, *fin);
        stroke(cr, *fin, black, 0.9, 2.4);
        stroke(cr, *fin, hex(0xfff6c8), 0.9, 0.9);
    }

    // Snout 0.15 is the lowest of the fish here and gives the most pointed face: the first handle
    // lies near (-41.7, -6.9), well behind the nose at -46.
    bodyOutline(pen, {{-46, 2}, {-4, -28}, {-2, 26}, 26, -7, 7, 0.15});
    Path body = Path::take(cr);
    paintBody(
        cr, body, {hex(0xfff0a0), hex(0xfff9e0), hex(0xffffff), ink, -28, 26, {-16, -10}, 34}, lw,
        [&] {
            // Yellow rear half, diagonal fine stripes, the black eye mask.
            Pattern rear = linear({-10, 0}, {12, 0}, {{0.0, yellow, 0.0}, {1.0, yellow, 1.0}});
            cairo_set_source(cr, rear.get());
            cairo_paint(cr);
            for (int i = 0; i < 7; ++i) {
                // The stripes start 6.5 apart, with x going from -18 to 21, and each leans back 14
                // units from top to bottom.
                const double x = -18 + i * 6.5;
                stripe(cr, w, {{x - 8, -26}, {x, -4}, {x + 6, 26}}, hex(0x6a5a3a), 0.45, 1.1);
            }
            // At mid-height the mask covers roughly x -36.5 to -29.5, so the eye at -31 falls
            // inside it. It is painted after the stripes to hide those that reach the head.
            Path mask = band(pen, -33, -30, 7, -30, 28, 2);
            fill(cr, mask, black, 0.95);
            // This bar ends at y 18, inside the body, so its lower end shows, unlike the mask's,
            // which runs on to 28.
            Path bar = band(pen, -25.5, -23, 2.6, -30, 18, 1.5);
            fill(cr, bar, hex(0xffffff), 0.95);
        });
    sideFin(cr, w, {-16, 5}, 12, 6, 0.25 + 0.3 * m.beat(1.0) + 0.5 * m.flare, hex(0xfff3b8), 0.7,
            ink, lw);
    mouth(cr, w, {-45.8, 2.2}, {-42.5, 2.8}, ink, lw * 0.7);
    // A pale ring keeps the real eye visible inside the black mask.
    const Pt e = w({-31, -6});
    // The glint must come before the eye, which would otherwise be covered by it.
    glint(cr, e, 5.6, 0.95);
    eye(cr, e, 4.6, hex(0x9a6a2a));
}

}  // namespace art::fish
