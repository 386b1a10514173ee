// artgen: draws every picture of the game, packs the play frames into their
// sprite sheets and writes the pictures, the frame lists and a contact sheet.
//
//   artgen --out <Resources dir> [--contact <png>] [--stamp <file>]
//          [--frames <dir>]   (also every frame as its own file, for review)
//
// The output depends only on this program's source: fixed seeds, no time
// stamps, one thread.

#include <SDL_image.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Art.h"
#include "Catalog.h"
#include "ContactSheet.h"
#include "ImageIO.h"
#include "Packer.h"
#include "SheetPlist.h"

namespace {

constexpr int kJpegQuality = 90;

// An empty string means the option was not given. Only outDir is required; each of the others
// turns on one extra output in main().
struct Options {
    std::string outDir;
    std::string contactSheet;
    std::string stamp;
    std::string framesDir;
};

// Every option takes a value, so the loop first checks that one follows; this keeps argv[++i] in
// range and also rejects a lone last argument. When an option is repeated, the last value wins.
bool parseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        if (arg == "--out")
            options.outDir = argv[++i];
        else if (arg == "--contact")
            options.contactSheet = argv[++i];
        else if (arg == "--stamp")
            options.stamp = argv[++i];
        else if (arg == "--frames")
            options.framesDir = argv[++i];
        else
            return false;
    }
    // Covers both a missing --out and one given as an empty string.
    return !options.outDir.empty();
}

// The result is false in every case, so callers can report and fail in one step with return
// fail(...) or ok = fail(...).
bool fail(const std::string& file, const std::string& problem) {
    std::fprintf(stderr, "artgen: %s: %s\n", file.c_str(), problem.c_str());
    return false;
}

// Packs the frames, copies them into one picture, then saves the PNG and its plist. Both names
// join written only after both saves worked; if the plist fails, the PNG stays on disk but is not
// listed.
bool writeSheet(const art::Sheet& sheet, const std::string& dir,
                std::vector<std::string>& written) {
    const std::string png = sheet.name + ".png";
    if (sheet.frames.empty()) return fail(png, "the sheet has no frames");
    // Filled in frame order, because rects[i] is later taken as the place of frames[i].
    std::vector<art::PackSize> sizes;
    for (const art::Picture& p : sheet.frames)
        sizes.push_back({p.canvas.width(), p.canvas.height()});
    std::optional<art::PackResult> packed =
        art::packCompact(sizes, art::kSheetMaxSize, art::kSheetPadding);
    if (!packed) return fail(png, "the frames do not fit in one sheet");

    art::Canvas picture(packed->width, packed->height);
    cairo_t* cr = picture.cr();
    // SOURCE copies colour and alpha as they are instead of blending them with what is there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    std::vector<art::SheetFrame> frames;
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const art::PackRect& r = packed->rects[i];
        cairo_set_source_surface(cr, sheet.frames[i].canvas.surface(), r.x, r.y);
        // Limits the copy to this frame's own place. SOURCE also writes the transparent area
        // around the frame, so a larger rectangle would wipe its neighbours.
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_fill(cr);
        frames.push_back({sheet.frames[i].name, r});
    }
    std::string error;
    if (!art::savePng(picture, dir + "/" + png, error)) return fail(png, error);
    const std::string plist = sheet.name + ".plist";
    if (!art::saveText(art::sheetPlist(png, packed->width, packed->height, frames),
                       dir + "/" + plist, error)) {
        return fail(plist, error);
    }
    written.push_back(png);
    written.push_back(plist);
    return true;
}

bool writeImage(const art::Picture& image, const std::string& dir,
                std::vector<std::string>& written) {
    std::string error;
    const std::string path = dir + "/" + image.name;
    // The length test keeps the unsigned subtraction from wrapping on short names. Only a
    // lower-case ".jpg" ending selects JPEG; any other name is written as PNG.
    const bool jpg = image.name.size() > 4 && image.name.substr(image.name.size() - 4) == ".jpg";
    const bool ok = jpg ? art::saveJpg(image.canvas, path, kJpegQuality, error)
                        : art::savePng(image.canvas, path, error);
    if (!ok) return fail(image.name, error);
    written.push_back(image.name);
    return true;
}

}  // namespace

// Returns 2 for wrong arguments, 1 when anything could not be prepared, drawn or written, and 0
// otherwise.
int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: artgen --out <dir> [--contact <png>] [--stamp <file>] [--frames <dir>]\n");
        return 2;
    }
    // With an error_code the call reports problems here instead of throwing. A folder that already
    // exists is not an error.
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        fail(options.outDir, "cannot create the folder: " + ec.message());
        return 1;
    }
    // IMG_Init returns the set of formats that are ready, so the JPEG bit itself is tested. Doing
    // it before drawing ends a hopeless run early.
    if ((IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
        fail("SDL_image", std::string("no JPEG support: ") + IMG_GetError());
        return 1;
    }

    // Declared outside the try because the writing steps below read it; the draw functions only
    // fill it.
    art::Catalog catalog;
    try {
        // Sheets in the order the play scene loads them.
        for (const char* name :
             {"fish01", "fish02", "fish03", "net01", "magic01", "laser", "bottom", "8goldItem"}) {
            catalog.declareSheet(name);
        }
        art::drawFishSheets(catalog);
        art::drawCannons(catalog);
        art::drawLaser(catalog);
        art::drawPlayUi(catalog);
        art::drawPlayHud(catalog);
        art::drawEffects(catalog);
        art::drawBackgrounds(catalog);
        art::drawMenus(catalog);
        art::drawPopups(catalog);
        art::drawTaskScreens(catalog);
        art::drawHelpPages(catalog);
        art::drawBranding(catalog);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }

    std::vector<std::string> written;
    bool ok = true;
    // The write call stands to the left of && ok on purpose: the other way round, the first
    // failure would skip the remaining sheets. As written, one run reports every sheet and image
    // that fails.
    for (const art::Sheet& sheet : catalog.sheets())
        ok = writeSheet(sheet, options.outDir, written) && ok;
    for (const art::Picture& image : catalog.images()) {
        ok = writeImage(image, options.outDir, written) && ok;
    }
    if (ok && !options.framesDir.empty()) {
        std::filesystem::create_directories(options.framesDir, ec);
        for (const art::Sheet& sheet : catalog.sheets()) {
            // Frames of all sheets land in one folder, so two frames with the same name would
            // overwrite each other there.
            for (const art::Picture& frame : sheet.frames) {
                std::string error;
                if (!art::savePng(frame.canvas, options.framesDir + "/" + frame.name, error)) {
                    ok = fail(frame.name, error);
                }
            }
        }
    }
    if (ok && !options.contactSheet.empty()) {
        art::Canvas sheet = art::contactSheet(catalog);
        std::string error;
        if (!art::savePng(sheet, options.contactSheet, error))
            ok = fail(options.contactSheet, error);
    }
    // Comes last and needs ok, so a new stamp means that all requested outputs were written. After
    // a failure an older stamp is left as it was. It lists the sheet and image files, one per
    // line, but not the single frames or the contact sheet.
    if (ok && !options.stamp.empty()) {
        std::string list;
        for (const std::string& f : written) list += f + "\n";
        std::string error;
        if (!art::saveText(list, options.stamp, error)) ok = fail(options.stamp, error);
    }
    IMG_Quit();
    return ok ? 0 : 1;
}
