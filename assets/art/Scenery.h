#pragma once
// Underwater scenes: water, light, seabed, corals, kelp and bubbles, in four
// moods (one per fishery). Used full size for the play backgrounds and in
// miniature for the fishery cards, help pages and menu backdrops.

#include <cairo.h>

#include <cstdint>

#include "Draw.h"

namespace art {

enum class Reef { Lagoon, CoralGarden, Kelp, Abyss };

struct ReefPalette {
    Rgba waterTop, waterBottom;
    Rgba sand, sandShadow;
    Rgba haze;  // far reef silhouettes
    Rgba rock;
    double rays;  // strength of the light shafts, 0..1
};

const ReefPalette& reefPalette(Reef reef);

/// Draws a whole scene into (0, 0, w, h). `seed` varies the layout;
/// `calmMiddle` keeps the middle band clear so fish read well on it.
void drawReefScene(cairo_t* cr, double w, double h, Reef reef, uint64_t seed, bool calmMiddle);

// Pieces, for pictures that want a single element.
void drawWater(cairo_t* cr, double w, double h, const ReefPalette& p);
void drawLightRays(cairo_t* cr, double w, double h, double strength, uint64_t seed);
void drawBranchCoral(cairo_t* cr, double x, double y, double size, const Rgba& c, uint64_t seed);
void drawFanCoral(cairo_t* cr, double x, double y, double size, const Rgba& c, uint64_t seed);
void drawBrainCoral(cairo_t* cr, double x, double y, double size, const Rgba& c);
void drawKelp(cairo_t* cr, double x, double y, double height, double sway, const Rgba& c,
              uint64_t seed);
void drawStarfish(cairo_t* cr, double x, double y, double size, const Rgba& c, double angle);
void drawShell(cairo_t* cr, double x, double y, double size, const Rgba& c);
void drawAnemone(cairo_t* cr, double x, double y, double size, const Rgba& c, uint64_t seed);

}  // namespace art
