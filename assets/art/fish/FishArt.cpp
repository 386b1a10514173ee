#include "FishArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "FishKinds.h"

namespace art {

namespace {

using fish::Canvas;
using fish::KindDrawer;
using fish::Motion;

// Frame sizes grow with the kind's value. Kind 8 is sized for its puffed
// state; the big fish get eight swim frames for a smoother, slower beat.
constexpr std::array<FishArtSpec, 19> kSpecs = {{
    {1, 6, 4, 0, 46, 26},    {2, 6, 4, 0, 52, 34},    {3, 6, 4, 0, 58, 36},
    {4, 6, 4, 0, 70, 46},    {5, 6, 4, 0, 84, 54},    {6, 6, 4, 0, 80, 84},
    {7, 6, 4, 0, 90, 72},    {8, 6, 4, 6, 104, 90},   {9, 8, 4, 0, 124, 100},
    {10, 8, 4, 0, 120, 84},  {11, 8, 4, 0, 156, 92},  {12, 8, 4, 0, 160, 80},
    {13, 8, 6, 0, 210, 90},  {14, 8, 6, 0, 176, 184}, {15, 8, 6, 0, 236, 110},
    {16, 8, 6, 0, 250, 90},  {17, 8, 6, 0, 300, 126}, {18, 8, 6, 0, 220, 180},
    {19, 8, 6, 0, 260, 140},
}};

constexpr std::array<KindDrawer, 19> kDrawers = {
    fish::drawMinnow,     fish::drawDamsel,    fish::drawClownfish,     fish::drawBlueTang,
    fish::drawParrotfish, fish::drawAngelfish, fish::drawButterflyfish, fish::drawPufferfish,
    fish::drawLionfish,   fish::drawBoxfish,   fish::drawGrouper,       fish::drawSquid,
    fish::drawSwordfish,  fish::drawManta,     fish::drawHammerhead,    fish::drawMoray,
    fish::drawShark,      fish::drawTortoise,  fish::drawDragonfish,
};

// The struggle: each catch frame throws the tail the other way and jolts
// the whole fish a little; one early frame flashes white, a later one gold.
struct CatchBeat {
    double dx;
    double dy;
    double degrees;
};
constexpr std::array<CatchBeat, 6> kBeats = {{
    {1.2, -0.5, 2.0},
    {-1.0, 0.6, -2.5},
    {0.8, -0.4, 1.5},
    {-1.2, 0.5, -2.0},
    {1.0, -0.6, 2.5},
    {-0.6, 0.3, -1.5},
}};

struct Flash {
    fish::Rgb rim;
    fish::Rgb add;  // light screened over every pixel of the fish
};

bool flashFor(int frame, int frames, Flash& out) {
    const int white = 1;
    const int gold = frames >= 6 ? 4 : 3;
    if (frame == white) {
        out = {{1.0, 1.0, 1.0}, {0.7, 0.7, 0.7}};
        return true;
    }
    if (frame == gold) {
        out = {fish::hex(0xffd84a), {0.85, 0.62, 0.05}};
        return true;
    }
    return false;
}

int framesFor(const FishArtSpec& s, FishPose pose) {
    switch (pose) {
        case FishPose::Swim:
            return s.swimFrames;
        case FishPose::Catch:
            return s.catchFrames;
        case FishPose::Big:
            return s.bigFrames;
    }
    return 0;
}

const char* poseName(FishPose pose) {
    switch (pose) {
        case FishPose::Swim:
            return "swim";
        case FishPose::Catch:
            return "catch";
        case FishPose::Big:
            return "big";
    }
    return "?";
}

// When measuring, the fish is drawn straight (a group on an unbounded
// recording surface has no ink extents), stamped where the rim would go.
void drawStruggle(cairo_t* cr, const Canvas& cv, KindDrawer draw, int frame, int frames,
                  bool measuring) {
    const CatchBeat& beat = kBeats[frame % kBeats.size()];
    const double side = frame % 2 == 0 ? 1.0 : -1.0;
    Motion m;
    m.catching = true;
    m.swing = 0.9;
    m.phase = fish::kPi * 0.5 + frame * fish::kPi + 0.35 * frame;
    // Long, low fish have little room above and below, so their thrash and
    // their jolt's angle shrink with the aspect ratio.
    const double aspect = cv.w / cv.h;
    m.bend = side * (0.55 - 0.1 * frame / frames) * std::min(1.0, 1.5 / aspect);
    m.flare = 1.0;

    const double degrees = beat.degrees * std::min(1.0, 1.6 / aspect);
    cairo_translate(cr, beat.dx, beat.dy);
    cairo_rotate(cr, degrees * fish::kPi / 180.0);

    Flash flash;
    const bool flashing = flashFor(frame, frames, flash);
    // The rim is measured in pixels so it stays a thin halo on the smallest fish.
    const double rim = std::clamp(cv.lw() * cv.unit * 1.4, 1.0, 3.0) / cv.unit;
    if (measuring) {
        draw(cr, cv, m);
        for (int i = 0; flashing && i < 8; ++i) {
            const double a = i * fish::kTau / 8.0;
            cairo_save(cr);
            cairo_translate(cr, rim * std::cos(a), rim * std::sin(a));
            draw(cr, cv, m);
            cairo_restore(cr);
        }
        return;
    }

    cairo_push_group(cr);
    draw(cr, cv, m);
    cairo_pattern_t* fishImage = cairo_pop_group(cr);

    if (flashing) {
        // A bright rim: the silhouette stamped around itself under the fish,
        // then screened with light so colours brighten instead of greying.
        for (int i = 0; i < 8; ++i) {
            const double a = i * fish::kTau / 8.0;
            cairo_save(cr);
            cairo_translate(cr, rim * std::cos(a), rim * std::sin(a));
            cairo_set_source_rgba(cr, flash.rim.r, flash.rim.g, flash.rim.b, 0.3);
            cairo_mask(cr, fishImage);
            cairo_restore(cr);
        }
        cairo_set_source(cr, fishImage);
        cairo_paint(cr);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
        cairo_set_source_rgba(cr, flash.add.r, flash.add.g, flash.add.b, 1.0);
        cairo_mask(cr, fishImage);
        cairo_restore(cr);
    } else {
        cairo_set_source(cr, fishImage);
        cairo_paint(cr);
    }
    cairo_pattern_destroy(fishImage);
}

// Places a kind's drawing in its frame: one scale and offset for all of its
// swimming (and puffed) frames, so the fish keeps its size and place while
// every tail flick stays inside the frame. The struggle reaches further, so
// the catch frames may draw the fish a little smaller, about the same
// centre, rather than shrink every swim frame to make room for them.
struct Fit {
    double scale = 1.0;
    double dx = 0.0;
    double dy = 0.0;
};

struct Placement {
    Fit swim;
    Fit caught;
};

void drawPlaced(cairo_t* cr, const FishArtSpec& info, FishPose pose, int frame, int frames,
                const Fit& fit, bool measuring) {
    const KindDrawer draw = kDrawers[info.kind - 1];
    Canvas cv;
    cv.unit = info.width / 100.0;
    cv.w = 100.0;
    cv.h = 100.0 * info.height / info.width;

    cairo_translate(cr, info.width * 0.5 + fit.dx, info.height * 0.5 + fit.dy);
    cairo_scale(cr, cv.unit * fit.scale, cv.unit * fit.scale);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (pose == FishPose::Catch) {
        drawStruggle(cr, cv, draw, frame, frames, measuring);
    } else {
        Motion m;
        m.phase = frame * fish::kTau / frames;
        m.puff = pose == FishPose::Big ? 1.0 : 0.0;
        draw(cr, cv, m);
    }
}

// Pixels kept clear on every side, so antialiasing never reaches the edge
// and neighbouring frames in a sheet cannot bleed into each other.
constexpr double kMargin = 1.5;

struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Box measure(const FishArtSpec& info, FishPose pose, Box box) {
    const int frames = framesFor(info, pose);
    for (int i = 0; i < frames; ++i) {
        cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* cr = cairo_create(rec);
        drawPlaced(cr, info, pose, i, frames, Fit{}, true);
        cairo_destroy(cr);
        double x, y, w, h;
        cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
        cairo_surface_destroy(rec);
        if (w < 0 || h < 0 || x < -1e6 || y < -1e6) {
            // An unclipped paint: the drawing itself is at fault.
            throw std::logic_error("fish kind " + std::to_string(info.kind) +
                                   " paints without bounds");
        }
        if (w == 0 || h == 0) continue;
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x + w);
        box.y1 = std::max(box.y1, y + h);
    }
    return box;
}

// The most a caught fish is drawn smaller than when it swims.
constexpr double kCatchShrink = 0.92;

Placement measurePlacement(const FishArtSpec& info) {
    Placement p;
    const Box swim = measure(info, FishPose::Big, measure(info, FishPose::Swim, Box{}));
    const Box caught = measure(info, FishPose::Catch, Box{});
    if (swim.empty()) return p;
    const double cx = info.width * 0.5;
    const double cy = info.height * 0.5;
    const double halfW = cx - kMargin;
    const double halfH = cy - kMargin;
    // Scaling happens about the frame centre; the swim box's middle is then
    // moved to the centre, in both poses.
    const double mx = (swim.x0 + swim.x1) * 0.5;
    const double my = (swim.y0 + swim.y1) * 0.5;
    double swimScale =
        std::min(halfW / ((swim.x1 - swim.x0) * 0.5), halfH / ((swim.y1 - swim.y0) * 0.5));
    double catchScale = swimScale;
    if (!caught.empty()) {
        const double ex = std::max(mx - caught.x0, caught.x1 - mx);
        const double ey = std::max(my - caught.y0, caught.y1 - my);
        catchScale = std::min(halfW / ex, halfH / ey);
        swimScale = std::min(swimScale, catchScale / kCatchShrink);
        catchScale = std::min(catchScale, swimScale);
    }
    p.swim = {swimScale, -swimScale * (mx - cx), -swimScale * (my - cy)};
    p.caught = {catchScale, -catchScale * (mx - cx), -catchScale * (my - cy)};
    return p;
}

const Placement& placementFor(const FishArtSpec& info) {
    static std::mutex lock;
    static std::array<std::optional<Placement>, kSpecs.size()> placements;
    std::lock_guard<std::mutex> hold(lock);
    std::optional<Placement>& p = placements[info.kind - 1];
    if (!p) p = measurePlacement(info);
    return *p;
}

}  // namespace

const FishArtSpec& fishArtSpec(int kind) {
    if (kind < 1 || kind > static_cast<int>(kSpecs.size())) {
        throw std::out_of_range("fish kind " + std::to_string(kind) + " is not in 1..19");
    }
    return kSpecs[kind - 1];
}

void drawFishFrame(cairo_t* cr, int kind, FishPose pose, int frameIndex) {
    const FishArtSpec& info = fishArtSpec(kind);
    const int frames = framesFor(info, pose);
    if (frameIndex < 0 || frameIndex >= frames) {
        throw std::out_of_range("fish kind " + std::to_string(kind) + " has no " + poseName(pose) +
                                " frame " + std::to_string(frameIndex) + " (it has " +
                                std::to_string(frames) + ")");
    }
    const Placement& place = placementFor(info);
    cairo_save(cr);
    drawPlaced(cr, info, pose, frameIndex, frames,
               pose == FishPose::Catch ? place.caught : place.swim, false);
    cairo_restore(cr);
    // The path is not part of the saved state; leave none behind.
    cairo_new_path(cr);
}

}  // namespace art
