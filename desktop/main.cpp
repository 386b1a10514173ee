// coral-catch: the desktop program. Opens a window (or runs headless), hands
// the launch, background and foreground moments to the game's AppDelegate
// and runs the frame loop.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "Gallery.h"
#include "GameControls.h"
#include "GameServices.h"
#include "SdlInput.h"
#include "SessionRecorder.h"
#include "app/AdsAndroid.h"
#include "engine/Director.h"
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

constexpr const char* kUsage =
    "Usage: coral-catch [options]\n"
    "  --headless             run without a window (automatic when there is no display)\n"
    "  --size WxH             window or off-screen frame size in pixels (default 960x640)\n"
    "  --fullscreen           start in fullscreen\n"
    "  --screenshot PATH      save a frame as PNG to PATH, then exit\n"
    "  --after SECONDS        game time to run before the screenshot (default 0)\n"
    "  --data-dir DIR         where settings and player data live\n"
    "                         (also CORAL_CATCH_DATA_DIR; default: the XDG data folder)\n"
    "  --resources DIR        where pictures, sounds and data files are read from\n"
    "  --sandbox-store        purchases succeed at once without a store (desktop testing)\n"
    "  --script FILE          run a session script headless, then exit (0: every expectation held)\n"
    "  --fixed-time EPOCH     the clock starts at EPOCH (seconds since 1970) and runs with game time\n"
    "  --event-log FILE       write every bus event with its payload to FILE, one line each\n"
    "  --state-dump FILE      at exit write the saved settings, sorted, and their hash to FILE\n"
    "  --gallery DIR          drive every screen and popup headless, write one PNG per state\n"
    "                         and size and DIR/index.html; print layout check violations\n"
    "  --sizes WxH[,WxH...]   the gallery's window sizes\n"
    "                         (default 960x640,1280x720,800x480,1920x1080,2400x1080)\n"
    "  --layout-check         with --gallery: exit 1 when the layout check finds a violation\n"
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
    std::string dataDir;
    std::string resourceDir;
    // Read by the desktop host services: purchases complete locally.
    bool sandboxStore = false;
    bool help = false;
    SessionOptions session;
    GalleryOptions gallery;
};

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

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& options,
                         std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        } else if (name == "--event-log") {
            if (!takeValue(args, i, arg, options.session.eventLogPath, error)) return false;
        } else if (name == "--state-dump") {
            if (!takeValue(args, i, arg, options.session.stateDumpPath, error)) return false;
        } else if (name == "--gallery") {
            if (!takeValue(args, i, arg, options.gallery.directory, error)) return false;
        } else if (name == "--sizes") {
            std::string sizes;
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

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string chooseResourceDir(const DesktopOptions& options) {
    if (!options.resourceDir.empty()) return options.resourceDir;
    if (isDirectory(CORAL_RESOURCE_DIR)) return CORAL_RESOURCE_DIR;
    return executableDir() + "/Resources";
}

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Saves one frame after a stretch of game time and ends a windowed run.
class WindowScreenshot : public engine::AppHooks {
  public:
    WindowScreenshot(engine::AppHooks& game, std::string path, float after)
        : _game(game), _path(std::move(path)), _after(after) {}

    void attach(engine::WindowShell* shell) { _shell = shell; }
    bool failed() const { return _failed; }

    void onLaunch() override {
        _game.onLaunch();
        engine::Director::getInstance().getScheduler()->schedule(
            [this](float) {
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

// Going to the background lets go of every held key and button: their
// releases may never reach a window that lost focus.
class InputReleasingHooks : public engine::AppHooks {
  public:
    InputReleasingHooks(engine::AppHooks& game, GameInput& input) : _game(game), _input(input) {}
    void onLaunch() override { _game.onLaunch(); }
    void onEnterBackground() override {
        _input.releaseAll();
        _game.onEnterBackground();
    }
    void onEnterForeground() override { _game.onEnterForeground(); }

  private:
    engine::AppHooks& _game;
    GameInput& _input;
};

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f, a quota) must fail a save like a full
    // disk does, not end the game: the old file then stays.
    std::signal(SIGXFSZ, SIG_IGN);
    engine::MainThreadQueue::getInstance().bindToCurrentThread();

    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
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

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAppName("coral-catch");
    if (options.dataDir.empty()) {
        if (const char* env = std::getenv("CORAL_CATCH_DATA_DIR"); env && *env) {
            options.dataDir = env;
        }
    }
    if (!options.dataDir.empty()) {
        files.setWritablePath(options.dataDir);
        engine::SettingsStore::getInstance().setFilePath(files.getWritablePath() +
                                                         "settings.plist");
    }
    const std::string resources = chooseResourceDir(options);
    if (!isDirectory(resources)) {
        engine::logError("resources: folder '%s' not found; pictures and sounds will be missing",
                         resources.c_str());
    }
    files.setSearchPaths({resources});

    if (!shellOptions->headless && !hasDisplay()) {
        engine::logInfo("no display (DISPLAY and WAYLAND_DISPLAY unset): running headless");
        shellOptions->headless = true;
    }

    if (!options.gallery.directory.empty()) {
        if (options.gallery.sizes.empty()) options.gallery.sizes = defaultGallerySizes();
        return runGallery(options.gallery, [&options](AppDelegate& app) {
            installGame(app);
            static DesktopHost host(options.sandboxStore);
            AdsAndroid::setHost(&host);
        });
    }

    AppDelegate app;
    installGame(app);
    // Ads, purchases, mail and quitting as the desktop offers them.
    DesktopHost host(options.sandboxStore);
    AdsAndroid::setHost(&host);

    // Fixed clock and event log now; the state dump when it ends.
    SessionRecorder session(options.session);
    if (options.session.hasScript()) return session.runScript(*shellOptions, app);

    engine::WindowOptions window;
    window.title = "Coral Catch";
    window.iconPath = "Icon.png";
    window.screenshotPrefix = "coral-catch";

    if (shellOptions->headless) return engine::runShell(*shellOptions, window, app);

    window.width = shellOptions->width;
    window.height = shellOptions->height;
    window.fullscreen = shellOptions->fullscreen;
    engine::WindowShell shell(window);
    // Keys and gamepads go through the control mapping; the mouse, fingers
    // and the window's own keys (F11, F12) stay with the shell.
    GameInput input;
    SdlInput sdlInput;
    shell.setEventFilter([&](const void* event) {
        bool consumed = false;
        if (const std::optional<InputEvent> mapped = sdlInput.translate(event, consumed)) {
            input.handle(*mapped);
        }
        return consumed;
    });
    InputReleasingHooks released(app, input);
    if (shellOptions->screenshotPath.empty()) return shell.run(released);

    // Windowed with a screenshot: run real frames until the shot is taken.
    WindowScreenshot hooks(released, shellOptions->screenshotPath, shellOptions->screenshotAfter);
    hooks.attach(&shell);
    const int code = shell.run(hooks);
    return code != 0 ? code : (hooks.failed() ? 1 : 0);
}
