/*
 * Lays out the whole catalog on one tall canvas, twelve cells to a row. contactSheet() first adds
 * up the height of each section, because a canvas has a fixed size; then drawSection() paints one
 * section after another and returns where the next begins. Both passes must use the same row and
 * margin sums, or the last cells fall outside the picture.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <string>

#include "Draw.h"

namespace art {

namespace {
constexpr int kColumns = 12;
constexpr int kCell = 150;
constexpr int kLabel = 18;
constexpr int kHeader = 40;

// Paints the light colour, then collects alternate squares in one path, with odd rows starting one
// square later. The clip trims squares that stick out at the edges.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.62, 0.62, 0.66);
    for (int j = 0; j * 10 < h; ++j) {
        for (int i = (j % 2); i * 10 < w; i += 2)
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

int rowsFor(size_t n) {
    // Rounds up: 12 pictures give 23 / 12 = 1 row, 13 give 24 / 12 = 2, and none give 0.
    return static_cast<int>((n + kColumns - 1) / kColumns);
}

double drawSection(cairo_t* cr, double y, const std::string& title,
                   const std::vector<Picture>& pictures) {
    text(cr, title, 10, y + kHeader / 2.0, Align::Left, {22, {1, 1, 1, 1}});
    y += kHeader;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const double cx = (i % kColumns) * kCell, cy = y + (i / kColumns) * (kCell + kLabel);
        checker(cr, cx + 3, cy + 3, kCell - 6, kCell - 6);
        // Shrinks to fit 140 by 140 but does not enlarge: a 280x70 picture gets k = 0.5 and is
        // drawn 140x35.
        const double k = std::min(
            1.0, std::min((kCell - 10.0) / p.canvas.width(), (kCell - 10.0) / p.canvas.height()));
        const double w = p.canvas.width() * k, h = p.canvas.height() * k;
        cairo_save(cr);
        cairo_translate(cr, cx + (kCell - w) / 2, cy + (kCell - h) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, p.canvas.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        std::string label = p.name + " " + std::to_string(p.canvas.width()) + "x" +
                            std::to_string(p.canvas.height());
        textFit(cr, label, cx + kCell / 2.0, cy + kCell + kLabel / 2.0 - 2, Align::Center,
                {11, {0.95, 0.95, 1, 1}, {}, 0, false}, kCell - 4);
    }
    return y + rowsFor(pictures.size()) * (kCell + kLabel) + 10;
}
}  // namespace

Canvas contactSheet(const Catalog& catalog) {
    int height = 10;
    for (const Sheet& s : catalog.sheets()) {
        height += kHeader + rowsFor(s.frames.size()) * (kCell + kLabel) + 10;
    }
    height += kHeader + rowsFor(catalog.images().size()) * (kCell + kLabel) + 10;
    Canvas canvas(kColumns * kCell, height);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.12, 0.14, 0.2);
    cairo_paint(cr);
    double y = 10;
    for (const Sheet& s : catalog.sheets()) {
        y = drawSection(cr, y,
                        "sheet " + s.name + " (" + std::to_string(s.frames.size()) + " frames)",
                        s.frames);
    }
    drawSection(cr, y, "image files", catalog.images());
    return canvas;
}

}  // namespace art
