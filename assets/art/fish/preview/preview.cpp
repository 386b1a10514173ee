// Renders every fish kind's frames into one PNG strip per kind, plus a line
// up of all kinds at play scale, and reports frames that touch the frame
// edge, repeat their neighbour, or differ between two renders.
//
//   g++ -std=c++20 -O2 -I.. ../*.cpp preview.cpp $(pkg-config --cflags --libs cairo) -o preview
//   ./preview OUTDIR
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FishArt.h"

namespace {

struct Frame {
    cairo_surface_t* surface;
};

// The caller owns the surface that comes back and must destroy it. Cairo clears a new image
// surface to transparent, so the alpha read later comes from the drawing alone. The flush is
// needed because samePixels, edgeAlpha and inkBox read the pixel memory directly.
cairo_surface_t* render(int kind, art::FishPose pose, int i) {
    const art::FishArtSpec& s = art::fishArtSpec(kind);
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
    cairo_t* cr = cairo_create(surf);
    art::drawFishFrame(cr, kind, pose, i);
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    return surf;
}

// Compares whole rows, stride included. Height and stride come from the first surface only, so
// both must have the same size and format; main compares only frames of one kind.
bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
    const int h = cairo_image_surface_get_height(a);
    const int stride = cairo_image_surface_get_stride(a);
    return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                       static_cast<size_t>(h) * stride) == 0;
}

// Returns the highest alpha found on the four border lines, from 0 (clear) to 255 (opaque).
int edgeAlpha(cairo_surface_t* s) {
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    int worst = 0;
    auto alpha = [&](int x, int y) {
        // The stride is in bytes, so it is added before the cast to 32-bit pixels. Cairo keeps
        // ARGB32 in native byte order with alpha in the top byte: 0x80402010 gives 128.
        return static_cast<int>(reinterpret_cast<const uint32_t*>(d + y * stride)[x] >> 24);
    };
    for (int x = 0; x < w; ++x) worst = std::max({worst, alpha(x, 0), alpha(x, h - 1)});
    for (int y = 0; y < h; ++y) worst = std::max({worst, alpha(0, y), alpha(w - 1, y)});
    return worst;
}

// Box of the pixels with alpha above a quarter, as "w x h".
std::string inkBox(cairo_surface_t* s) {
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    // The box starts inside out, so the first inked pixel sets all four sides. If no pixel passes
    // the test, x1 stays -1 and the result is "empty".
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((reinterpret_cast<const uint32_t*>(d + y * stride)[x] >> 24) > 64) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return "empty";
    // Both ends belong to the box, hence the 1: ink from column 10 to column 49 is 40 wide.
    return std::to_string(x1 - x0 + 1) + "x" + std::to_string(y1 - y0 + 1);
}

// The gradient uses the same coordinates as the rectangle, so a small cell and the full line-up
// both run from light at the top to dark at the bottom.
void sea(cairo_t* cr, double x, double y, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 0.45, 0.82, 0.88);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.10, 0.42, 0.66);
    cairo_pattern_add_color_stop_rgb(g, 1.0, 0.02, 0.12, 0.28);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    int problems = 0;
    // Holds one reference to a kind's first swim frame until the line-up has painted it.
    struct Placed {
        int kind;
        cairo_surface_t* first;
    };
    std::vector<Placed> firsts;
    for (int kind = 1; kind <= 19; ++kind) {
        const art::FishArtSpec& s = art::fishArtSpec(kind);
        const double zoom = s.width < 100 ? 2.0 : 1.0;
        const art::FishPose poses[] = {art::FishPose::Swim, art::FishPose::Catch,
                                       art::FishPose::Big};
        const int counts[] = {s.swimFrames, s.catchFrames, s.bigFrames};
        // The longest pose sets the strip's width; shorter rows leave bare grey at the right.
        const int cols = std::max({s.swimFrames, s.catchFrames, s.bigFrames});
        const int rows = s.bigFrames > 0 ? 3 : 2;
        // The 8 extra pixels are a margin of 4 on each side. A frame 90 wide is zoomed to 180, so
        // cells are 188 apart and the second one starts at 192.
        const double cw = s.width * zoom + 8;
        const double ch = s.height * zoom + 8;
        cairo_surface_t* strip = cairo_image_surface_create(
            CAIRO_FORMAT_RGB24, static_cast<int>(cols * cw), static_cast<int>(rows * ch));
        cairo_t* sc = cairo_create(strip);
        cairo_set_source_rgb(sc, 0.2, 0.2, 0.22);
        cairo_paint(sc);
        for (int r = 0; r < rows; ++r) {
            cairo_surface_t* prev = nullptr;
            for (int i = 0; i < counts[r]; ++i) {
                cairo_surface_t* f = render(kind, poses[r], i);
                // Drawing the same frame again straight away shows whether the result depends on
                // anything besides kind, pose and index.
                cairo_surface_t* again = render(kind, poses[r], i);
                if (!samePixels(f, again)) {
                    std::printf("kind %d pose %d frame %d: differs between renders\n", kind, r, i);
                    ++problems;
                }
                cairo_surface_destroy(again);
                if (const int a = edgeAlpha(f); a > 8) {
                    std::printf("kind %d pose %d frame %d: touches the edge (alpha %d)\n", kind, r,
                                i, a);
                    ++problems;
                }
                // prev is null at the start of each row, so a pose's first frame is not compared
                // with the last frame of the pose before.
                if (prev && samePixels(prev, f)) {
                    std::printf("kind %d pose %d frame %d: same as previous frame\n", kind, r, i);
                    ++problems;
                }
                const double x = i * cw + 4;
                const double y = r * ch + 4;
                sea(sc, x, y, s.width * zoom, s.height * zoom);
                cairo_save(sc);
                cairo_translate(sc, x, y);
                cairo_scale(sc, zoom, zoom);
                cairo_set_source_surface(sc, f, 0, 0);
                cairo_paint(sc);
                cairo_restore(sc);
                if (prev) cairo_surface_destroy(prev);
                // prev takes over the reference to f, so a frame lives until its successor has
                // been compared; the last one is released after the loop.
                prev = f;
                if (r == 0 && i == 0) {
                    std::printf("kind %2d: frame %dx%d, fish %s, %d swim, %d catch, %d big\n", kind,
                                s.width, s.height, inkBox(f).c_str(), s.swimFrames, s.catchFrames,
                                s.bigFrames);
                    // The extra reference keeps this frame alive after prev lets go of it. The
                    // line-up loop releases it.
                    firsts.push_back({kind, cairo_surface_reference(f)});
                }
            }
            if (prev) cairo_surface_destroy(prev);
        }
        cairo_destroy(sc);
        char name[64];
        std::snprintf(name, sizeof name, "/fish%02d.png", kind);
        cairo_surface_write_to_png(strip, (out + name).c_str());
        cairo_surface_destroy(strip);
    }

    // Every kind at the play scale (1.2) on one 960-wide sea.
    const int W = 960;
    const int H = 900;
    cairo_surface_t* all = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* ac = cairo_create(all);
    sea(ac, 0, 0, W, H);
    double x = 10;
    double y = 10;
    double rowH = 0;
    for (const Placed& p : firsts) {
        const art::FishArtSpec& s = art::fishArtSpec(p.kind);
        const double w = s.width * 1.2;
        const double h = s.height * 1.2;
        // Frames fill rows from left to right. One 200 wide takes 240 here, so three start at 10,
        // 260 and 510; a fourth at 760 would end at 1000, past 950, and opens a new row.
        if (x + w > W - 10) {
            x = 10;
            y += rowH + 10;
            rowH = 0;
        }
        cairo_save(ac);
        cairo_translate(ac, x, y);
        cairo_scale(ac, 1.2, 1.2);
        cairo_set_source_surface(ac, p.first, 0, 0);
        cairo_paint(ac);
        cairo_restore(ac);
        cairo_set_source_rgb(ac, 1, 1, 1);
        cairo_move_to(ac, x, y + 10);
        cairo_set_font_size(ac, 11);
        cairo_show_text(ac, std::to_string(p.kind).c_str());
        x += w + 10;
        // The tallest frame of the row decides how far down the next row starts.
        rowH = std::max(rowH, h);
        cairo_surface_destroy(p.first);
    }
    cairo_destroy(ac);
    cairo_surface_write_to_png(all, (out + "/all.png").c_str());
    cairo_surface_destroy(all);
    std::printf("%d problem(s)\n", problems);
    return problems == 0 ? 0 : 1;
}
