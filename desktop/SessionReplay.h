#pragma once
// Replays a recorded session (SessionRecording.h) headless, as fast as it
// runs: the recorded frame size, clock, seed, store mode and starting
// settings, then every input and frame in order, with the recorded frame
// lengths. The state it ends in is the recorded session's.

#include <functional>
#include <string>

#include "SessionRecording.h"
#include "engine/OffscreenRenderer.h"

namespace engine {
class AppHooks;
}

class GameInput;

struct ReplayOptions {
    /// Every this many seconds of game time a frame is saved as
    /// DIR/frame-NNNNNN.png (0: none).
    double screenshotEvery = 0.0;
    std::string screenshotDir;
    /// What draws those frames.
    engine::RendererKind renderer = engine::RendererKind::Software;
};

/// Runs the steps on a new headless shell launched with `app` (already
/// installed, with the recording's clock, data and host in place), calling
/// `afterFrame` after every frame. Returns false when a screenshot could
/// not be written.
bool replaySteps(const SessionRecording& recording, const ReplayOptions& options,
                 engine::AppHooks& app, GameInput& input,
                 const std::function<void(double dt)>& afterFrame);
