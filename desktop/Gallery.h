#pragma once
// The gallery: the real program driven headless through every screen and
// popup at several window sizes, one PNG per state and size, an index.html
// that shows them in a grid with their names, and the layout check
// (LayoutCheck.h) run in every state.
//
//   coral-catch --gallery DIR [--sizes 960x640,1280x720,...] [--layout-check]
//
// Each size runs in a process of its own (forked before anything starts),
// so every size is a fresh launch as on a device: a fresh player in a data
// folder under DIR, a fixed clock and seed. Violations print as
//   <state> <W>x<H>: node "<name>": <what>
// and are listed in index.html; with --layout-check the exit status is 1
// when there is any.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Renderer;
}
class AppDelegate;

struct GalleryOptions {
    std::string directory;
    std::vector<engine::Size> sizes;
    bool failOnViolations = false;
    /// Makes the off-screen renderer of one size; the SDL software renderer
    /// when empty. Another renderer (GPU, say) plugs in here.
    std::function<std::unique_ptr<engine::Renderer>(int width, int height)> makeRenderer;
};

/// The sizes the gallery uses when none are given.
std::vector<engine::Size> defaultGallerySizes();
/// Parses "960x640,1280x720"; false with `error` set when malformed.
bool parseGallerySizes(const std::string& text, std::vector<engine::Size>& sizes,
                       std::string& error);

/// The names of the states, in the order they are shot.
std::vector<std::string> galleryStateNames();

/// Runs the gallery; `install` prepares a fresh game (scene table, launch
/// steps, host) in each size's process. Returns the exit status.
int runGallery(const GalleryOptions& options, const std::function<void(AppDelegate&)>& install);
