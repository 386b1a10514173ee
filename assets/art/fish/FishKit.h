#pragma once
// Drawing toolkit shared by the fish illustrations: colours, gradients,
// reusable paths, the body wave that animates a swimming fish, and the small
// parts (eyes, fin rays, scales) every kind is built from.
//
// Every fish is drawn in "design units": the canvas is 100 units wide with
// the origin at its centre, x to the right and y downwards, so one drawing
// scales with the frame size chosen for its kind.
#include <cairo.h>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace art::fish {

constexpr double kPi = std::numbers::pi;
constexpr double kTau = 2.0 * std::numbers::pi;

struct Pt {
    double x = 0.0;
    double y = 0.0;
};

inline Pt operator+(Pt a, Pt b) {
    return {a.x + b.x, a.y + b.y};
}
inline Pt operator-(Pt a, Pt b) {
    return {a.x - b.x, a.y - b.y};
}
inline Pt operator*(Pt a, double k) {
    return {a.x * k, a.y * k};
}
inline Pt lerp(Pt a, Pt b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
// Rotates p about pivot by rad (positive turns x towards y, i.e. clockwise on screen).
Pt rotate(Pt p, Pt pivot, double rad);

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

constexpr Rgb hex(unsigned v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
inline Rgb lighten(Rgb c, double t) {
    return mix(c, {1.0, 1.0, 1.0}, t);
}
// Darkens towards a deep sea blue rather than black, so shadows stay in palette.
Rgb darken(Rgb c, double t);

// Fixed-seed generator for scattered spots, so every run draws the same fish.
class Scatter {
  public:
    explicit Scatter(unsigned seed) : _s(seed) {}
    // Uniform in [lo, hi).
    double next(double lo, double hi) {
        _s = _s * 1664525u + 1013904223u;
        return lo + (hi - lo) * ((_s >> 8) / 16777216.0);
    }

  private:
    unsigned _s;
};

// Canvas of one frame in design units, and the pixel size of one unit.
struct Canvas {
    double w = 100.0;
    double h = 50.0;
    double unit = 1.0;
    // Outline width in design units, thicker on bigger fish but never below a pixel.
    double lw() const;
};

// What a frame shows: the point of the swim cycle and how agitated the fish is.
struct Motion {
    double phase = 0.0;  // swim cycle angle, 0 .. 2*pi over the frames
    double swing = 1.0;  // scales the kind's own body wave
    double bend = 0.0;   // -1 .. 1, a static bend of the whole tail half (struggle)
    double flare = 0.0;  // 0 .. 1, fins spread wide in alarm
    double puff = 0.0;   // 0 .. 1, inflation of the pufferfish
    bool catching = false;

    double s() const { return std::sin(phase); }
    double c() const { return std::cos(phase); }
    // Fin beat: a smooth -1 .. 1 value offset from the body wave by `lag`.
    double beat(double lag = 0.0) const { return std::sin(phase + lag); }
};

// Body wave: a travelling sideways wave that is zero at x0 and grows towards
// x1 (usually the tail tip), plus an optional static bend. Applied to every
// control point, so outlines, stripes and fins bend together.
struct Warp {
    double x0 = 0.0;
    double x1 = 1.0;
    double amp = 0.0;
    double phase = 0.0;
    double k = 2.0;  // radians of wave travel across x0 .. x1
    double bend = 0.0;
    double power = 2.0;  // how sharply the sway grows towards x1 (1 = evenly, eels)

    Pt operator()(Pt p) const;
};

// A warp for a fish whose body runs from x0 to x1, animated by m with a
// tail-tip sway of amp design units.
Warp bodyWave(double x0, double x1, double amp, const Motion& m, double k = 2.0);

// Builds cairo paths in design units through a warp.
class Pen {
  public:
    explicit Pen(cairo_t* cr, const Warp& warp = {}) : _cr(cr), _warp(warp) {}

    Pt map(Pt p) const { return _warp(p); }
    void moveTo(Pt p);
    void lineTo(Pt p);
    void curveTo(Pt c1, Pt c2, Pt p);
    void close();
    // Ellipse centred on c with radii rx, ry turned by rad.
    void ellipse(Pt c, double rx, double ry, double rad = 0.0);
    // Smooth closed curve through the points (Catmull-Rom turned into Beziers).
    void closedSpline(std::initializer_list<Pt> pts);
    void closedSpline(const Pt* pts, int n);
    // Open smooth curve through the points, continuing the current path when asked.
    void spline(const Pt* pts, int n, bool startNew = true);

    cairo_t* cr() const { return _cr; }
    const Warp& warp() const { return _warp; }

  private:
    cairo_t* _cr;
    Warp _warp;
};

// An owned copy of a cairo path, so one outline can be filled, clipped to and
// stroked without being rebuilt.
class Path {
  public:
    // Takes the context's current path and clears it.
    static Path take(cairo_t* cr);
    Path() = default;
    Path(Path&& o) noexcept : _p(o._p) { o._p = nullptr; }
    Path& operator=(Path&& o) noexcept;
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;
    ~Path();

    void append(cairo_t* cr) const;

  private:
    explicit Path(cairo_path_t* p) : _p(p) {}
    cairo_path_t* _p = nullptr;
};

class Pattern {
  public:
    explicit Pattern(cairo_pattern_t* p) : _p(p) {}
    Pattern(Pattern&& o) noexcept : _p(o._p) { o._p = nullptr; }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    ~Pattern() {
        if (_p) cairo_pattern_destroy(_p);
    }
    cairo_pattern_t* get() const { return _p; }

  private:
    cairo_pattern_t* _p;
};

struct Stop {
    double at;
    Rgb c;
    double a = 1.0;
};

Pattern linear(Pt a, Pt b, std::initializer_list<Stop> stops);
Pattern radial(Pt c0, double r0, Pt c1, double r1, std::initializer_list<Stop> stops);
inline Pattern radial(Pt c, double r, std::initializer_list<Stop> stops) {
    return radial(c, 0.0, c, r, stops);
}

// Clips to a path for the lifetime of the scope.
class ClipTo {
  public:
    ClipTo(cairo_t* cr, const Path& p);
    ~ClipTo() { cairo_restore(_cr); }
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;

  private:
    cairo_t* _cr;
};

void fill(cairo_t* cr, const Path& p, Rgb c, double a = 1.0);
void fill(cairo_t* cr, const Path& p, const Pattern& pat);
void stroke(cairo_t* cr, const Path& p, Rgb c, double a, double lw);
// The soft dark edge that keeps a fish readable on any background: a wide
// faint halo under a narrower firm line.
void outline(cairo_t* cr, const Path& p, Rgb ink, double lw);

// Round light from the upper front and a darker belly edge, over an already
// filled body. top and bottom bound the body vertically.
void shade(cairo_t* cr, const Path& body, Pt light, double radius, double top, double bottom);

// A fish eye with iris, pupil and glint; r is the outer radius.
void eye(cairo_t* cr, Pt c, double r, Rgb iris);
// A small white highlight.
void glint(cairo_t* cr, Pt c, double r, double a = 0.9);
// Fin rays: n strokes from lerp(rootA, rootB) to lerp(tipA, tipB).
void rays(cairo_t* cr, Pt rootA, Pt rootB, Pt tipA, Pt tipB, int n, Rgb c, double a, double lw,
          const Warp& warp = {});
// Overlapping scale arcs over a region, to be called inside a clip.
void scales(cairo_t* cr, double x0, double y0, double x1, double y1, double size, Rgb c, double a,
            double lw, const Warp& warp = {});
// A four-pointed sparkle.
void sparkle(cairo_t* cr, Pt c, double r, Rgb col, double a);

}  // namespace art::fish
