// coral-catch: the desktop program. Opens a window (or runs headless), hands
// the launch, background and foreground moments to the game's AppDelegate
// and runs the frame loop.

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "Gallery.h"
#include "GameControls.h"
#include "GameServices.h"
#include "SdlInput.h"
#include "SessionRecorder.h"
#include "SessionRecording.h"
#include "SessionReplay.h"
#include "SessionScript.h"
#include "WindowSession.h"
#include "app/AdsAndroid.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EngineServices.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scheduler.h"
#include "engine/SettingsStore.h"
#include "engine/WindowShell.h"

#ifndef CORAL_RESOURCE_DIR
#define CORAL_RESOURCE_DIR ""
#endif

namespace {

namespace fs = std::filesystem;

// Goes to stdout with exit code 0 for --help, and to stderr after the error message with exit code
// 2 when the options cannot be parsed.
constexpr const char* kUsage =
    "Usage: coral-catch [options]\n"
    "  --headless             run without a window (automatic when there is no display)\n"
    "  --size WxH             window or off-screen frame size in pixels (default 960x640)\n"
    "  --fullscreen           start in fullscreen\n"
    "  --renderer NAME        what draws the frames: software (SDL's 2-D renderer, the\n"
    "                         default) or gles2 (the OpenGL ES 2 renderer the Android\n"
    "                         library draws with: an OpenGL ES 2 context in a window,\n"
    "                         an EGL pbuffer headless, for --screenshot, --script,\n"
    "                         --gallery and --replay alike)\n"
    "  --screenshot PATH      save a frame as PNG to PATH, then exit\n"
    "  --after SECONDS        game time to run before the screenshot (default 0)\n"
    "  --data-dir DIR         where settings and player data live\n"
    "                         (also CORAL_CATCH_DATA_DIR; default: the XDG data folder)\n"
    "  --resources DIR        where pictures, sounds and data files are read from\n"
    "  --sandbox-store        purchases succeed at once without a store (desktop testing)\n"
    "  --script FILE          run a session script headless, then exit (0: every expectation "
    "held)\n"
    "  --script-window        with --script: draw and show every frame in a window, as fast\n"
    "                         as it draws (for measuring a window's cost; needs a display)\n"
    "  --fixed-time EPOCH     the clock starts at EPOCH (seconds since 1970) and runs with game "
    "time\n"
    "  --event-log FILE       write every bus event with its payload to FILE, one line each\n"
    "  --state-dump FILE      at exit write the saved settings, sorted, and their hash to FILE\n"
    "  --gallery DIR          drive every screen and popup headless, write one PNG per state\n"
    "                         and size and DIR/index.html; print layout check violations\n"
    "  --sizes WxH[,WxH...]   the gallery's window sizes\n"
    "                         (default 960x640,1280x720,800x480,1920x1080,2400x1080)\n"
    "  --layout-check         with --gallery: exit 1 when the layout check finds a violation\n"
    "  --record FILE          write the session (window, --script or headless) to FILE\n"
    "  --replay FILE          replay a recorded session headless as fast as it runs and\n"
    "                         print its state hash (data in a fresh folder unless\n"
    "                         --data-dir names an empty one)\n"
    "  --screenshot-every S DIR\n"
    "                         with --replay: save a frame every S seconds of game time\n"
    "  --help                 show this text\n"
    "\n"
    "Controls: mouse or fingers aim and fire. Keyboard: Left/Right or A/D turn the\n"
    "cannon, Space fires (held: 4 a second), Q/- and E/+ switch the cannon, 1/2/3\n"
    "lightning, magic net, ice; Up/Down, Tab and Enter move the focus through buttons\n"
    "and press them; Esc/Backspace back, F1 menu, F11 fullscreen, F12 screenshot.\n"
    "Gamepad: stick or d-pad turns (in menus: moves the focus), A fires or presses,\n"
    "LB/RB switch the cannon, X/Y/B the items (in panels B backs out), Start menu,\n"
    "Back back.\n";

// What the program itself reads, beyond the shell's options.
struct DesktopOptions {
    // The --data-dir value at first. main then puts the replay's folder here, or the environment
    // variable's value when nothing was given; if it is still empty, the default data folder stays
    // in use.
    std::string dataDir;
    std::string resourceDir;
    // Read by the desktop host services: purchases complete locally.
    bool sandboxStore = false;
    bool help = false;
    // Handed whole to SessionRecorder, so main must finish changing it (clock, frame counting)
    // before building the recorder.
    SessionOptions session;
    GalleryOptions gallery;
    std::string recordPath;
    std::string replayPath;
    ReplayOptions replay;
};

// Accepts both "--record FILE" and "--record=FILE". Only the first form moves i, onto the value,
// so the caller's loop does not read the value as an option. The split is at the first '=', so
// "--record=a=b" gives "a=b". An empty value is an error in either form.
bool takeValue(const std::vector<std::string>& args, size_t& i, const std::string& arg,
               std::string& value, std::string& error) {
    if (const size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
        value = args[++i];
    } else {
        error = "missing value for " + arg;
        return false;
    }
    if (value.empty()) {
        error = "empty value for " + arg.substr(0, arg.find('='));
        return false;
    }
    return true;
}

// Reads what the shell's own parser left over, so a name that neither knows ends here as an error.
// A repeated option overwrites the earlier value. On failure, options may be partly filled and
// error says why; main then stops without using them.
bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& options,
                         std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Without an '=' find returns npos, and substr then yields the whole argument, so one
        // comparison serves both spellings.
        const std::string name = arg.substr(0, arg.find('='));
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--sandbox-store") {
            options.sandboxStore = true;
        } else if (name == "--data-dir") {
            if (!takeValue(args, i, arg, options.dataDir, error)) return false;
        } else if (name == "--resources") {
            if (!takeValue(args, i, arg, options.resourceDir, error)) return false;
        } else if (name == "--script") {
            if (!takeValue(args, i, arg, options.session.scriptPath, error)) return false;
        } else if (name == "--script-window") {
            options.session.scriptInWindow = true;
        } else if (name == "--event-log") {
            if (!takeValue(args, i, arg, options.session.eventLogPath, error)) return false;
        } else if (name == "--state-dump") {
            if (!takeValue(args, i, arg, options.session.stateDumpPath, error)) return false;
        } else if (name == "--record") {
            if (!takeValue(args, i, arg, options.recordPath, error)) return false;
        } else if (name == "--replay") {
            if (!takeValue(args, i, arg, options.replayPath, error)) return false;
        } else if (name == "--screenshot-every") {
            std::string seconds;
            if (!takeValue(args, i, arg, seconds, error)) return false;
            char* end = nullptr;
            options.replay.screenshotEvery = std::strtod(seconds.c_str(), &end);
            // The whole text must be a number, so "5s" fails because strtod stops before the 's'.
            // The comparison is negated so that "nan", which is not above 0, is refused as well;
            // the upper bound of 86400 also stops "inf".
            if (end != seconds.c_str() + seconds.size() ||
                !(options.replay.screenshotEvery > 0.0) ||
                options.replay.screenshotEvery > 86400.0) {
                error =
                    "--screenshot-every wants a number of seconds above 0, not '" + seconds + "'";
                return false;
            }
            // This option takes two values, and the folder is a separate argument even when the
            // seconds follow an '=', as in "--screenshot-every=5 shots". At this point i stands on
            // the seconds in both forms, so the folder is the next argument.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--screenshot-every wants a folder after the seconds";
                return false;
            }
            options.replay.screenshotDir = args[++i];
        } else if (name == "--gallery") {
            if (!takeValue(args, i, arg, options.gallery.directory, error)) return false;
        } else if (name == "--sizes") {
            std::string sizes;
            // The order matters: the sizes are parsed only once takeValue has filled them, and
            // whichever step fails leaves its own message in error.
            if (!takeValue(args, i, arg, sizes, error) ||
                !parseGallerySizes(sizes, options.gallery.sizes, error)) {
                return false;
            }
        } else if (name == "--layout-check") {
            options.gallery.failOnViolations = true;
        } else if (name == "--fixed-time") {
            std::string epoch;
            std::time_t value = 0;
            if (!takeValue(args, i, arg, epoch, error) || !parseFixedTime(epoch, value, error)) {
                return false;
            }
            options.session.fixedTime = value;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

// Linux keeps a link to the running program under /proc. If it cannot be read, the current folder
// stands in, so the caller still gets a usable relative path.
std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// An explicit --resources wins and is returned unchecked, so a mistyped folder is reported by main
// rather than silently replaced by another. Otherwise the folder set at build time is used if it
// exists on this machine, and last the Resources folder beside the program.
std::string chooseResourceDir(const DesktopOptions& options) {
    if (!options.resourceDir.empty()) return options.resourceDir;
    if (isDirectory(CORAL_RESOURCE_DIR)) return CORAL_RESOURCE_DIR;
    return executableDir() + "/Resources";
}

bool hasDisplay() {
    // A variable that is set but empty counts as no display, which is why the first character is
    // tested as well as the pointer.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Saves one frame after a stretch of game time and ends a windowed run.
class WindowScreenshot : public engine::AppHooks {
  public:
    WindowScreenshot(engine::AppHooks& game, std::string path, float after)
        : _game(game), _path(std::move(path)), _after(after) {}

    // Must be called before the run: without a shell the picture is still saved, but nothing ends
    // the frame loop. The shell is not owned.
    void attach(engine::WindowShell* shell) { _shell = shell; }
    bool failed() const { return _failed; }

    void onLaunch() override {
        _game.onLaunch();
        // Scheduled only after the game has launched. The callback captures this object, so the
        // hooks must outlive the run.
        engine::Director::getInstance().getScheduler()->schedule(
            [this](float) {
                // A failed save still quits the shell; the failure is kept in _failed, which main
                // reads after the run to choose the exit code.
                if (!engine::Director::getInstance().saveScreenshot(_path)) _failed = true;
                if (_shell) _shell->quit();
            },
            this, "coral-catch.screenshot", _after, 0, 0.0f, false);
    }
    void onEnterBackground() override { _game.onEnterBackground(); }
    void onEnterForeground() override { _game.onEnterForeground(); }

  private:
    engine::AppHooks& _game;
    std::string _path;
    float _after;
    engine::WindowShell* _shell = nullptr;
    bool _failed = false;
};

// Returns nullopt for a missing file, a folder or a file that cannot be opened. An empty file
// gives an empty string: inserting no characters marks the bytes stream as failed, but it is the
// input stream that is tested.
std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) return std::nullopt;
    return bytes.str();
}

// Where a replay keeps its player data: a fresh folder of its own (removed
// afterwards), or a --data-dir that holds no settings yet, so replaying
// never overwrites a player's saved game.
struct ReplayData {
    std::string dir;
    // Decides whether removeReplayData deletes the folder; a folder named by the user is left in
    // place.
    bool temporary = false;
};

// Returns nullopt, with the reason already printed, when no folder can be made, when the requested
// one holds a settings file, or when the recorded settings cannot be written.
std::optional<ReplayData> prepareReplayData(const SessionRecording& recording,
                                            const std::string& requested) {
    ReplayData data;
    std::error_code ec;
    if (requested.empty()) {
        // mkdtemp replaces the six X's in place with a unique ending, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/coral-catch-replay-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::fprintf(stderr, "coral-catch: cannot make a folder for the replay's data\n");
            return std::nullopt;
        }
        data.dir = pattern;
        data.temporary = true;
    } else {
        data.dir = requested;
        // Tested before anything is created or written, so a refusal leaves the requested folder
        // as it was.
        if (fs::exists(fs::path(requested) / "settings.plist", ec)) {
            std::fprintf(stderr,
                         "coral-catch: %s already holds a settings.plist; a replay starts from "
                         "the recorded one and does not overwrite saved data\n",
                         requested.c_str());
            return std::nullopt;
        }
        fs::create_directories(requested, ec);
    }
    // A session recorded without a settings file has none here either, and its replay then starts
    // without one, as the session did.
    if (recording.settings) {
        std::ofstream out(fs::path(data.dir) / "settings.plist", std::ios::binary);
        out << *recording.settings;
        // Closed before the test, because buffered bytes may reach the disk only now and a full
        // disk would otherwise go unnoticed.
        out.close();
        if (!out) {
            std::fprintf(stderr, "coral-catch: cannot write the replay's settings in %s\n",
                         data.dir.c_str());
            return std::nullopt;
        }
    }
    return data;
}

void removeReplayData(const ReplayData& data) {
    std::error_code ignored;
    if (data.temporary) fs::remove_all(data.dir, ignored);
}

// The replay, then the state hash on stdout.
int runReplay(const SessionRecording& recording, const ReplayOptions& options,
              engine::AppHooks& app, SessionRecorder& session) {
    // The folder is made before the first frame, so it is there when replaySteps comes to save its
    // pictures.
    if (options.screenshotEvery > 0.0) {
        std::error_code ec;
        fs::create_directories(options.screenshotDir, ec);
    }
    bool pictures = true;
    {
        GameInput input;
        // The recorder is told of each frame through this callback, which is why main sets
        // callerCountsFrames for a replay. The result is false when pictures failed, and that
        // becomes exit code 1 although the hash is still printed.
        pictures = replaySteps(recording, options, app, input,
                               [&session](double dt) { session.advance(dt); });
    }
    const std::string dump = savedStateDumpText();
    // Printed from the last "hash=" to the end, the same part of the dump that finishRecording
    // logs, so the two can be compared.
    std::fputs(dump.substr(dump.rfind("hash=")).c_str(), stdout);
    std::fflush(stdout);
    engine::AudioEngine::end();
    return pictures ? 0 : 1;
}

/// F12 says, briefly and on screen, where the picture went.
void showScreenshotNotice(const std::string& path) {
    // The key can be pressed before the game has a scene, and then there is nothing to show a
    // popup over.
    if (!engine::Director::getInstance().getRunningScene()) return;
    const std::string text = path.empty()
                                 ? OZUtils::getLocaleString("SCREENSHOT_FAILED")
                                 : OZUtils::formatText(OZUtils::getLocaleString("SCREENSHOT_SAVED"),
                                                       {engine::Value(path)});
    if (!text.empty()) OZTopPopup::sharedPopup()->showImageAndText("Icon.png", text.c_str(), false);
}

}  // namespace

// Options are checked and folders settled before any game object exists, then one way of running
// is chosen: gallery, replay, script or headless recording, plain headless, or a window. Exit code
// 2 means the options or the replay's input could not be used; 1 means that something failed in
// the work itself.
int main(int argc, char** argv) {
    // A file-size limit (ulimit -f, a quota) must fail a save like a full
    // disk does, not end the game: the old file then stays.
    std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
    // Decoded pictures are big blocks made and freed as screens load (and
    // as pixels go to the renderer). By default the C library raises its
    // threshold for giving such blocks their own mapping after the first is
    // freed, so later ones land on a heap that never shrinks: the peak then
    // stays resident. A fixed threshold returns them when they are freed.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
    // The framework's services, for the whole run: stopped in reverse order
    // on every way out of main.
    engine::EngineServices::Scope services;
    engine::MainThreadQueue::getInstance().bindToCurrentThread();

    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    // The shell's parser goes first and collects what it does not know in rest, which the second
    // parser reads. If the first fails the second is not run, so error holds the message of the
    // one that failed.
    std::optional<engine::ShellOptions> shellOptions = engine::parseShellOptions(args, error);
    DesktopOptions options;
    if (!shellOptions || !parseDesktopOptions(shellOptions->rest, options, error)) {
        std::fprintf(stderr, "coral-catch: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    // Checked after parsing is complete, since the two options may come in either order.
    if (options.session.scriptInWindow && !options.session.hasScript()) {
        std::fputs("coral-catch: --script-window goes with --script\n", stderr);
        return 2;
    }

    // A replay runs what its file says: its store mode, clock and start.
    std::optional<SessionRecording> recording;
    if (!options.replayPath.empty()) {
        if (!options.recordPath.empty() || options.session.hasScript() ||
            !shellOptions->screenshotPath.empty() || !options.gallery.directory.empty()) {
            std::fputs(
                "coral-catch: --replay runs alone (with --event-log, --state-dump, "
                "--data-dir, --resources, --screenshot-every)\n",
                stderr);
            return 2;
        }
        // Loaded before the data folder is prepared, so an unreadable recording does not leave a
        // temporary folder behind.
        recording = SessionRecording::load(options.replayPath, error);
        if (!recording) {
            std::fprintf(stderr, "coral-catch: %s\n", error.c_str());
            return 2;
        }
        // The recorded values replace any --sandbox-store or --fixed-time from the command line; a
        // different store or clock could lead the game down another path than the recorded one.
        options.sandboxStore = recording->sandboxStore;
        options.session.fixedTime = recording->clock;
        shellOptions->headless = true;
    } else if (options.replay.screenshotEvery > 0.0) {
        std::fputs("coral-catch: --screenshot-every goes with --replay\n", stderr);
        return 2;
    }

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAppName("coral-catch");
    std::optional<ReplayData> replayData;
    if (recording) {
        replayData = prepareReplayData(*recording, options.dataDir);
        if (!replayData) return 2;
        // Once the replay's folder is set here, the environment variable below is not consulted,
        // so a player's usual data folder is not touched.
        options.dataDir = replayData->dir;
    }
    if (options.dataDir.empty()) {
        if (const char* env = std::getenv("CORAL_CATCH_DATA_DIR"); env && *env) {
            options.dataDir = env;
        }
    }
    if (!options.dataDir.empty()) {
        files.setWritablePath(options.dataDir);
        // The settings store has its own path, so it is moved along with the writable folder. For
        // a replay it must name the very file prepareReplayData wrote, and for a recording it must
        // be set before the starting settings are read.
        engine::SettingsStore::getInstance().setFilePath(files.getWritablePath() +
                                                         "settings.plist");
    }
    const std::string resources = chooseResourceDir(options);
    // Only logged: the program goes on with the missing folder as its search path.
    if (!isDirectory(resources)) {
        engine::logError("resources: folder '%s' not found; pictures and sounds will be missing",
                         resources.c_str());
    }
    files.setSearchPaths({resources});

    // This comes before any window is made. A replay has already been set headless, so it does not
    // log this notice.
    if (!shellOptions->headless && !hasDisplay()) {
        engine::logInfo("no display (DISPLAY and WAYLAND_DISPLAY unset): running headless");
        shellOptions->headless = true;
    }

    options.replay.renderer = shellOptions->renderer;
    if (!options.gallery.directory.empty()) {
        if (options.gallery.sizes.empty()) options.gallery.sizes = defaultGallerySizes();
        options.gallery.renderer = shellOptions->renderer;
        // One host for every launch of the gallery, gone before the services.
        std::unique_ptr<DesktopHost> host;
        // The host is kept outside the callback because AdsAndroid gets a plain pointer to it. The
        // first launch creates it and later launches install the same one again.
        return runGallery(options.gallery, [&options, &host](AppDelegate& app) {
            installGame(app);
            if (!host) host = std::make_unique<DesktopHost>(options.sandboxStore);
            AdsAndroid::setHost(host.get());
        });
    }

    AppDelegate app;
    installGame(app);
    // Ads, purchases, mail and quitting as the desktop offers them.
    DesktopHost host(options.sandboxStore);
    // Only a pointer is handed over. The host is declared after the app, so it is destroyed before
    // it.
    AdsAndroid::setHost(&host);

    // A recorded session runs on a fixed clock, from now when none is given,
    // and a seed from it, so its replay draws the same numbers.
    SessionRecording header;
    // Null means the session is not recorded; the branches below choose their way by testing it.
    std::unique_ptr<SessionRecordingWriter> writer;
    if (!options.recordPath.empty()) {
        if (!shellOptions->screenshotPath.empty()) {
            std::fputs("coral-catch: --record does not combine with --screenshot\n", stderr);
            return 2;
        }
        // Stored in the session options as well as the header, so the recorder built below runs on
        // the same clock the replay will read from the file.
        if (!options.session.fixedTime) options.session.fixedTime = std::time(nullptr);
        header.clock = *options.session.fixedTime;
        // With --fixed-time 1000 the seed is 1000 too, so two recordings given the same time start
        // from the same random numbers.
        header.seed = static_cast<long>(header.clock);
        header.sandboxStore = options.sandboxStore;
        // Read before the game launches and can save anything, so it holds the state the session
        // started from. Without a settings file it stays empty and the replay writes none.
        header.settings = readWholeFile(engine::SettingsStore::getInstance().getFilePath());
        // The size asked for. A headless run records it as it is, while a window replaces it at
        // launch with the size it really got.
        header.width = shellOptions->width;
        header.height = shellOptions->height;
        writer = std::make_unique<SessionRecordingWriter>(options.recordPath);
        if (!writer->ok()) return 1;
        // The replay branch makes the same call with the recorded seed. Both come before the game
        // launches, so the sequence starts at the same point.
        srand48(header.seed);
    }

    // Fixed clock and event log now; the state dump when it ends.
    options.session.callerCountsFrames = recording || writer;
    SessionRecorder session(options.session);
    if (recording) {
        srand48(recording->seed);
        int code = runReplay(*recording, options.replay, app, session);
        // A failed state dump turns success into 1 but does not hide an earlier failure. The dump
        // is finished before the replay's folder is removed.
        if (!session.finishStateDump() && code == 0) code = 1;
        removeReplayData(*replayData);
        return code;
    }
    if (writer && (options.session.hasScript() || shellOptions->headless)) {
        // No launch hook fills in the header on this path, so it is written here, before the
        // script or headless run produces its first frame.
        writer->begin(header);
        // The run is an argument of finishRecording, so it is over before the recording is closed,
        // and its code is what gets passed on.
        return finishRecording(*writer, session.runScript(*shellOptions, app, writer.get()));
    }
    if (options.session.hasScript()) return session.runScript(*shellOptions, app);

    engine::WindowOptions window;
    window.title = "Coral Catch";
    window.iconPath = "Icon.png";
    window.screenshotPrefix = "coral-catch";
    window.onScreenshotSaved = showScreenshotNotice;

    // Reached only without a script, a recording or a replay, since each of those has returned
    // above.
    if (shellOptions->headless) return engine::runShell(*shellOptions, window, app);

    window.width = shellOptions->width;
    window.height = shellOptions->height;
    window.fullscreen = shellOptions->fullscreen;
    window.renderer = shellOptions->renderer;
    engine::WindowShell shell(window);
    // A recording with a screenshot was refused earlier, so the only case left for the code below
    // is a screenshot without a recording. A null writer makes runWindowSession skip all
    // recording.
    if (writer || shellOptions->screenshotPath.empty()) {
        return runWindowSession(shell, app, session, writer.get(), header);
    }

    // Windowed with a screenshot: run real frames until the shot is taken.
    GameInput input;
    SdlInput sdlInput;
    // Keyboard and gamepad events are wired as in runWindowSession. The returned flag tells the
    // shell whether the event has been used up.
    shell.setEventFilter([&](const void* event) {
        bool consumed = false;
        if (const std::optional<InputEvent> mapped = sdlInput.translate(event, consumed)) {
            input.handle(*mapped);
        }
        return consumed;
    });
    // Each wrapper keeps a reference to the one before it, so the order of declaration matters:
    // the inner hooks must exist first and be destroyed last.
    InputReleasingHooks released(app, input);
    WindowScreenshot hooks(released, shellOptions->screenshotPath, shellOptions->screenshotAfter);
    hooks.attach(&shell);
    const int code = shell.run(hooks);
    // The shell's own failure code comes first; a run that ended well still gives 1 when the
    // picture could not be saved.
    return code != 0 ? code : (hooks.failed() ? 1 : 0);
}
