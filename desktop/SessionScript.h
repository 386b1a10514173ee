#pragma once
// Scripted headless sessions: a small command language, read from a file,
// that drives the program through the headless shell.
//
// One command per line; blank lines are skipped; a word starting with '#'
// starts a comment that runs to the end of the line.
//
//   wait SECONDS          advance game time in fixed 1/60 s frames
//                         (round(SECONDS * 60) frames; 0 to 3600)
//   tap X Y               touch 0 down and up at one point, no frame between
//   down ID X Y           touch ID begins / moves / ends at a point
//   move ID X Y
//   up ID X Y
//   key back|menu         the device's back or menu key
//   press KEY             a keyboard key down and up, no frame between
//   hold KEY / release KEY
//                         a keyboard key down / up (KEY: left right up down
//                         a d space enter escape backspace q e minus plus
//                         1 2 3 menu tab)
//   pad BUTTON            a gamepad button down and up
//   pad-hold BUTTON / pad-release BUTTON
//                         (BUTTON: a b x y back start lb rb dpad-up
//                         dpad-down dpad-left dpad-right)
//   stick X Y             the gamepad's left stick at X, Y (-1 to 1, y up)
//   expect-focus X Y      the focused button covers the window point X Y
//   expect-no-focus       no button is focused
//   background            the app loses the screen (touches down are cancelled)
//   foreground            the app gets the screen back
//   screenshot PATH       draws the running scene into PATH as PNG
//   expect-scene NAME     the running screen is NAME (see runningScreenName)
//   expect-setting KEY VALUE
//                         the settings store holds VALUE under KEY (read as
//                         text; numbers compare by value, so 1 matches 1.0)
//   log TEXT              writes TEXT to the log
//   report                logs the running scene's node count, the
//                         resident memory and the texture count (soak runs)
//
// Points are window pixels with the origin at the lower left and y up, as
// the shell receives them from a device, from -1000000 to 1000000. A
// malformed line is an error that names the file and line; a failed
// expectation is reported the same way and the script goes on, so one run
// shows every failure.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "InputEvent.h"

namespace engine {
class HeadlessShell;
class Renderer;
}  // namespace engine

class GameInput;
class SessionRecordingWriter;

struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        Down,
        Move,
        Up,
        Key,
        Input,
        Background,
        Foreground,
        Screenshot,
        ExpectScene,
        ExpectSetting,
        ExpectFocus,
        ExpectNoFocus,
        Log,
        Report,
    };

    Kind kind = Kind::Wait;
    /// 1-based line in the script file.
    int line = 0;
    double seconds = 0.0;
    int touchId = 0;
    float x = 0.0f;
    float y = 0.0f;
    /// key: "back" or "menu"; screenshot: the path; expect-scene: the name;
    /// expect-setting: the key; log: the text.
    std::string text;
    /// expect-setting: the expected value.
    std::string value;
    /// press, hold, release, pad, pad-hold, pad-release, stick: the events.
    std::vector<InputEvent> input;
};

class SessionScript {
  public:
    static constexpr double kMaxWaitSeconds = 3600.0;
    /// Touch points lie within this many pixels of the origin: far beyond
    /// any screen, yet exact as floats and safe to turn into pixel indices.
    static constexpr float kMaxCoordinate = 1e6f;

    /// Reads and parses a script file. On failure returns nullopt and sets
    /// `error` to "FILE:LINE: what is wrong" (or "FILE: ..." when the file
    /// cannot be read).
    static std::optional<SessionScript> load(const std::string& path, std::string& error);
    /// Parses script text; `fileName` names it in errors.
    static std::optional<SessionScript> parse(const std::string& text, const std::string& fileName,
                                              std::string& error);

    const std::string& fileName() const { return _fileName; }
    const std::vector<ScriptCommand>& commands() const { return _commands; }

  private:
    std::string _fileName;
    std::vector<ScriptCommand> _commands;
};

/// The name of the running screen: the demangled class name of the running
/// scene's first child (the screen layer the scene manager wrapped, e.g.
/// "MainScene", "OZSeeChooseScene", "GameScene"). "" when no scene runs or
/// the scene is empty. A pushed screen (help, about) is the running one.
std::string runningScreenName();

/// Waits until every texture load asked for has been handed to the main
/// thread, so each completes in the first frame after it was asked for and
/// a run does not depend on the loader thread's timing. Called before every
/// frame of a scripted, recorded or replayed session.
void settleTextureLoads();

/// Runs a parsed script on a launched headless shell.
class ScriptRunner {
  public:
    /// Called after every frame with the frame's length in seconds.
    using FrameObserver = std::function<void(double dt)>;

    /// `errors` receives one line per failed expectation or command.
    /// `pictures` draws screenshots (the director's renderer is swapped for
    /// it during a shot, so frames themselves may go to a renderer that
    /// draws nothing); null means screenshots use the director's renderer.
    /// Neither is owned.
    ScriptRunner(engine::HeadlessShell& shell, std::ostream& errors,
                 engine::Renderer* pictures = nullptr);

    void setFrameObserver(FrameObserver observer) { _frameObserver = std::move(observer); }
    /// Receives the keyboard and gamepad events of the script.
    /// Not owned; null means those commands (and expect-focus) fail.
    void setGameInput(GameInput* input) { _input = input; }
    /// Writes every input and frame of the run into a recording (not owned).
    void setRecording(SessionRecordingWriter* recording) { _recording = recording; }

    /// Runs every command in order. True when every command worked and every
    /// expectation held.
    bool run(const SessionScript& script);

    /// Commands that failed in the last run.
    int failures() const { return _failures; }

  private:
    void execute(const SessionScript& script, const ScriptCommand& command);
    void fail(const SessionScript& script, const ScriptCommand& command,
              const std::string& message);
    void stepFrame();
    bool saveScreenshot(const std::string& path);

    engine::HeadlessShell& _shell;
    std::ostream& _errors;
    engine::Renderer* _pictures;
    FrameObserver _frameObserver;
    GameInput* _input = nullptr;
    SessionRecordingWriter* _recording = nullptr;
    int _failures = 0;
};
