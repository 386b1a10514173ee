#pragma once
// The windowed session: the window shell with keyboard and gamepad input
// through the control mapping (the mouse, fingers and the window's own keys
// stay with the shell), and, when recording, every touch, input, frame and
// app moment written as it happens (SessionRecording.h).

#include <functional>

#include "SessionRecording.h"

namespace engine {
class AppHooks;
class WindowShell;
}  // namespace engine

class SessionRecorder;

/// Runs `shell` until it closes. With `recording` (its header's clock,
/// seed, store mode and settings filled in; the size is the window's at
/// launch) the session is written and finished; `session` counts its
/// frames. `afterFrame`, if given, runs after every frame (tools, tests).
/// Returns the exit code.
int runWindowSession(engine::WindowShell& shell, engine::AppHooks& app, SessionRecorder& session,
                     SessionRecordingWriter* recording, const SessionRecording& header,
                     const std::function<void(float dt)>& afterFrame = nullptr);

/// Finishes a recording after a run that ended with `code`: the run's code,
/// or 1 when the recording could not be written. Logs the state hash.
int finishRecording(SessionRecordingWriter& writer, int code);
