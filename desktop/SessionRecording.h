#pragma once
// A recorded session: what a replay needs to run it again exactly.
//
// The file is text, one item a line, in the order things happened:
//
//   coral-catch-recording 1          the format
//   version VERSION                  the program that recorded it
//   size W H                         the frame size at launch, pixels
//   clock EPOCH                      the fixed clock's origin (--fixed-time)
//   seed N                           the random generator's seed at launch
//   sandbox-store 0|1
//   settings BASE64|-                the settings file the session began
//                                    with (- for none)
//   @F touch began|moved|ended|cancelled ID X Y
//   @F key back|menu                 the device keys (scripts)
//   @F input EVENT                   keyboard and gamepad (InputEvent.h)
//   @F background | @F foreground
//   @F resize W H                    the frame size changed
//   frames N DT                      N frames of DT seconds each
//   end FRAMES
//   check HASH                       FNV-1a 64 of every byte above this line
//
// F is the number of frames run before the event arrived; every event
// applies before the frame it precedes. Coordinates and times are written
// as hexadecimal floats so they read back bit for bit. A file that fails
// its check, ends early or breaks this grammar is damaged; one from another
// format or program version is refused. Main thread only.

#include <cstdint>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "InputEvent.h"
#include "engine/Touch.h"
#include "engine/Types.h"

/// The version written into recordings ("coral-catch 1.0.0").
std::string programVersion();

struct RecordedStep {
    enum class Kind { Frames, Touch, Key, Input, Background, Foreground, Resize };
    Kind kind = Kind::Frames;
    // Frames: how many and how long each.
    long count = 0;
    float dt = 0.0f;
    // Touch.
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int touchId = 0;
    engine::Vec2 point;
    // Key: true for back, false for menu.
    bool back = true;
    InputEvent input;
    // Resize.
    int width = 0;
    int height = 0;
};

struct SessionRecording {
    static constexpr int kFormat = 1;

    std::string version;
    int width = 960;
    int height = 640;
    std::time_t clock = 0;
    long seed = 0;
    bool sandboxStore = false;
    /// The settings file's bytes at the start; nullopt when there was none.
    std::optional<std::string> settings;
    std::vector<RecordedStep> steps;

    /// Reads a recording; nullopt with `error` ("FILE: ...") when it cannot
    /// be read, is damaged, or comes from another format or version.
    static std::optional<SessionRecording> load(const std::string& path, std::string& error);
    static std::optional<SessionRecording> parse(const std::string& text,
                                                 const std::string& fileName, std::string& error);
};

/// Writes a recording as the session runs. The file is written to
/// PATH.part and renamed to PATH by finish(), so an interrupted session
/// leaves no file that looks complete.
class SessionRecordingWriter {
  public:
    /// Opens PATH.part; check ok() afterwards.
    explicit SessionRecordingWriter(std::string path);
    ~SessionRecordingWriter();
    SessionRecordingWriter(const SessionRecordingWriter&) = delete;
    SessionRecordingWriter& operator=(const SessionRecordingWriter&) = delete;

    bool ok() const { return _ok; }
    const std::string& path() const { return _path; }

    /// The header lines; once, before anything else.
    void begin(const SessionRecording& header);
    void frame(float dt);
    void touch(engine::TouchPhase phase, int id, const engine::Vec2& point);
    void key(bool back);
    void input(const InputEvent& event);
    void background();
    void foreground();
    void resize(int width, int height);
    /// The end and check lines, then the rename. False (logged) when any
    /// write failed.
    bool finish();

  private:
    void line(const std::string& text);
    void event(const std::string& text);
    void flushFrames();

    std::string _path;
    std::ofstream _out;
    bool _ok = false;
    bool _finished = false;
    uint64_t _hash = 0;
    long _frames = 0;
    long _pendingFrames = 0;
    float _pendingDt = 0.0f;
};

std::string base64Encode(const std::string& bytes);
std::optional<std::string> base64Decode(const std::string& text);
