#pragma once
// Outlines shared by the side-view fish: a streamlined body, the tail fin
// shapes and a translucent fin fill.
#include <functional>

#include "FishKit.h"

namespace art::fish {

// A side-view body from the snout to the tail stalk (peduncle). top and
// bottom are the deepest points of back and belly; snout 0 is pointed, 1 blunt.
struct Body {
    Pt nose;
    Pt top;
    Pt bottom;
    double pedX = 0.0;
    double pedTop = 0.0;
    double pedBot = 0.0;
    double snout = 0.5;
};
void bodyOutline(Pen& pen, const Body& b);

enum class TailShape { Forked, Round, Lunate, Square };

// Tail fin from its base (overlapping the peduncle) to its trailing edge.
struct Tail {
    TailShape shape = TailShape::Forked;
    double baseX = 0.0;
    double baseTop = 0.0;
    double baseBot = 0.0;
    double tipX = 0.0;
    double top = 0.0;     // y of the upper lobe tip
    double bottom = 0.0;  // y of the lower lobe tip
    double notchX = 0.0;  // x of the fork (forked and lunate)
};
void tailOutline(Pen& pen, const Tail& t);

// Fills a fin translucently, with a brighter edge and a soft outline.
void finFill(cairo_t* cr, const Path& fin, Rgb c, double a, Rgb ink, double lw);
// Same, with a gradient from base to edge.
void finFill(cairo_t* cr, const Path& fin, Pt base, Pt edge, Rgb c0, Rgb c1, double a, Rgb ink,
             double lw);

// A vertical band across the body from y0 to y1, leaning from xTop to xBot
// and bowing forward by `bow`.
Path band(Pen& pen, double xTop, double xBot, double width, double y0, double y1, double bow);
// Fin rays clipped to the fin.
void finRays(cairo_t* cr, const Path& fin, Pt rootA, Pt rootB, Pt tipA, Pt tipB, int n, Rgb c,
             double a, double lw, const Warp& w);
// A smooth open stroke through the points.
void stripe(cairo_t* cr, const Warp& w, std::initializer_list<Pt> pts, Rgb c, double a, double lw);
// A round spot, optionally ringed.
void spot(cairo_t* cr, Pt c, double r, Rgb fillColor, double a, Rgb ring, double ringWidth);

// A straight line banded in two colours (lionfish spines and rays).
void bandedLine(cairo_t* cr, Pt a, Pt b, double lw, Rgb base, Rgb bands, double dash, double alpha);

// A closed smooth outline through the points, taken as a path.
Path blob(Pen& pen, std::initializer_list<Pt> pts);

// Paints a side-view body: back-to-belly gradient, then `markings` drawn
// clipped to the body, then light and shade, then the outline.
struct BodyPaint {
    Rgb back;
    Rgb mid;
    Rgb belly;
    Rgb ink;
    double top = 0.0;
    double bottom = 0.0;
    Pt light;
    double lightRadius = 30.0;
};
void paintBody(cairo_t* cr, const Path& body, const BodyPaint& p, double lw,
               const std::function<void()>& markings = {});

// A fan-shaped side fin hinged at its front end and pointing back along +x,
// turned by angle (radians, positive tips it downwards); translucent, rayed.
void sideFin(cairo_t* cr, const Warp& w, Pt pivot, double length, double width, double angle, Rgb c,
             double a, Rgb ink, double lw);

// Gill cover arc behind the eye.
void gill(cairo_t* cr, const Warp& w, Pt top, Pt mid, Pt bottom, Rgb ink, double a, double lw);
// A short mouth line at the snout.
void mouth(cairo_t* cr, const Warp& w, Pt from, Pt to, Rgb ink, double lw);

}  // namespace art::fish
