/*
 * Reads session scripts, one command a line, and runs them on a headless shell. Parsing stops at
 * the first bad line and gives no script, while running carries on past a failed command, printing
 * each failure with its line and counting it. A wait becomes a whole number of fixed-length
 * frames, each of which settles texture loads before stepping the shell. When a recorder is set,
 * frames and inputs are written to it just before they are applied, so the recording keeps the
 * order in which the session saw them.
 */
#include "SessionScript.h"

#include <cxxabi.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <typeinfo>

#include "GameControls.h"
#include "SessionRecording.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Menu.h"
#include "engine/MenuFocus.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"

namespace {

using Kind = ScriptCommand::Kind;

// A line split into words, with the text after each word kept for commands
// whose last argument may hold spaces.
struct Words {
    // Holds the command name at index 0 and its arguments after it. Both vectors grow together, so
    // an index valid in one is valid in the other. For "screenshot my pic.png # note", words[1] is
    // "my" and rest[1] is "my pic.png".
    std::vector<std::string> words;
    std::vector<std::string> rest;  // rest[i]: the line from word i on, trimmed
};

std::string trim(const std::string& text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    // Blank text has to leave here: substr() throws when its start is npos.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

Words splitLine(const std::string& line) {
    Words out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Only a '#' at the start of a word begins a comment, so "a#b" stays one word. A line that
        // is blank or all comment gives no words, and parse() skips it.
        if (i >= line.size() || line[i] == '#') break;
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') {
            ++end;
        }
        out.words.push_back(line.substr(i, end - i));
        std::string rest = line.substr(i);
        // The rest stops where a comment starts (a word beginning with '#').
        for (size_t k = 1; k < rest.size(); ++k) {
            if (rest[k] == '#' && (rest[k - 1] == ' ' || rest[k - 1] == '\t')) {
                rest.resize(k);
                break;
            }
        }
        out.rest.push_back(trim(rest));
        i = end;
    }
    return out;
}

// Accepts the text only if all of it is one finite number: "1.5x" leaves characters over, and
// "inf" and "nan" are read but then refused by isfinite(). from_chars ignores the locale, so the
// decimal point is '.' on every machine. It does not take a leading '+', which is why that is
// stepped over first.
bool parseFloat(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && stop == end && std::isfinite(value);
}

// The whole text must be digits that fit an int. "-1" is read but fails the range test, while "+1"
// and numbers too large for an int are refused by from_chars itself.
bool parseTouchId(const std::string& text, int& value) {
    const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && stop == text.data() + text.size() && value >= 0;
}

// Numbers compare by value so "1" matches "1.0"; anything else as text.
bool sameSetting(const std::string& actual, const std::string& expected) {
    if (actual == expected) return true;
    double a = 0.0;
    double b = 0.0;
    // The comparison is exact, with no tolerance: "0.50" matches "0.5", but "0.30000001" does not
    // match "0.3". If either side is not a number, only identical text matches.
    return !actual.empty() && parseFloat(actual, a) && parseFloat(expected, b) && a == b;
}

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it is released with free and not delete.
    // When the name cannot be demangled, the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

}  // namespace

std::optional<SessionScript> SessionScript::load(const std::string& path, std::string& error) {
    // Binary mode passes the bytes on unchanged; a '\r' left by Windows line ends counts as blank
    // in splitLine().
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only the input stream is tested. Copying an empty file sets the fail bit on `text`, not a
    // bad bit on `in`, so an empty file becomes a script without commands.
    if (in.bad()) {
        error = path + ": cannot read the script file";
        return std::nullopt;
    }
    return parse(text.str(), path, error);
}

std::optional<SessionScript> SessionScript::parse(const std::string& text,
                                                  const std::string& fileName, std::string& error) {
    SessionScript script;
    script._fileName = fileName;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        // Counts blank and comment lines too, so the numbers in messages match those an editor
        // shows.
        ++lineNumber;
        const Words parts = splitLine(line);
        if (parts.words.empty()) continue;
        const std::string& name = parts.words[0];
        const size_t argc = parts.words.size() - 1;
        // Sets the error and gives back nullopt, so "return bad(...)" both reports the problem and
        // ends the parse.
        auto bad = [&](const std::string& message) {
            error = fileName + ":" + std::to_string(lineNumber) + ": " + message;
            return std::nullopt;
        };
        // The count leaves out the command name. Each branch must run this, or its own test of
        // argc, before it indexes the arguments, since nothing else guards parts.words[1] and
        // beyond.
        auto wantArgs = [&](size_t count, const char* usage) -> bool {
            if (argc == count) return true;
            error = fileName + ":" + std::to_string(lineNumber) + ": " + name + ": expected '" +
                    usage + "'";
            return false;
        };
        // Reads two neighbouring words as X and Y, starting at index `first`: 1 for "tap X Y", 2
        // for "down ID X Y". Both words must exist, so call it after wantArgs().
        auto point = [&](size_t first, ScriptCommand& command) -> bool {
            double x = 0.0;
            double y = 0.0;
            if (!parseFloat(parts.words[first], x) || !parseFloat(parts.words[first + 1], y)) {
                error = fileName + ":" + std::to_string(lineNumber) + ": " + name +
                        ": coordinates must be finite numbers";
                return false;
            }
            // The range of the float the touch carries, not of the double
            // read: 1e39 is a finite double but an infinite float.
            command.x = static_cast<float>(x);
            command.y = static_cast<float>(y);
            // Written as "not within the limit" so that an infinity or a NaN is refused along with
            // values that are merely too large.
            if (!(std::fabs(command.x) <= kMaxCoordinate) ||
                !(std::fabs(command.y) <= kMaxCoordinate)) {
                error = fileName + ":" + std::to_string(lineNumber) + ": " + name +
                        ": coordinates must be from -1000000 to 1000000 pixels";
                return false;
            }
            return true;
        };

        ScriptCommand command;
        command.line = lineNumber;
        if (name == "wait") {
            command.kind = Kind::Wait;
            if (!wantArgs(1, "wait SECONDS")) return std::nullopt;
            if (!parseFloat(parts.words[1], command.seconds) || command.seconds < 0.0 ||
                command.seconds > kMaxWaitSeconds) {
                return bad("wait: SECONDS must be a number from 0 to 3600");
            }
        } else if (name == "tap") {
            command.kind = Kind::Tap;
            if (!wantArgs(2, "tap X Y") || !point(1, command)) return std::nullopt;
        } else if (name == "down" || name == "move" || name == "up") {
            command.kind = name == "down" ? Kind::Down : name == "move" ? Kind::Move : Kind::Up;
            if (!wantArgs(3, (name + " ID X Y").c_str())) return std::nullopt;
            if (!parseTouchId(parts.words[1], command.touchId)) {
                return bad(name + ": ID must be a whole number, 0 or more");
            }
            if (!point(2, command)) return std::nullopt;
        } else if (name == "key") {
            command.kind = Kind::Key;
            if (!wantArgs(1, "key back|menu")) return std::nullopt;
            command.text = parts.words[1];
            if (command.text != "back" && command.text != "menu") {
                return bad("key: unknown key '" + command.text + "' (back or menu)");
            }
        } else if (name == "press" || name == "hold" || name == "release") {
            command.kind = Kind::Input;
            if (!wantArgs(1, (name + " KEY").c_str())) return std::nullopt;
            const std::optional<InputKey> key = keyFromName(parts.words[1]);
            if (!key) return bad(name + ": unknown key '" + parts.words[1] + "'");
            // The two tests share out the events: press passes both and sends down then up, hold
            // sends only the down, and release only the up. A held key therefore stays down until
            // a later release or press sends its up event.
            if (name != "release") command.input.push_back(InputEvent::keyDown(*key));
            if (name != "hold") command.input.push_back(InputEvent::keyUp(*key));
        } else if (name == "pad" || name == "pad-hold" || name == "pad-release") {
            command.kind = Kind::Input;
            if (!wantArgs(1, (name + " BUTTON").c_str())) return std::nullopt;
            const std::optional<PadButton> button = padButtonFromName(parts.words[1]);
            if (!button) return bad(name + ": unknown button '" + parts.words[1] + "'");
            // Works as for keys above: pad sends down then up, pad-hold only the down, pad-release
            // only the up.
            if (name != "pad-release") command.input.push_back(InputEvent::padDown(*button));
            if (name != "pad-hold") command.input.push_back(InputEvent::padUp(*button));
        } else if (name == "stick") {
            command.kind = Kind::Input;
            if (!wantArgs(2, "stick X Y")) return std::nullopt;
            // Joins the words back into the text form of an input event, so that parseInputEvent()
            // decides which stick values are accepted.
            const std::optional<InputEvent> event =
                parseInputEvent("stick " + parts.words[1] + " " + parts.words[2]);
            if (!event) return bad("stick: X and Y must be numbers from -1 to 1");
            command.input.push_back(*event);
        } else if (name == "expect-focus") {
            command.kind = Kind::ExpectFocus;
            if (!wantArgs(2, "expect-focus X Y") || !point(1, command)) return std::nullopt;
        } else if (name == "expect-no-focus") {
            command.kind = Kind::ExpectNoFocus;
            if (!wantArgs(0, "expect-no-focus")) return std::nullopt;
        } else if (name == "background" || name == "foreground") {
            command.kind = name == "background" ? Kind::Background : Kind::Foreground;
            if (!wantArgs(0, name.c_str())) return std::nullopt;
        } else if (name == "screenshot") {
            command.kind = Kind::Screenshot;
            if (argc == 0) return bad("screenshot: expected 'screenshot PATH'");
            // Takes the rest of the line and not one word, since a path may hold spaces.
            command.text = parts.rest[1];
        } else if (name == "expect-scene") {
            command.kind = Kind::ExpectScene;
            if (!wantArgs(1, "expect-scene NAME")) return std::nullopt;
            command.text = parts.words[1];
        } else if (name == "expect-setting") {
            command.kind = Kind::ExpectSetting;
            // KEY is a single word, but VALUE runs to the end of the line: "expect-setting name A
            // B" expects "A B". A missing value is an error, so a script cannot expect an empty
            // one.
            if (argc < 2) return bad("expect-setting: expected 'expect-setting KEY VALUE'");
            command.text = parts.words[1];
            command.value = parts.rest[2];
        } else if (name == "report") {
            command.kind = Kind::Report;
            if (!wantArgs(0, "report")) return std::nullopt;
        } else if (name == "log") {
            command.kind = Kind::Log;
            // A bare "log" is allowed and logs an empty message. rest[1] exists only when there is
            // an argument.
            command.text = argc > 0 ? parts.rest[1] : std::string();
        } else {
            return bad("unknown command '" + name + "'");
        }
        script._commands.push_back(std::move(command));
    }
    // getline() sets the fail bit at the normal end of the text as well, so only the bad bit
    // signals a read error here.
    if (lines.bad()) {
        error = fileName + ": cannot read the script text";
        return std::nullopt;
    }
    return script;
}

void settleTextureLoads() {
    // A bound for a hung loader, not a speed limit: a busy machine under
    // the sanitizers takes seconds to decode a screen's sheets.
    constexpr double kLoaderTimeoutSeconds = 60.0;
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // Returns without blocking when the main-thread queue holds at least as many callbacks as
    // there are loads pending: 2 loads and 2 callbacks do not wait, 3 loads and 2 callbacks do. A
    // timeout is only logged, and the caller goes on to run its frame.
    if (cache.pendingAsyncLoads() <= engine::MainThreadQueue::getInstance().pending()) return;
    if (!cache.waitUntilLoadsPosted(kLoaderTimeoutSeconds)) {
        engine::logWarning(
            "session: texture loads still pending after %.0f s; the run may not repeat exactly",
            kLoaderTimeoutSeconds);
    }
}

namespace {

size_t countNodes(const engine::Node* node) {
    // Allows for a null running scene, which the report command passes straight in. Otherwise the
    // node counts itself and then everything below it.
    if (!node) return 0;
    size_t count = 1;
    for (const engine::Node* child : node->getChildren()) count += countNodes(child);
    return count;
}

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    // The file gives sizes in pages, the second being the resident one. With 4096-byte pages, 250
    // pages make 250 * 4 = 1000 kB. The result is -1 where the file cannot be read, as on systems
    // without /proc.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

// Takes the running scene's first child as the screen and returns its class name, with any
// namespace in front. The result is empty when there is no scene or it has no children, which
// expect-scene reports as "no screen".
std::string runningScreenName() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return std::string();
    const engine::Node* screen = scene->getChildren().front();
    return demangle(typeid(*screen).name());
}

ScriptRunner::ScriptRunner(engine::HeadlessShell& shell, std::ostream& errors,
                           engine::Renderer* pictures)
    : _shell(shell), _errors(errors), _pictures(pictures) {}

bool ScriptRunner::saveScreenshot(const std::string& path) {
    // Without a separate picture renderer the shell saves the picture. With one, the Director
    // draws through it for this save only and gets its own renderer back even if the save fails,
    // so that later frames are not drawn into the picture renderer.
    if (!_pictures) return _shell.saveScreenshot(path);
    engine::Director& director = engine::Director::getInstance();
    engine::Renderer* frames = director.getRenderer();
    director.setRenderer(_pictures);
    const bool saved = director.saveScreenshot(path);
    director.setRenderer(frames);
    return saved;
}

bool ScriptRunner::run(const SessionScript& script) {
    // Starts from 0, so the result covers this script alone and one runner can run several in
    // turn.
    _failures = 0;
    for (const ScriptCommand& command : script.commands()) execute(script, command);
    return _failures == 0;
}

void ScriptRunner::fail(const SessionScript& script, const ScriptCommand& command,
                        const std::string& message) {
    ++_failures;
    // endl flushes, so a failure is visible at once even if the run is cut short later.
    _errors << script.fileName() << ":" << command.line << ": " << message << std::endl;
}

// Runs one frame. Loads settle first so that textures arrive at the same frame in every run, and
// the observer comes last so that it sees the frame's result. The recorder, the shell and the
// observer must all get the same step length, or a replay would run different frames.
void ScriptRunner::stepFrame() {
    settleTextureLoads();
    if (_recording) _recording->frame(engine::HeadlessShell::kDefaultStep);
    _shell.step(engine::HeadlessShell::kDefaultStep);
    if (_frameObserver) _frameObserver(engine::HeadlessShell::kDefaultStep);
}

void ScriptRunner::execute(const SessionScript& script, const ScriptCommand& command) {
    const engine::Vec2 point(command.x, command.y);
    switch (command.kind) {
        case Kind::Wait: {
            // Adding a half before floor() rounds to the nearest whole frame: a wait worth 2.4
            // frames runs 2, one worth 2.6 runs 3, and one under half a frame runs none.
            const auto frames = static_cast<long>(
                std::floor(command.seconds / engine::HeadlessShell::kDefaultStep + 0.5));
            for (long i = 0; i < frames; ++i) stepFrame();
            break;
        }
        case Kind::Tap:
            // Recordings have no tap step, so a tap is written as touch 0 beginning and ending at
            // the same point, with no frame between.
            if (_recording) {
                _recording->touch(engine::TouchPhase::Began, 0, point);
                _recording->touch(engine::TouchPhase::Ended, 0, point);
            }
            _shell.tap(point, 0);
            break;
        case Kind::Down:
            if (_recording) _recording->touch(engine::TouchPhase::Began, command.touchId, point);
            _shell.touchBegan(command.touchId, point);
            break;
        case Kind::Move:
            if (_recording) _recording->touch(engine::TouchPhase::Moved, command.touchId, point);
            _shell.touchMoved(command.touchId, point);
            break;
        case Kind::Up:
            if (_recording) _recording->touch(engine::TouchPhase::Ended, command.touchId, point);
            _shell.touchEnded(command.touchId, point);
            break;
        case Kind::Key:
            // The recording keeps only a flag, true for back. The parser lets through just "back"
            // and "menu", so anything other than back is menu here and below.
            if (_recording) _recording->key(command.text == "back");
            if (command.text == "back") {
                _shell.pressBack();
            } else {
                _shell.pressMenu();
            }
            break;
        case Kind::Input:
            // Checked before anything is recorded, so a command that cannot be applied leaves no
            // trace in the recording.
            if (!_input) {
                fail(script, command, "keyboard and gamepad input is not available here");
                break;
            }
            // Each event is recorded and applied in turn, so one press command becomes two input
            // lines in the recording.
            for (const InputEvent& event : command.input) {
                if (_recording) _recording->input(event);
                _input->handle(event);
            }
            break;
        case Kind::ExpectFocus:
        case Kind::ExpectNoFocus: {
            // Without an input object nothing counts as focused: expect-no-focus then passes and
            // expect-focus fails.
            engine::MenuItem* item = _input ? _input->controls().focus().focused() : nullptr;
            if (command.kind == Kind::ExpectNoFocus) {
                if (item) fail(script, command, "expect-no-focus: a button is focused");
                break;
            }
            const engine::Director& director = engine::Director::getInstance();
            // The script gives window coordinates while the button's rectangle is in design
            // coordinates, so the point is converted before the test.
            const engine::Vec2 design = director.convertWindowToDesign(point);
            if (!item) {
                fail(script, command, "expect-focus: no button is focused");
            } else if (!engine::MenuFocus::worldRect(item).containsPoint(design)) {
                const engine::Rect r = engine::MenuFocus::worldRect(item);
                // Converts the centre of the button back to window coordinates, so the numbers in
                // the message can be used in the script as they are. The casts drop the fraction.
                const engine::Vec2 at = director.convertDesignToWindow(
                    {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
                fail(script, command,
                     "expect-focus: the focused button is at " + std::to_string(int(at.x)) + " " +
                         std::to_string(int(at.y)));
            }
            break;
        }
        case Kind::Background:
            if (_recording) _recording->background();
            _shell.enterBackground();
            break;
        case Kind::Foreground:
            if (_recording) _recording->foreground();
            _shell.enterForeground();
            break;
        case Kind::Screenshot:
            // This command, the expectations, log and report write nothing to the recorder, since
            // a recording has no step for them.
            if (!saveScreenshot(command.text)) {
                fail(script, command, "screenshot: could not write '" + command.text + "'");
            }
            break;
        case Kind::ExpectScene: {
            const std::string actual = runningScreenName();
            // The match is exact and case-sensitive, so a screen class inside a namespace must be
            // given with it.
            if (actual != command.text) {
                fail(script, command,
                     "expect-scene: expected " + command.text + ", running " +
                         (actual.empty() ? std::string("no screen") : actual));
            }
            break;
        }
        case Kind::ExpectSetting: {
            engine::SettingsStore& settings = engine::SettingsStore::getInstance();
            // Asked separately from the value, so that a key that is not set fails with "not set"
            // and is not confused with one that holds an empty string.
            const bool present = settings.hasKey(command.text);
            const std::string actual = settings.getStringForKey(command.text);
            if (!present || !sameSetting(actual, command.value)) {
                fail(script, command,
                     "expect-setting: " + command.text + " expected '" + command.value + "', " +
                         (present ? "found '" + actual + "'" : std::string("not set")));
            }
            break;
        }
        case Kind::Log:
            engine::logInfo("script %s:%d: %s", script.fileName().c_str(), command.line,
                            command.text.c_str());
            break;
        case Kind::Report:
            // With no running scene the node count is 0, and the memory figure is -1 when it
            // cannot be read; neither makes the script fail.
            engine::logInfo("report: nodes %zu, memory %ld kB, textures %zu",
                            countNodes(engine::Director::getInstance().getRunningScene()),
                            residentKilobytes(),
                            engine::TextureCache::getInstance().getTextureCount());
            break;
    }
}
