/*
 * Builds and paints the pieces of a side-view fish that faces left, nose at low x and tail at high
 * x, with y growing downwards. An outline function leaves its path in the context; the caller
 * lifts it out with Path::take and passes it to a painting function. Paint goes down from fill to
 * details to ink line, with details on a fin or body clipped to it. No state is kept here between
 * calls, so the order of calls alone decides what covers what.
 */
#include "FishParts.h"

namespace art::fish {

// The handles beside top and bottom share that point's y, so back and belly run level there
// without a kink. A blunter snout moves the first handle above the nose: nose (-46, 1), top (-12,
// -12) and snout 0.35 put it near (-43.3, -4.6), and at snout 1 it would stand straight over the
// nose.
void bodyOutline(Pen& pen, const Body& b) {
    const Pt n = b.nose;
    const double blunt = b.snout;
    pen.moveTo(n);
    pen.curveTo({n.x + (b.top.x - n.x) * 0.12 * (1.0 - blunt),
                 n.y + (b.top.y - n.y) * (0.2 + 0.65 * blunt)},
                {b.top.x - (b.top.x - n.x) * (0.55 - 0.15 * blunt), b.top.y}, b.top);
    pen.curveTo({b.top.x + (b.pedX - b.top.x) * 0.45, b.top.y},
                {b.pedX - (b.pedX - b.top.x) * 0.3, b.pedTop}, {b.pedX, b.pedTop});
    pen.curveTo({b.pedX + 1.0, b.pedTop}, {b.pedX + 1.0, b.pedBot}, {b.pedX, b.pedBot});
    pen.curveTo({b.pedX - (b.pedX - b.bottom.x) * 0.3, b.pedBot},
                {b.bottom.x + (b.pedX - b.bottom.x) * 0.45, b.bottom.y}, b.bottom);
    pen.curveTo({b.bottom.x - (b.bottom.x - n.x) * (0.55 - 0.15 * blunt), b.bottom.y},
                {n.x + (b.bottom.x - n.x) * 0.12 * (1.0 - blunt),
                 n.y + (b.bottom.y - n.y) * (0.2 + 0.65 * blunt)},
                n);
    pen.close();
}

void tailOutline(Pen& pen, const Tail& t) {
    const double mid = (t.baseTop + t.baseBot) * 0.5;
    const double len = t.tipX - t.baseX;
    switch (t.shape) {
        case TailShape::Forked:
        case TailShape::Lunate: {
            const bool lunate = t.shape == TailShape::Lunate;
            // A smaller belly keeps the first handle closer to the height of the base, so a lunate
            // lobe leaves the stalk flatter and turns outwards later.
            const double belly = lunate ? 0.15 : 0.35;
            pen.moveTo({t.baseX, t.baseTop});
            pen.curveTo({t.baseX + len * 0.45, t.baseTop - (t.baseTop - t.top) * belly},
                        {t.tipX - len * 0.3, t.top + (t.baseTop - t.top) * 0.1}, {t.tipX, t.top});
            pen.curveTo({t.tipX - len * 0.12, t.top + (mid - t.top) * 0.45},
                        {t.notchX + len * 0.05, mid - (mid - t.top) * 0.2}, {t.notchX, mid});
            pen.curveTo({t.notchX + len * 0.05, mid + (t.bottom - mid) * 0.2},
                        {t.tipX - len * 0.12, t.bottom - (t.bottom - mid) * 0.45},
                        {t.tipX, t.bottom});
            pen.curveTo({t.tipX - len * 0.3, t.bottom - (t.bottom - t.baseBot) * 0.1},
                        {t.baseX + len * 0.45, t.baseBot + (t.bottom - t.baseBot) * belly},
                        {t.baseX, t.baseBot});
            pen.close();
            break;
        }
        case TailShape::Round:
            pen.moveTo({t.baseX, t.baseTop});
            pen.curveTo({t.baseX + len * 0.35, t.baseTop}, {t.tipX - len * 0.25, t.top},
                        {t.tipX - len * 0.08, t.top + (mid - t.top) * 0.25});
            // Handles beyond tipX push the middle of the edge past it while the corners stay
            // short: with len 25 and tipX 46 the corners lie at 44 and the middle near 46.6.
            // notchX is not read for this shape.
            pen.curveTo({t.tipX + len * 0.06, mid - (mid - t.top) * 0.45},
                        {t.tipX + len * 0.06, mid + (t.bottom - mid) * 0.45},
                        {t.tipX - len * 0.08, t.bottom - (t.bottom - mid) * 0.25});
            pen.curveTo({t.tipX - len * 0.25, t.bottom}, {t.baseX + len * 0.35, t.baseBot},
                        {t.baseX, t.baseBot});
            pen.close();
            break;
        case TailShape::Square:
            pen.moveTo({t.baseX, t.baseTop});
            pen.curveTo({t.baseX + len * 0.4, t.baseTop}, {t.tipX - len * 0.3, t.top},
                        {t.tipX, t.top});
            // Handles set back by a tenth of len hollow the edge, by about 1.9 units at its middle
            // when len is 25.
            pen.curveTo({t.tipX - len * 0.1, mid - (mid - t.top) * 0.4},
                        {t.tipX - len * 0.1, mid + (t.bottom - mid) * 0.4}, {t.tipX, t.bottom});
            pen.curveTo({t.tipX - len * 0.3, t.bottom}, {t.baseX + len * 0.4, t.baseBot},
                        {t.baseX, t.baseBot});
            pen.close();
            break;
    }
}

void finFill(cairo_t* cr, const Path& fin, Rgb c, double a, Rgb ink, double lw) {
    fill(cr, fin, c, a);
    stroke(cr, fin, lighten(c, 0.35), 0.5 * a, lw * 0.8);
    outline(cr, fin, ink, lw * 0.8);
}

void finFill(cairo_t* cr, const Path& fin, Pt base, Pt edge, Rgb c0, Rgb c1, double a, Rgb ink,
             double lw) {
    // No warp is passed in, so base and edge are used as given, even if the fin path was bent.
    Pattern g = linear(base, edge, {{0.0, c0, a}, {1.0, c1, a * 0.85}});
    fill(cr, fin, g);
    outline(cr, fin, ink, lw * 0.8);
}

// A vertical band across the body from y0 to y1, leaning from xTop to xBot
// and bowing forward by `bow`.
Path band(Pen& pen, double xTop, double xBot, double width, double y0, double y1, double bow) {
    const double h = width * 0.5;
    const double ym = (y0 + y1) * 0.5;
    // Forward is towards lower x, hence the minus; a negative bow bends the band towards the tail.
    // The curve reaches three quarters of bow: -25, -27 and bow 3.5 put the middle near -28.6, not
    // -29.5.
    const double xm = (xTop + xBot) * 0.5 - bow;
    pen.moveTo({xTop - h, y0});
    pen.curveTo({xm - h, ym - (ym - y0) * 0.5}, {xm - h, ym + (y1 - ym) * 0.5}, {xBot - h, y1});
    pen.lineTo({xBot + h, y1});
    pen.curveTo({xm + h, ym + (y1 - ym) * 0.5}, {xm + h, ym - (ym - y0) * 0.5}, {xTop + h, y0});
    pen.close();
    return Path::take(pen.cr());
}

void finRays(cairo_t* cr, const Path& fin, Pt rootA, Pt rootB, Pt tipA, Pt tipB, int n, Rgb c,
             double a, double lw, const Warp& w) {
    ClipTo clip(cr, fin);
    rays(cr, rootA, rootB, tipA, tipB, n, c, a, lw, w);
}

void stripe(cairo_t* cr, const Warp& w, std::initializer_list<Pt> pts, Rgb c, double a, double lw) {
    Pen pen(cr, w);
    pen.spline(pts.begin(), static_cast<int>(pts.size()));
    stroke(cr, Path::take(cr), c, a, lw);
}

void spot(cairo_t* cr, Pt c, double r, Rgb fillColor, double a, Rgb ring, double ringWidth) {
    cairo_new_path(cr);
    // The ring is a larger disc painted underneath, so with a below 1 its colour also tints the
    // centre.
    if (ringWidth > 0) {
        cairo_arc(cr, c.x, c.y, r + ringWidth, 0, kTau);
        cairo_set_source_rgba(cr, ring.r, ring.g, ring.b, a);
        cairo_fill(cr);
    }
    cairo_arc(cr, c.x, c.y, r, 0, kTau);
    cairo_set_source_rgba(cr, fillColor.r, fillColor.g, fillColor.b, a);
    cairo_fill(cr);
}

void bandedLine(cairo_t* cr, Pt a, Pt b, double lw, Rgb base, Rgb bands, double dash,
                double alpha) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, lw);
    cairo_set_source_rgba(cr, base.r, base.g, base.b, alpha);
    // The path is preserved so that the dashes run over the very same line; base shows in the
    // gaps.
    cairo_stroke_preserve(cr);
    const double pattern[] = {dash, dash};
    cairo_set_dash(cr, pattern, 2, 0);
    // Round caps would lengthen every dash by half the line width at both ends and eat into the
    // gaps.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_source_rgba(cr, bands.r, bands.g, bands.b, alpha);
    cairo_stroke(cr);
    cairo_restore(cr);
}

Path blob(Pen& pen, std::initializer_list<Pt> pts) {
    pen.closedSpline(pts);
    return Path::take(pen.cr());
}

void paintBody(cairo_t* cr, const Path& body, const BodyPaint& p, double lw,
               const std::function<void()>& markings) {
    // This wide faint stroke goes first, so the fill hides its inner half and a soft halo remains
    // outside.
    stroke(cr, body, p.ink, 0.2, lw * 2.6);
    Pattern g =
        linear({0, p.top}, {0, p.bottom},
               {{0.0, p.back}, {0.45, p.mid}, {0.75, mix(p.mid, p.belly, 0.7)}, {1.0, p.belly}});
    fill(cr, body, g);
    // Calling an empty std::function would throw. The clip ends with this block, so the final ink
    // line keeps its full width.
    if (markings) {
        ClipTo clip(cr, body);
        markings();
    }
    shade(cr, body, p.light, p.lightRadius, p.top, p.bottom);
    stroke(cr, body, p.ink, 0.85, lw);
}

void sideFin(cairo_t* cr, const Warp& w, Pt pivot, double length, double width, double angle, Rgb c,
             double a, Rgb ink, double lw) {
    // Maps fin coordinates, u along the length and v across the width, to points turned about the
    // pivot.
    auto at = [&](double u, double v) {
        return rotate({pivot.x + u * length, pivot.y + v * width}, pivot, angle);
    };
    Pen pen(cr, w);
    const Pt outline[] = {at(0.0, -0.18), at(0.45, -0.5), at(0.95, -0.42),
                          at(1.05, 0.05), at(0.7, 0.5),   at(0.12, 0.3)};
    pen.closedSpline(outline, 6);
    Path fin = Path::take(cr);
    // The gradient ends do not pass through the pen, so they are warped here to stay on the bent
    // fin.
    Pattern g = linear(w(pivot), w(at(1.0, 0.0)), {{0.0, c, a}, {1.0, lighten(c, 0.3), a * 0.7}});
    fill(cr, fin, g);
    {
        ClipTo clip(cr, fin);
        rays(cr, at(0.05, -0.1), at(0.05, 0.15), at(0.9, -0.5), at(0.75, 0.55), 5, darken(c, 0.3),
             0.45 * a, lw * 0.45, w);
    }
    stroke(cr, fin, ink, 0.55, lw * 0.7);
}

void gill(cairo_t* cr, const Warp& w, Pt top, Pt mid, Pt bottom, Rgb ink, double a, double lw) {
    Pen pen(cr, w);
    const Pt pts[] = {top, mid, bottom};
    pen.spline(pts, 3);
    stroke(cr, Path::take(cr), ink, a, lw);
}

void mouth(cairo_t* cr, const Warp& w, Pt from, Pt to, Rgb ink, double lw) {
    Pen pen(cr, w);
    pen.moveTo(from);
    pen.curveTo(lerp(from, to, 0.4) + Pt{0, 0.4}, lerp(from, to, 0.8), to);
    stroke(cr, Path::take(cr), ink, 0.8, lw);
}

}  // namespace art::fish
