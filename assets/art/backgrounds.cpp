// The four play backgrounds (one reef per fishery), the blurred menu
// backdrops and the loading screen.

#include "Art.h"
#include "Draw.h"
#include "Filters.h"
#include "Scenery.h"

namespace art {

namespace {
constexpr int kW = 960;
constexpr int kH = 640;

Canvas reef(Reef kind, uint64_t seed, bool calm) {
    Canvas c(kW, kH);
    drawReefScene(c.cr(), kW, kH, kind, seed, calm);
    return c;
}

Canvas blurred(Reef kind, uint64_t seed, const Rgba& tint) {
    Canvas c = reef(kind, seed, false);
    blur(c, 14);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, kW, kH);
    setColor(cr, tint);
    cairo_fill(cr);
    // A gentle vignette pulls the eye to the middle, where menus sit.
    setRadial(cr, kW / 2.0, kH / 2.0, kH * 0.3, kW / 2.0, kH / 2.0, kW * 0.7,
              {{0, {0, 0, 0.1, 0}}, {1, {0, 0, 0.15, 0.45}}});
    cairo_paint(cr);
    return c;
}
}  // namespace

void drawBackgrounds(Catalog& catalog) {
    catalog.addImage("bj01.jpg", reef(Reef::Lagoon, 101, true));
    catalog.addImage("bj02.jpg", reef(Reef::CoralGarden, 202, true));
    catalog.addImage("bj03.jpg", reef(Reef::Kelp, 303, true));
    catalog.addImage("bj04.jpg", reef(Reef::Abyss, 404, true));
    catalog.addImage("bgblur01.jpg", blurred(Reef::CoralGarden, 515, hex(0x0A3A6A, 0.12)));
    catalog.addImage("bgblur04.jpg", blurred(Reef::Lagoon, 626, hex(0x06284A, 0.22)));
}

}  // namespace art
