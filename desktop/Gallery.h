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

#include "engine/OffscreenRenderer.h"
#include "engine/Types.h"

class AppDelegate;

struct GalleryOptions {
    std::string directory;
    std::vector<engine::Size> sizes;
    bool failOnViolations = false;
    /// What draws the pictures (off-screen).
    engine::RendererKind renderer = engine::RendererKind::Software;
    /// Only the states of these names (galleryStateNames), all when empty.
    std::vector<std::string> states;
    /// Called in every state reached, just after its picture is taken, with
    /// the state's name and the renderer that drew it (its output still
    /// holds the picture): tools and tests look at the state there.
    std::function<void(const std::string& state, engine::Renderer& renderer)> afterShot;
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

/// One size of the gallery in this process (runGallery runs each in a child
/// of its own): its pictures and its violations file in the folder, no
/// index. 0 when every state was reached and shot.
int runGallerySize(const GalleryOptions& options, const engine::Size& size,
                   const std::function<void(AppDelegate&)>& install);
