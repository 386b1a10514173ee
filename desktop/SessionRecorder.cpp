/*
 * Keeps one running count of game seconds, which both the replaced clock and the event log's time
 * stamps read; the frame loop, the script's frames or the caller moves it forward. Bus events
 * reach it through observers set up in the constructor, become one line of text each and leave
 * through record(). The state dump is read back from the settings file rather than from memory,
 * then printed with its hash. runScript() drives a whole session through these pieces, and _dumped
 * tells finishStateDump() and the destructor whether a dump is still owed.
 */
#include "SessionRecorder.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "GameControls.h"
#include "SessionScript.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/OffscreenRenderer.h"
#include "engine/Plist.h"
#include "engine/Scheduler.h"
#include "engine/SettingsStore.h"
#include "engine/WindowShell.h"

namespace {

// Every bus event the game posts; the tap hears exactly these.
constexpr const char* kBusEvents[] = {
    OZEVENT_LEVEL_UP,
    OZEVENT_COIN_ADD,
    OZEVENT_ACCOUNT_CHANGE,
    OZEVENT_COIN_COST,
    OZEVENT_OPEN_ISLAND,
    OZEVENT_CATCH_FISH,
    OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER,
    OZEVENT_GAME_ENTER_MAIN_VIEW,
    OZEVENT_EXIT_MAIN_GAMEVIEW,
    OZEVENT_BEGIN_TIMING_TASK,
    OZEVENT_STOP_TIMING_TASK,
    OZEVENT_OPEN_TIMING_TASK_IN_BOARD,
    OZEVENT_CLOSE_TASK_BOARD,
    OZEVENT_TIMING_TASK_CATCH_AOID,
    OZEVENT_TASKDATA_INIT_COMPLETE,
    OZEVENT_TASKOBJECT_CREATE_COMPLETE,
    OZEVENT_TASKCONDITION_COMPLETE,
    OZEVENT_TASK_COMPLETE,
    OZEVENT_GAME_ENTER_BACKGROUND,
};

// Calls itself for nested arrays and maps, so {a:[1,2]} comes from one map call and one array
// call; anything else prints through asString(). Nothing is escaped here: the event log passes the
// finished text to quoteIfNeeded(), while the state dump uses it as it is.
std::string render(const engine::Value& value) {
    switch (value.getType()) {
        case engine::Value::Type::Array: {
            std::string out = "[";
            bool first = true;
            for (const engine::Value& item : value.asArray()) {
                if (!first) out += ',';
                first = false;
                out += render(item);
            }
            return out + "]";
        }
        case engine::Value::Type::Map: {
            std::string out = "{";
            bool first = true;
            for (const auto& [key, item] : value.asMap()) {
                if (!first) out += ',';
                first = false;
                out += key + ":" + render(item);
            }
            return out + "}";
        }
        default:
            return value.asString();
    }
}

// Text without a space, tab, line break, quote, '=' or backslash comes back unchanged. Otherwise
// it is wrapped in quotes, and line breaks become the two characters \n or \r so that an event
// stays on one line: a "b" turns into "a \"b\"". A tab causes quoting but is itself kept.
std::string quoteIfNeeded(const std::string& text) {
    if (text.find_first_of(" \t\r\n\"=\\") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

// from_chars must consume the whole text, so "12x", " 12" and "+12" are refused, as are negative
// values and numbers too large for long long. On failure only `error` is written and `epoch` keeps
// its old value.
bool parseFixedTime(const std::string& text, std::time_t& epoch, std::string& error) {
    long long value = 0;
    const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || stop != text.data() + text.size() || value < 0) {
        error = "--fixed-time: '" + text + "' is not a whole number of seconds since 1970";
        return false;
    }
    epoch = static_cast<std::time_t>(value);
    return true;
}

// XORs each byte in before multiplying, with the product wrapping at 64 bits. The bytes are read
// as unsigned char because a sign-extended one (0x80 and up) would change the upper bits too.
// Session recordings use this hash for their check line as well, so changing it makes existing
// recordings fail to load.
uint64_t fnv1a64(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Does not fail: a file that cannot be read as a dictionary yields a single error= line in place
// of the keys, and that line is hashed like any other. The error line holds the file's path, so
// its hash differs from one path to another.
std::string stateDumpText(const std::string& settingsFile) {
    std::string body;
    std::error_code ec;
    if (std::filesystem::exists(settingsFile, ec)) {
        std::ifstream in(settingsFile, std::ios::binary);
        std::ostringstream xml;
        xml << in.rdbuf();
        std::string error;
        std::string warning;
        const engine::Value root = engine::plist::parseString(xml.str(), error, warning);
        if (!in || !root.isMap()) {
            body +=
                "error=" +
                quoteIfNeeded(settingsFile + ": " + (error.empty() ? "not a dictionary" : error)) +
                "\n";
        } else {
            // Only the top level is sorted, which makes the order of the lines independent of how
            // the map iterates.
            std::vector<std::pair<std::string, std::string>> lines;
            for (const auto& [key, value] : root.asMap()) lines.emplace_back(key, render(value));
            std::sort(lines.begin(), lines.end());
            for (const auto& [key, value] : lines) body += key + "=" + value + "\n";
        }
    }
    // The hash is taken over the body before its own line is added, and is padded with zeros to 16
    // digits.
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a64(body)));
    return body + "hash=" + hash + "\n";
}

SessionRecorder::SessionRecorder(SessionOptions options) : _options(std::move(options)) {
    if (_options.fixedTime) {
        const std::time_t epoch = *_options.fixedTime;
        // The clock calls back into this object on each read, so the destructor has to take the
        // source away again. With an epoch of 1000 and 2.75 game seconds counted it reads 1002.
        engine::Clock::setSource(
            [this, epoch] { return epoch + static_cast<std::time_t>(std::floor(_gameSeconds)); });
        // A script and a counting caller both call advance() themselves; scheduling it here too
        // would count each frame twice.
        if (!_options.hasScript() && !_options.callerCountsFrames) {
            // Outside a script the frame loop's own time counts; the lowest
            // priority runs it before the game's updates of the same frame.
            _countsFrames = true;
            engine::Director::getInstance().getScheduler()->scheduleUpdate(
                [this](float dt) { advance(dt); }, this, INT_MIN, false);
        }
    }
    if (!_options.eventLogPath.empty()) {
        // If the log cannot be opened, no observers are added and the session goes on; runScript()
        // later turns _logFailed into exit code 1.
        _eventLog.open(_options.eventLogPath, std::ios::out | std::ios::trunc);
        if (!_eventLog) {
            engine::logError("event log: cannot write '%s'; events are not recorded",
                             _options.eventLogPath.c_str());
            _logFailed = true;
        } else {
            for (const char* name : kBusEvents) {
                _eventTap.push_back(engine::NotificationCenter::getInstance().addObserver(
                    name, [this](engine::Ref* event) {
                        std::string line = OZEventBus::nameOf(event);
                        for (const auto& [key, value] : OZEventBus::payloadOf(event)) {
                            // The value is rendered first and quoted as a whole, so an array or
                            // map in the payload stays one key=value item.
                            line += " " + key + "=" + quoteIfNeeded(render(value));
                        }
                        record(line);
                    }));
            }
        }
    }
}

// The dump comes first, while the fixed clock is still in place. The scheduled update and the
// clock source both hold `this`, so they must be removed before the object is gone.
SessionRecorder::~SessionRecorder() {
    if (!_dumped && !_options.stateDumpPath.empty()) writeStateDump();
    if (_countsFrames) engine::Director::getInstance().getScheduler()->unscheduleUpdate(this);
    if (_options.fixedTime) engine::Clock::setSource(nullptr);
}

// Waits for queued writes before reading; otherwise the dump could show the file as it was before
// the latest settings landed.
std::string savedStateDumpText() {
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.waitForBackgroundWrites();
    return stateDumpText(settings.getFilePath());
}

// Returns true when no dump is asked for or one has already been attempted.
bool SessionRecorder::finishStateDump() {
    if (_dumped || _options.stateDumpPath.empty()) return true;
    return writeStateDump();
}

// Time is summed as a double, although the frame loop hands over floats, which keeps rounding
// small over long sessions.
void SessionRecorder::advance(double dt) {
    _gameSeconds += dt;
}

// Does nothing without an open log. The first failed write sets _logFailed, so the error is logged
// once and later events are dropped silently.
void SessionRecorder::record(const std::string& line) {
    if (!_eventLog.is_open() || _logFailed) return;
    char time[32];
    std::snprintf(time, sizeof time, "%.3f ", _gameSeconds);
    // Flushed per line so a crash keeps every event up to it.
    _eventLog << time << line << '\n' << std::flush;
    if (!_eventLog) {
        engine::logError("event log: writing '%s' failed; later events are not recorded",
                         _options.eventLogPath.c_str());
        _logFailed = true;
    }
}

// Marks the dump as done before trying, so the destructor does not repeat a failed write. The file
// is opened as binary to keep the bytes equal to the hashed ones on every platform, and closed
// before the check so that errors from the final flush are seen.
bool SessionRecorder::writeStateDump() {
    _dumped = true;
    const std::string text = savedStateDumpText();
    std::ofstream out(_options.stateDumpPath, std::ios::out | std::ios::trunc | std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        engine::logError("state dump: cannot write '%s'", _options.stateDumpPath.c_str());
        return false;
    }
    return true;
}

// Sets up either a window, an off-screen renderer or neither, launches the game, runs the commands
// and then dumps the state. Each early return leaves _dumped true, so the destructor writes no
// dump either.
int SessionRecorder::runScript(const engine::ShellOptions& shellOptions, engine::AppHooks& app,
                               SessionRecordingWriter* recording) {
    // A session that does not start leaves no dump: there is nothing of it
    // to describe.
    _dumped = true;
    if (!shellOptions.screenshotPath.empty()) {
        std::cerr << "coral-catch: --screenshot does not combine with --script "
                     "(use the script's screenshot command)\n";
        return 2;
    }
    std::string error;
    // Without a script file, a script of one wait command is built in memory, so both cases take
    // the same path below.
    std::optional<SessionScript> script =
        _options.hasScript()
            ? SessionScript::load(_options.scriptPath, error)
            : SessionScript::parse("wait " + std::to_string(shellOptions.screenshotAfter) + "\n",
                                   "(headless run)", error);
    if (!script) {
        std::cerr << error << "\n";
        return 2;
    }
    // Frames are not drawn (nothing in the game reads them back, and drawing
    // every frame in software is most of a session's cost); a screenshot
    // draws its one frame with the same renderer a window would use.
    const bool wantsPictures = std::any_of(
        script->commands().begin(), script->commands().end(),
        [](const ScriptCommand& c) { return c.kind == ScriptCommand::Kind::Screenshot; });
    // Both are declared outside the inner block because the shell and the runner hold plain
    // pointers to these renderers and must be destroyed first.
    std::unique_ptr<engine::Renderer> pictures;
    std::unique_ptr<engine::WindowShell> window;
    if (_options.scriptInWindow) {
        // Every frame is drawn and shown; screenshots read the window's.
        engine::WindowOptions windowOptions;
        windowOptions.title = "Coral Catch (script)";
        windowOptions.width = shellOptions.width;
        windowOptions.height = shellOptions.height;
        windowOptions.vsync = false;
        windowOptions.renderer = shellOptions.renderer;
        window = std::make_unique<engine::WindowShell>(windowOptions);
        if (!window->open()) return 1;  // the shell said why
    } else if (wantsPictures) {
        pictures = engine::createOffscreenRenderer(shellOptions.renderer, shellOptions.width,
                                                   shellOptions.height);
        if (!pictures) {
            engine::logError("script: cannot create an off-screen %s renderer of %dx%d",
                             engine::rendererKindName(shellOptions.renderer), shellOptions.width,
                             shellOptions.height);
            return 1;
        }
    }
    // The inner block ends the runner, the hooks and the shell before the dump below is written,
    // so whatever their destructors do comes first.
    bool passed = false;
    {
        const engine::Size size(static_cast<float>(shellOptions.width),
                                static_cast<float>(shellOptions.height));
        engine::HeadlessShell shell(size, window ? window->getRenderer() : nullptr);
        GameInput input;
        InputReleasingHooks hooks(app, input);
        ScriptRunner runner(shell, std::cerr, pictures.get());
        // Moves the fixed clock and the log's time by the script's own frame length, not by real
        // time. Pumping events keeps a real window responsive while the script runs.
        runner.setFrameObserver([this, &window](double dt) {
            advance(dt);
            if (window) window->pumpEvents();
        });
        // The runner gets the same GameInput the hooks were built with, so both work on one input
        // state.
        runner.setGameInput(&input);
        runner.setRecording(recording);
        shell.launch(hooks);
        passed = runner.run(*script);
        if (!passed) {
            std::cerr << script->fileName() << ": " << runner.failures()
                      << (runner.failures() == 1 ? " command" : " commands") << " failed\n";
        }
    }
    bool written = true;
    // The session has run, so a dump is due from here on, even when some of its commands failed.
    _dumped = false;
    if (!_options.stateDumpPath.empty()) written = writeStateDump();
    // A broken event log fails the run even if every command passed.
    if (_logFailed && !_options.eventLogPath.empty()) written = false;
    engine::AudioEngine::end();
    return passed && written ? 0 : 1;
}
