// Every fish frame, from the fish drawings, spread over the three fish
// sheets: kinds stay together (in kind order) and the sheets share the
// area about evenly, each within the sheet size limit.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Art.h"
#include "Packer.h"
#include "fish/FishArt.h"

namespace art {

namespace {

constexpr int kKinds = 19;
const char* const kFishSheets[] = {"fish01", "fish02", "fish03"};

std::string fishName(int kind, const char* middle, int number) {
    // Swim frames: fish08_01 … fish08_09, fish08_10; catch frames always
    // keep the literal "0": fish08_catch_01 … fish08_catch_010.
    char buf[64];
    if (middle[0] == '\0')
        std::snprintf(buf, sizeof buf, "fish%02d_%02d.png", kind, number);
    else
        std::snprintf(buf, sizeof buf, "fish%02d_%s0%d.png", kind, middle, number);
    return buf;
}

struct KindFrames {
    std::vector<Picture> frames;
    long area = 0;
};

KindFrames drawKind(int kind) {
    const FishArtSpec& info = fishArtSpec(kind);
    // The game needs at least the first swim frame of every kind.
    if (info.swimFrames < 1)
        throw std::runtime_error("fish kind " + std::to_string(kind) + " has no swim frame");
    KindFrames out;
    auto add = [&](FishPose pose, int count, const char* middle) {
        for (int i = 0; i < count; ++i) {
            Canvas c(info.width, info.height);
            drawFishFrame(c.cr(), kind, pose, i);
            if (cairo_status(c.cr()) != CAIRO_STATUS_SUCCESS) {
                throw std::runtime_error("drawing failed for " + fishName(kind, middle, i + 1));
            }
            out.area +=
                static_cast<long>(info.width + kSheetPadding) * (info.height + kSheetPadding);
            out.frames.push_back({fishName(kind, middle, i + 1), std::move(c)});
        }
    };
    add(FishPose::Swim, info.swimFrames, "");
    add(FishPose::Catch, info.catchFrames, "catch_");
    add(FishPose::Big, info.bigFrames, "no_");
    return out;
}

bool fits(const std::vector<PackSize>& sizes) {
    return packAll(sizes, kSheetMaxSize, kSheetMaxSize, kSheetPadding).has_value();
}

}  // namespace

void drawFishSheets(Catalog& catalog) {
    std::vector<KindFrames> kinds;
    long total = 0;
    for (int k = 1; k <= kKinds; ++k) {
        kinds.push_back(drawKind(k));
        total += kinds.back().area;
    }
    // Fill each sheet up to a third of the whole area (the last takes the
    // rest); move on early when the next kind would not fit.
    size_t sheet = 0;
    long sheetArea = 0;
    std::vector<PackSize> sizes;
    for (KindFrames& kind : kinds) {
        std::vector<PackSize> trial = sizes;
        for (const Picture& p : kind.frames) trial.push_back({p.canvas.width(), p.canvas.height()});
        const bool full =
            sheet < 2 && sheetArea > 0 && (sheetArea + kind.area / 2 > total / 3 || !fits(trial));
        if (full) {
            ++sheet;
            sheetArea = 0;
            sizes.clear();
            trial.clear();
            for (const Picture& p : kind.frames)
                trial.push_back({p.canvas.width(), p.canvas.height()});
        }
        if (!fits(trial)) throw std::runtime_error("the fish frames do not fit in three sheets");
        sizes = std::move(trial);
        sheetArea += kind.area;
        for (Picture& p : kind.frames)
            catalog.addFrame(kFishSheets[sheet], p.name, std::move(p.canvas));
    }
}

}  // namespace art
