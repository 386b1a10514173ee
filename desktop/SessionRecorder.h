#pragma once
// What the program records about a session for tests and tools: a fixed
// clock, a log of bus events, a dump of the saved state and scripted
// headless runs (SessionScript.h).
//
// - Fixed time: engine::Clock reads EPOCH plus the whole seconds of game
//   time run so far (the script's frames; in other runs, the frame loop's
//   unpaused time), so the game's time-seeded draws and day stamps repeat.
// - Event log: one line per bus event, in posting order:
//     <game seconds, 3 decimals> <EVENT NAME>[ key=value ...]
//   with the payload in its own order; a value holding a space, '"', '='
//   or '\' is written in double quotes with '"' and '\' escaped. The tap
//   hears the bus events of OZEvents.h (listed in SessionRecorder.cpp; a new
//   event joins that list); plain notifications are not recorded.
// - State dump: the settings file as saved (what the next session will
//   read), one "KEY=VALUE" line per key in sorted order, then
//   "hash=<16 hex digits>", the 64-bit FNV-1a hash of every byte above it.
//   Arrays print as [a,b], dictionaries as {key:value,...} in file order.
//
// Main thread only; one recorder per process.

#include <cstdint>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Connection.h"

namespace engine {
struct ShellOptions;
class AppHooks;
}  // namespace engine

class SessionRecordingWriter;

struct SessionOptions {
    std::string scriptPath;
    /// The script's frames are drawn into a real window (as fast as they
    /// draw, without waiting for the display) instead of headless; for
    /// measuring what a window costs. Needs a display.
    bool scriptInWindow = false;
    std::optional<std::time_t> fixedTime;
    std::string eventLogPath;
    std::string stateDumpPath;
    /// The caller reports every frame, paused or not, with advance() after
    /// it has run (recorded and replayed sessions count time as scripts do).
    bool callerCountsFrames = false;

    bool hasScript() const { return !scriptPath.empty(); }
};

/// Reads EPOCH for --fixed-time: whole seconds since 1970, 0 or more.
bool parseFixedTime(const std::string& text, std::time_t& epoch, std::string& error);

/// The dump text for a settings file (see above), hash line included. A
/// missing file dumps as no keys.
std::string stateDumpText(const std::string& settingsFile);
/// The dump of the running store's file once its background writes have
/// landed: the settings as saved.
std::string savedStateDumpText();
/// 64-bit FNV-1a.
uint64_t fnv1a64(const std::string& bytes);

class SessionRecorder {
  public:
    /// Installs the fixed clock and the event tap the options ask for.
    explicit SessionRecorder(SessionOptions options);
    /// Writes the state dump (unless runScript already did), gives the
    /// clock back to the system and removes the tap.
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// Runs the script headless (or in a window, see scriptInWindow) at the
    /// shell's frame size: launch, every
    /// command, then the state dump. Returns the exit code: 0 when every
    /// expectation held, 1 when one failed or an output could not be
    /// written, 2 when the script is malformed or the options conflict
    /// (nothing is run and no dump is written then).
    /// With `recording`, every input and frame also goes there (whose
    /// header the caller has begun); without a script the run is then
    /// shell.screenshotAfter seconds of frames.
    int runScript(const engine::ShellOptions& shell, engine::AppHooks& app,
                  SessionRecordingWriter* recording = nullptr);

    /// Game seconds counted so far.
    double gameSeconds() const { return _gameSeconds; }
    /// One frame of dt seconds has run (see callerCountsFrames).
    void advance(double dt);
    /// Writes the state dump now, when one is asked for and not yet written
    /// (before the data it describes goes away). False when it failed.
    bool finishStateDump();

  private:
    void record(const std::string& line);
    bool writeStateDump();

    SessionOptions _options;
    double _gameSeconds = 0.0;
    bool _countsFrames = false;  // true while the frame loop advances the time
    bool _dumped = false;
    bool _logFailed = false;
    std::ofstream _eventLog;
    // After the log, so the tap ends before the log closes.
    std::vector<engine::Connection> _eventTap;
};
