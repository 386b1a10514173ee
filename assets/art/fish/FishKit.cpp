/*
 * Turns points into warped cairo paths and paints them. A Pen sends each point through its Warp
 * and adds the result to the context's current path; Path::take then lifts that path off, so one
 * outline can be filled, clipped to and stroked in turn. The current path and source are state
 * shared through the context, which is why fill and stroke clear the path and set their own paint
 * first. Gradients and clips belong to small owner objects that release them at the end of their
 * scope.
 */
#include "FishKit.h"

#include <algorithm>
#include <vector>

namespace art::fish {

Pt rotate(Pt p, Pt pivot, double rad) {
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    const Pt d = p - pivot;
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb darken(Rgb c, double t) {
    return mix(c, hex(0x0b1a2e), t);
}

// The limits apply in pixels, then the result goes back to design units. For a 100 by 50 canvas,
// unit 1 gives 0.99, raised to 1 pixel; unit 4 gives 3.96, cut to 2.6 pixels, or 0.65 units.
double Canvas::lw() const {
    const double px = std::clamp(std::sqrt(w * h) * unit * 0.014, 1.0, 2.6);
    return px / unit;
}

Pt Warp::operator()(Pt p) const {
    if (amp == 0.0 && bend == 0.0) return p;
    double u = (p.x - x0) / (x1 - x0);
    // Points ahead of x0 stay put, which keeps heads still and keeps negative values out of pow.
    if (u <= 0.0) return p;
    // Fins may reach past x1; the cap holds their weight to 2.25 when power is 2.
    u = std::min(u, 1.5);
    const double dy =
        (amp * std::sin(phase - k * u) + bend) * (power == 2.0 ? u * u : std::pow(u, power));
    return {p.x, p.y + dy};
}

Warp bodyWave(double x0, double x1, double amp, const Motion& m, double k) {
    Warp w;
    w.x0 = x0;
    w.x1 = x1;
    w.amp = amp * m.swing;
    w.phase = m.phase;
    w.k = k;
    // The bend ignores swing, so a fish can be bent without waving: amp 4 and bend 1 push the
    // point at x1 by 6.4 units.
    w.bend = m.bend * amp * 1.6;
    return w;
}

void Pen::moveTo(Pt p) {
    const Pt q = _warp(p);
    cairo_move_to(_cr, q.x, q.y);
}

void Pen::lineTo(Pt p) {
    const Pt q = _warp(p);
    cairo_line_to(_cr, q.x, q.y);
}

void Pen::curveTo(Pt c1, Pt c2, Pt p) {
    const Pt a = _warp(c1);
    const Pt b = _warp(c2);
    const Pt q = _warp(p);
    cairo_curve_to(_cr, a.x, a.y, b.x, b.y, q.x, q.y);
}

void Pen::close() {
    cairo_close_path(_cr);
}

void Pen::ellipse(Pt c, double rx, double ry, double rad) {
    // Four Bezier quarters; kappa makes them a close fit to a true ellipse.
    constexpr double k = 0.5522847498;
    // The turn happens before the warp, so a tilted ellipse still sways with the body.
    auto at = [&](double x, double y) { return rotate({c.x + x, c.y + y}, c, rad); };
    moveTo(at(rx, 0));
    curveTo(at(rx, ry * k), at(rx * k, ry), at(0, ry));
    curveTo(at(-rx * k, ry), at(-rx, ry * k), at(-rx, 0));
    curveTo(at(-rx, -ry * k), at(-rx * k, -ry), at(0, -ry));
    curveTo(at(rx * k, -ry), at(rx, -ry * k), at(rx, 0));
    close();
}

void Pen::closedSpline(std::initializer_list<Pt> pts) {
    closedSpline(pts.begin(), static_cast<int>(pts.size()));
}

void Pen::closedSpline(const Pt* p, int n) {
    if (n < 3) return;
    // Wraps the index both ways, so -1 reads the last point and the seam is as smooth as the rest.
    auto at = [&](int i) { return p[((i % n) + n) % n]; };
    moveTo(p[0]);
    for (int i = 0; i < n; ++i) {
        // Each handle is a sixth of the line between a point's neighbours. For (0,0), (6,0), (6,6)
        // the first curve gets the handles (0,-1) and (5,-1).
        const Pt c1 = at(i) + (at(i + 1) - at(i - 1)) * (1.0 / 6.0);
        const Pt c2 = at(i + 1) - (at(i + 2) - at(i)) * (1.0 / 6.0);
        curveTo(c1, c2, at(i + 1));
    }
    close();
}

void Pen::spline(const Pt* p, int n, bool startNew) {
    if (n < 2) return;
    // An open curve has no neighbour beyond its ends, so the end point stands in for it.
    auto at = [&](int i) { return p[std::clamp(i, 0, n - 1)]; };
    if (startNew) {
        moveTo(p[0]);
    } else {
        // Joins on with a straight line from wherever the current path stopped.
        lineTo(p[0]);
    }
    for (int i = 0; i + 1 < n; ++i) {
        const Pt c1 = at(i) + (at(i + 1) - at(i - 1)) * (1.0 / 6.0);
        const Pt c2 = at(i + 1) - (at(i + 2) - at(i)) * (1.0 / 6.0);
        curveTo(c1, c2, at(i + 1));
    }
}

Path Path::take(cairo_t* cr) {
    Path p(cairo_copy_path(cr));
    // Copying leaves the path in the context, so it is cleared here or the next shape would be
    // added to it.
    cairo_new_path(cr);
    return p;
}

Path& Path::operator=(Path&& o) noexcept {
    if (this != &o) {
        // The old path is freed before the new one is taken over; the self check above keeps that
        // from destroying the path being moved.
        if (_p) cairo_path_destroy(_p);
        _p = o._p;
        o._p = nullptr;
    }
    return *this;
}

Path::~Path() {
    if (_p) cairo_path_destroy(_p);
}

void Path::append(cairo_t* cr) const {
    if (_p) cairo_append_path(cr, _p);
}

static void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) {
        cairo_pattern_add_color_stop_rgba(p, s.at, s.c.r, s.c.g, s.c.b, s.a);
    }
}

Pattern linear(Pt a, Pt b, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
    addStops(p, stops);
    return Pattern(p);
}

Pattern radial(Pt c0, double r0, Pt c1, double r1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(c0.x, c0.y, r0, c1.x, c1.y, r1);
    addStops(p, stops);
    return Pattern(p);
}

// The save here pairs with the restore in the destructor, so source and line width set inside the
// scope are undone along with the clip. Nested clips intersect.
ClipTo::ClipTo(cairo_t* cr, const Path& p) : _cr(cr) {
    cairo_save(cr);
    cairo_new_path(cr);
    p.append(cr);
    cairo_clip(cr);
}

void fill(cairo_t* cr, const Path& p, Rgb c, double a) {
    cairo_new_path(cr);
    p.append(cr);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
    cairo_fill(cr);
}

void fill(cairo_t* cr, const Path& p, const Pattern& pat) {
    cairo_new_path(cr);
    p.append(cr);
    // Cairo takes its own reference to the source, so the Pattern may be destroyed while still
    // set.
    cairo_set_source(cr, pat.get());
    cairo_fill(cr);
}

void stroke(cairo_t* cr, const Path& p, Rgb c, double a, double lw) {
    cairo_new_path(cr);
    p.append(cr);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void outline(cairo_t* cr, const Path& p, Rgb ink, double lw) {
    // With lw 1 the halo is 2.4 wide and shows 0.7 on each side of the firm line, which must come
    // second to stay on top.
    stroke(cr, p, ink, 0.22, lw * 2.4);
    stroke(cr, p, ink, 0.85, lw);
}

void shade(cairo_t* cr, const Path& body, Pt light, double radius, double top, double bottom) {
    ClipTo clip(cr, body);
    Pattern hi = radial(light, radius,
                        {{0.0, {1, 1, 1}, 0.55}, {0.45, {1, 1, 1}, 0.18}, {1.0, {1, 1, 1}, 0.0}});
    cairo_set_source(cr, hi.get());
    cairo_paint(cr);
    const Rgb ink = hex(0x0b1a2e);
    // Shadow starts 55 percent of the way down: top -20 and bottom 21 put it at y 2.55.
    Pattern lo =
        linear({0, top + (bottom - top) * 0.55}, {0, bottom}, {{0.0, ink, 0.0}, {1.0, ink, 0.32}});
    cairo_set_source(cr, lo.get());
    cairo_paint(cr);
}

void eye(cairo_t* cr, Pt c, double r, Rgb iris) {
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, kTau);
    cairo_set_source_rgb(cr, 0.06, 0.09, 0.13);
    cairo_fill(cr);
    // The iris covers 0.8 of the radius and leaves a dark rim. Its gradient is centred up and to
    // the left, on the side of the larger glint. Each cairo_fill empties the path, so the later
    // arcs need no clearing.
    Pattern ir = radial({c.x - r * 0.2, c.y - r * 0.2}, r * 0.85,
                        {{0.0, lighten(iris, 0.45)}, {0.7, iris}, {1.0, darken(iris, 0.35)}});
    cairo_arc(cr, c.x, c.y, r * 0.8, 0, kTau);
    cairo_set_source(cr, ir.get());
    cairo_fill(cr);
    cairo_arc(cr, c.x + r * 0.05, c.y + r * 0.04, r * 0.47, 0, kTau);
    cairo_set_source_rgb(cr, 0.02, 0.03, 0.05);
    cairo_fill(cr);
    glint(cr, {c.x - r * 0.28, c.y - r * 0.3}, r * 0.26);
    glint(cr, {c.x + r * 0.26, c.y + r * 0.24}, r * 0.1, 0.6);
}

void glint(cairo_t* cr, Pt c, double r, double a) {
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, kTau);
    cairo_set_source_rgba(cr, 1, 1, 1, a);
    cairo_fill(cr);
}

void rays(cairo_t* cr, Pt rootA, Pt rootB, Pt tipA, Pt tipB, int n, Rgb c, double a, double lw,
          const Warp& warp) {
    cairo_new_path(cr);
    for (int i = 0; i < n; ++i) {
        // A single ray runs down the middle, which also avoids dividing by zero.
        const double t = n == 1 ? 0.5 : static_cast<double>(i) / (n - 1);
        const Pt r = lerp(rootA, rootB, t);
        const Pt e = lerp(tipA, tipB, t);
        // Four pieces per ray let a straight fin ray curve with the warp.
        for (int j = 0; j <= 4; ++j) {
            const Pt q = warp(lerp(r, e, j / 4.0));
            if (j == 0) {
                cairo_move_to(cr, q.x, q.y);
            } else {
                cairo_line_to(cr, q.x, q.y);
            }
        }
    }
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void scales(cairo_t* cr, double x0, double y0, double x1, double y1, double size, Rgb c, double a,
            double lw, const Warp& warp) {
    cairo_new_path(cr);
    const double r = size * 0.5;
    int row = 0;
    // Rows lie closer than an arc is tall, so they overlap: size 9 gives arcs 9 high, 4.95 apart.
    // Size must be above zero, as it is the step of both loops.
    for (double y = y0; y <= y1 + r; y += size * 0.55, ++row) {
        const double off = (row % 2) ? r : 0.0;
        for (double x = x0 - off; x <= x1 + r; x += size) {
            // Free edge towards the tail, which is to the right.
            for (int j = 0; j <= 6; ++j) {
                const double ang = -kPi / 2 + kPi * j / 6.0;
                const Pt q = warp({x + r * std::cos(ang) * 0.8, y + r * std::sin(ang)});
                if (j == 0) {
                    cairo_move_to(cr, q.x, q.y);
                } else {
                    cairo_line_to(cr, q.x, q.y);
                }
            }
        }
    }
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void sparkle(cairo_t* cr, Pt c, double r, Rgb col, double a) {
    // Both handles of each side sit at this small offset from the centre, which pulls the sides
    // inwards and leaves four thin points.
    const double w = r * 0.18;
    cairo_new_path(cr);
    cairo_move_to(cr, c.x, c.y - r);
    cairo_curve_to(cr, c.x + w, c.y - w, c.x + w, c.y - w, c.x + r, c.y);
    cairo_curve_to(cr, c.x + w, c.y + w, c.x + w, c.y + w, c.x, c.y + r);
    cairo_curve_to(cr, c.x - w, c.y + w, c.x - w, c.y + w, c.x - r, c.y);
    cairo_curve_to(cr, c.x - w, c.y - w, c.x - w, c.y - w, c.x, c.y - r);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, col.r, col.g, col.b, a);
    cairo_fill(cr);
    glint(cr, c, r * 0.22, a);
}

}  // namespace art::fish
