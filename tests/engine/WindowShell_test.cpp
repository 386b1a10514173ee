/*
 * Drives a real SDL window with synthetic events and checks what reaches the engine. The fixture
 * readies an X display shared by the suite, opens a 480x320 shell and sets a 960x640 design area.
 * Tests push events into SDL's queue, call pumpEvents() to have the shell translate them, then
 * read what small recorder classes collected. Nothing arrives until the queue is pumped, so pushes
 * come first and expectations after. The command-line parsing test at the end needs no window and
 * uses no fixture.
 */
#include "engine/WindowShell.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "support/ScopedState.h"
#include "support/TestPaths.h"

// Handed to posix_spawnp so that Xvfb starts with this process's environment.
extern char** environ;

namespace {

using engine::Director;
using engine::Vec2;
using engine::WindowShell;

// Tries each colon-separated entry of PATH in turn and stops at the first executable match. An
// unset PATH counts as not found.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    // For "a:b" the entries begin at 0 and 2, then start becomes 4, past the size of 3, and the
    // loop ends. Start can equal the size after a trailing colon, which substr accepts.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

/// An X display for the window tests: the one in DISPLAY when SDL can use
/// it, else a private Xvfb started here and stopped after the suite.
class TestDisplay {
  public:
    /// Empty when a display is ready; else why the tests must be skipped.
    std::string prepare() {
        // SetUp calls this before each test, so once a display is ready later calls return at
        // once.
        if (_ready) return {};
        // Video that is already running cannot be switched to another driver here, so the tests
        // accept x11 and skip on anything else.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            const char* driver = SDL_GetCurrentVideoDriver();
            if (driver && std::string(driver) == "x11") return markReady();
            return std::string("video already runs on the '") + (driver ? driver : "?") +
                   "' driver in this process";
        }
        _savedDriver = std::getenv("SDL_VIDEODRIVER");
        // SDL reads this when video starts, so it has to be set before SDL_InitSubSystem.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const char* display = std::getenv("DISPLAY");
        // A DISPLAY that is unset, empty or refused by SDL falls through to the private server.
        if (display && *display && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return markReady();
        if (!onPath("Xvfb")) return "no reachable DISPLAY and Xvfb is not installed";
        std::string error = startXvfb();
        if (!error.empty()) return error;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return std::string("SDL cannot use the Xvfb display: ") + SDL_GetError();
        }
        return markReady();
    }

    void release() {
        // SDL lets go of its display connection before the server behind it is stopped.
        if (_ready) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _ready = false;
        // Also reached when Xvfb started but SDL could not use it. The check matters because
        // kill() with -1 would signal every process this user may signal.
        if (_xvfb > 0) {
            kill(_xvfb, SIGTERM);
            // waitpid returns 0 while the child still runs, so this gives it up to 50 times 40 ms,
            // about two seconds, to exit.
            for (int i = 0; i < 50 && waitpid(_xvfb, nullptr, WNOHANG) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
            // If the loop has already reaped the child, this returns -1 rather than 0, and no
            // SIGKILL goes to a process id that may have been reused.
            if (waitpid(_xvfb, nullptr, WNOHANG) == 0) {
                kill(_xvfb, SIGKILL);
                waitpid(_xvfb, nullptr, 0);
            }
            _xvfb = -1;
        }
        if (_savedDriver) {
            setenv("SDL_VIDEODRIVER", _savedDriver->c_str(), 1);
        }
    }

  private:
    std::string markReady() {
        _ready = true;
        return {};
    }

    // Starts Xvfb with the write end of a pipe as its -displayfd, lets it pick a free display and
    // reads the number back. Returns an empty string on success, else the reason to skip.
    std::string startXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return "cannot make a pipe for Xvfb";
        // The child inherits the descriptor under the same number, so the number can be passed as
        // text.
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                         "0",    "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay unchanged and alive until the
        // spawn returns.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&_xvfb, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's copy of the write end closed, a server that dies gives end of file at
        // once instead of leaving poll to time out.
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            // The pid is unspecified after a failed spawn; -1 keeps release() from signalling it.
            _xvfb = -1;
            return "cannot start Xvfb";
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        // Reads one byte at a time up to the newline, waiting at most ten seconds for each. The
        // text "99" becomes DISPLAY ":99" below. End of file or a timeout before any digit leaves
        // number empty.
        while (poll(&wait, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return "Xvfb did not report a display";
        // SDL finds the server through DISPLAY, so this must come before prepare() starts video
        // again.
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return {};
    }

    bool _ready = false;
    pid_t _xvfb = -1;
    std::optional<std::string> _savedDriver;
};

TestDisplay& testDisplay() {
    static TestDisplay display;
    return display;
}

// Holds plain values instead of the Touch pointer, so a later move cannot change an entry recorded
// earlier.
struct Seen {
    engine::TouchPhase phase;
    int id;
    Vec2 location;
};

class TouchRecorder : public engine::Ref, public engine::TargetedTouchDelegate {
  public:
    bool onTouchBegan(engine::Touch* t) override { return note(engine::TouchPhase::Began, t); }
    void onTouchMoved(engine::Touch* t) override { note(engine::TouchPhase::Moved, t); }
    void onTouchEnded(engine::Touch* t) override { note(engine::TouchPhase::Ended, t); }
    void onTouchCancelled(engine::Touch* t) override { note(engine::TouchPhase::Cancelled, t); }
    std::vector<Seen> seen;

  private:
    // Records the phase and returns true, which onTouchBegan passes on to claim the touch; the
    // other callbacks ignore the result.
    bool note(engine::TouchPhase phase, engine::Touch* t) {
        seen.push_back({phase, t->getId(), t->getLocation()});
        return true;
    }
};

// Adds one letter for each call, so a single string comparison checks both the order and the
// number of calls.
class KeyRecorder : public engine::Ref, public engine::KeypadDelegate {
  public:
    void keyBackClicked() override { keys += "B"; }
    void keyMenuClicked() override { keys += "M"; }
    std::string keys;
};

class HookRecorder : public engine::AppHooks {
  public:
    void onLaunch() override { calls += "L"; }
    void onEnterBackground() override { calls += "b"; }
    void onEnterForeground() override { calls += "f"; }
    std::string calls;
};

class WindowShellTest : public ::testing::Test {
  protected:
    // The display outlives single tests and is given up once, after the last one.
    static void TearDownTestSuite() { testDisplay().release(); }

    void SetUp() override {
        const std::string skip = testDisplay().prepare();
        // Skipping returns from here with shell still null, which is why TearDown checks it first.
        if (!skip.empty()) GTEST_SKIP() << skip;
        Director::getInstance().resetForTesting();
        engine::WindowOptions options;
        options.title = "window test";
        options.width = 480;
        options.height = 320;
        shell = std::make_unique<WindowShell>(options);
        ASSERT_TRUE(shell->open());
        // The design area is twice the window: one window pixel is two
        // design units.
        Director::getInstance().setDesignResolutionSize(960, 640,
                                                        engine::ResolutionPolicy::NoBorder);
        shell->pumpEvents();  // what the window system sent on mapping
    }

    void TearDown() override {
        if (!shell) return;
        Director& director = Director::getInstance();
        // The recorders are locals of the test body and are gone by now, so the dispatchers must
        // forget them before anything is dispatched again.
        director.getTouchDispatcher()->removeAllDelegates();
        director.getKeypadDispatcher()->removeAllDelegates();
        // The director uses the shell's renderer, so the shell goes first, then the director's
        // state is reset, and the pool is drained last.
        shell.reset();
        director.resetForTesting();
        engine::AutoreleasePool::getInstance().drain();
    }

    // SDL_PushEvent returns 1 when queued, 0 when filtered out and a negative value on error. A
    // failed ASSERT here leaves only this helper, not the calling test.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union: motion and button events lay out their fields differently, so only
        // the member that matches the type is filled in.
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = shell->getWindowId();
            event.motion.x = x;
            event.motion.y = y;
            // Marks the left button as held, which makes the motion a drag.
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.windowID = shell->getWindowId();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
        }
        push(event);
    }

    void pushWindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = shell->getWindowId();
        event.window.event = what;
        push(event);
    }

    // Sends a press without a release. The zeroed event leaves the repeat count at 0, so it reads
    // as a fresh key press.
    void pushKey(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = shell->getWindowId();
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        push(event);
    }

    std::unique_ptr<WindowShell> shell;
};

TEST_F(WindowShellTest, WindowSizeIsTheFrameSize) {
    const engine::Size drawable = shell->getDrawableSize();
    EXPECT_GT(drawable.width, 0);
    EXPECT_EQ(Director::getInstance().getFrameSize(), drawable);
    EXPECT_EQ(Director::getInstance().getRenderer(), shell->getRenderer());
}

TEST_F(WindowShellTest, ClickArrivesAtDesignCoordinates) {
    // The coordinates below hold only at this size, so another drawable size stops the test here.
    ASSERT_EQ(shell->getDrawableSize(), engine::Size(480, 320));
    TouchRecorder recorder;
    Director::getInstance().getTouchDispatcher()->addTargetedDelegate(&recorder, 0, true);

    pushMouse(SDL_MOUSEBUTTONDOWN, 120, 80);
    // From the top, y 100 is 220 with y up; doubled, the point is (400, 440) in the design area.
    pushMouse(SDL_MOUSEMOTION, 200, 100);
    pushMouse(SDL_MOUSEBUTTONUP, 200, 100);
    shell->pumpEvents();

    // Window (120, 80) from the top is (120, 240) with y up: design (240, 480).
    ASSERT_EQ(recorder.seen.size(), 3u);
    const struct {
        engine::TouchPhase phase;
        Vec2 design;
    } expected[] = {{engine::TouchPhase::Began, Vec2(240, 480)},
                    {engine::TouchPhase::Moved, Vec2(400, 440)},
                    {engine::TouchPhase::Ended, Vec2(400, 440)}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.seen[i].phase, expected[i].phase);
        // The mouse is touch 0; the next test shows fingers numbered from 1.
        EXPECT_EQ(recorder.seen[i].id, 0);
        EXPECT_NEAR(recorder.seen[i].location.x, expected[i].design.x, 1e-3);
        EXPECT_NEAR(recorder.seen[i].location.y, expected[i].design.y, 1e-3);
    }
}

TEST_F(WindowShellTest, FingersAreFurtherTouchesWithIdsOfTheirOwn) {
    TouchRecorder recorder;
    Director::getInstance().getTouchDispatcher()->addTargetedDelegate(&recorder, 0, true);
    const auto pushFinger = [&](Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;  // 0..1 across the window, y from the top
        event.tfinger.y = y;
        event.tfinger.windowID = shell->getWindowId();
        push(event);
    };
    // A quarter across and down is pixel (120, 80), or (120, 240) with y up, which gives (240,
    // 480) in the design area.
    pushFinger(SDL_FINGERDOWN, 70, 0.25f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 90, 0.75f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 70, 0.5f, 0.25f);
    pushFinger(SDL_FINGERUP, 70, 0.5f, 0.25f);
    // Finger 70 had id 1 and has gone up, so finger 110 gets 1 while finger 90 keeps 2.
    pushFinger(SDL_FINGERDOWN, 110, 0.125f, 0.75f);  // takes the freed id
    pushFinger(SDL_FINGERUP, 90, 0.75f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 70, 0.9f, 0.9f);  // already up: ignored
    shell->pumpEvents();

    // The window is 480x320 pixels, the design area twice that.
    const Seen expected[] = {
        {engine::TouchPhase::Began, 1, Vec2(240, 480)},
        {engine::TouchPhase::Began, 2, Vec2(720, 320)},
        {engine::TouchPhase::Moved, 1, Vec2(480, 480)},
        {engine::TouchPhase::Ended, 1, Vec2(480, 480)},
        {engine::TouchPhase::Began, 1, Vec2(120, 160)},
        {engine::TouchPhase::Ended, 2, Vec2(720, 320)},
    };
    // Seven events were pushed and six are expected, so the count also proves that the late motion
    // was dropped.
    ASSERT_EQ(recorder.seen.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.seen[i].phase, expected[i].phase);
        EXPECT_EQ(recorder.seen[i].id, expected[i].id);
        EXPECT_NEAR(recorder.seen[i].location.x, expected[i].location.x, 1e-3);
        EXPECT_NEAR(recorder.seen[i].location.y, expected[i].location.y, 1e-3);
    }
}

TEST_F(WindowShellTest, ResizeAndF11FeedTheFrameSize) {
    SDL_Window* window = SDL_GetWindowFromID(shell->getWindowId());
    ASSERT_NE(window, nullptr);
    // The X server answers a resize with an event of its own; wait for it.
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        // Gives up after 100 rounds of 10 ms, about a second, without failing; the expectations
        // after each call decide the result.
        for (int i = 0; i < 100 && !done(); ++i) {
            shell->pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        shell->pumpEvents();
    };
    SDL_SetWindowSize(window, 400, 300);
    pumpUntil([&] { return shell->getDrawableSize() == engine::Size(400, 300); });
    EXPECT_EQ(Director::getInstance().getFrameSize(), engine::Size(400, 300));
    // 960x640 fills 400x300 at 0.46875 and crops 25 pixels left and right.
    EXPECT_FLOAT_EQ(Director::getInstance().getScaleX(), 300.0f / 640.0f);

    pushKey(SDLK_F11);
    shell->pumpEvents();
    EXPECT_TRUE(shell->isFullscreen());
    // The mode flag flips with the key press, but the new size comes from the X server later and
    // has to be waited for.
    pumpUntil([&] { return shell->getDrawableSize() != engine::Size(400, 300); });
    EXPECT_EQ(Director::getInstance().getFrameSize(), shell->getDrawableSize());
    EXPECT_NE(shell->getDrawableSize(), engine::Size(400, 300));

    pushKey(SDLK_F11);
    shell->pumpEvents();
    EXPECT_FALSE(shell->isFullscreen());
    // Without a window manager the X server may keep the full-screen size.
    pumpUntil([&] { return shell->getDrawableSize() == engine::Size(400, 300); });
    // Compares with the actual drawable size, so the test holds whether or not the old size came
    // back.
    EXPECT_EQ(Director::getInstance().getFrameSize(), shell->getDrawableSize());
}

TEST_F(WindowShellTest, KeysMapToBackAndMenu) {
    KeyRecorder keys;
    Director::getInstance().getKeypadDispatcher()->addDelegate(&keys);
    for (SDL_Keycode key :
         {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_F1, SDLK_MENU, SDLK_APPLICATION, SDLK_a}) {
        pushKey(key);
    }
    shell->pumpEvents();
    // Escape and Backspace give B, the next three keys give M, and the letter a gives nothing: six
    // presses, five letters.
    EXPECT_EQ(keys.keys, "BBMMM");
}

TEST_F(WindowShellTest, FocusAndMinimiseReportBackgroundAndForegroundOnce) {
    HookRecorder hooks;
    shell->setHooks(&hooks);
    TouchRecorder touches;
    Director::getInstance().getTouchDispatcher()->addTargetedDelegate(&touches, 0, true);

    // Puts a touch down first, so that going to the background has something to cancel.
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // still minimised
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(shell->pumpEvents());
    // Losing focus and then minimising give one b. Focus regained while minimised gives nothing,
    // and the restore with the last focus event gives one f.
    EXPECT_EQ(hooks.calls, "bf");
    ASSERT_EQ(touches.seen.size(), 2u);
    EXPECT_EQ(touches.seen[1].phase, engine::TouchPhase::Cancelled) << "a touch down is cancelled";

    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(shell->pumpEvents());
    // Closing from the foreground reports the background once more, and pumpEvents() returns false
    // to end the loop.
    EXPECT_EQ(hooks.calls, "bfb");
    EXPECT_TRUE(shell->isQuitRequested());
}

TEST_F(WindowShellTest, F12SavesAScreenshotInThePicturesFolder) {
    const std::string dir = coral::test::makeScratchDir("window-pictures");
    // Points the pictures folder at a scratch directory for this test, so the file count below
    // sees only what F12 wrote.
    const coral::test::ScopedEnv pictures("XDG_PICTURES_DIR", dir.c_str());
    EXPECT_EQ(WindowShell::screenshotDirectory(), dir);
    Director::getInstance().runWithScene(engine::Scene::create());
    // Draws one frame, so that there is a picture to save when the key arrives.
    shell->runFrame(0.0f);
    std::vector<std::string> told;
    shell->setOnScreenshotSaved([&told](const std::string& path) { told.push_back(path); });
    pushKey(SDLK_F12);
    shell->pumpEvents();

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    // rfind with position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(files[0].filename().string().rfind("screenshot-", 0), 0u);
    EXPECT_GT(std::filesystem::file_size(files[0]), 0u);
    // The program is told where it went, to say so on screen.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(std::filesystem::path(told[0]), files[0]);
}

class QuitAfterFrames : public engine::AppHooks {
  public:
    explicit QuitAfterFrames(int frames) : _frames(frames) {}
    void onLaunch() override {
        calls += "L";
        engine::Scene* scene = engine::Scene::create();
        Director::getInstance().runWithScene(scene);
        // Counted by a per-frame timer, ended by a close request like the
        // window manager's.
        Director::getInstance().getScheduler()->schedule(
            [this](float dt) {
                dts.push_back(dt);
                // Tested for equality, so the quit event is pushed once even if the timer fires
                // again before the loop sees it.
                if (static_cast<int>(dts.size()) == _frames) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                }
            },
            this, "count", 0.0f, false);
    }
    void onEnterBackground() override { calls += "b"; }
    void onEnterForeground() override { calls += "f"; }

    std::string calls;
    std::vector<float> dts;

  private:
    int _frames;
};

TEST_F(WindowShellTest, RunLoopsUntilClosedWithClampedRealTime) {
    QuitAfterFrames hooks(5);
    EXPECT_EQ(shell->run(hooks), 0);
    // The timer's lambda holds a pointer to hooks, so it must be removed before hooks goes out of
    // scope.
    Director::getInstance().getScheduler()->unscheduleAllForTarget(&hooks);
    // One launch, then one background report on closing, with no foreground report in between.
    EXPECT_EQ(hooks.calls, "Lb");
    // At least five, because a further frame may run before the quit event is taken from the
    // queue.
    ASSERT_GE(hooks.dts.size(), 5u);
    for (float dt : hooks.dts) {
        EXPECT_GE(dt, 0.0f);
        EXPECT_LE(dt, WindowShell::kMaxFrameTime);
    }
}

TEST(ShellOptionsTest, ParsesTheDesktopCommandLine) {
    std::string error;
    // Covers both spellings, a value as the next argument and a value after an equals sign.
    const auto parsed = engine::parseShellOptions(
        {"--size", "1280x720", "--fullscreen", "--headless", "--screenshot=/tmp/a.png", "--after",
         "2.5", "--renderer", "gles2", "--data-dir", "/x"},
        error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->renderer, engine::RendererKind::GLES2);
    EXPECT_EQ(parsed->width, 1280);
    EXPECT_EQ(parsed->height, 720);
    EXPECT_TRUE(parsed->fullscreen);
    EXPECT_TRUE(parsed->headless);
    EXPECT_EQ(parsed->screenshotPath, "/tmp/a.png");
    EXPECT_FLOAT_EQ(parsed->screenshotAfter, 2.5f);
    // Arguments the parser does not know are handed back in their order and cause no error.
    EXPECT_EQ(parsed->rest, (std::vector<std::string>{"--data-dir", "/x"}));

    // Covers missing, incomplete, zero, negative and oversized values. "nan" compares false with
    // any bound, so a plain range check can miss it; "1e39" is beyond the range of a float;
    // "GLES2" fails where "gles2" is accepted.
    const std::vector<std::vector<std::string>> bad = {
        {"--size"},          {"--size", "1280"},    {"--size", "0x720"},
        {"--size", "-5x7"},  {"--size", "99999x5"}, {"--after", "soon"},
        {"--after", "-1"},   {"--after", "nan"},    {"--after", "86401"},
        {"--after", "1e39"}, {"--screenshot"},      {"--screenshot="},
        {"--renderer"},      {"--renderer", "gl"},  {"--renderer=GLES2"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.back());
        // Cleared for each case, so a message left by the previous one cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(engine::parseShellOptions(args, error));
        EXPECT_FALSE(error.empty());
    }

    // The SDL renderer unless asked otherwise.
    const auto plain = engine::parseShellOptions({"--renderer=software"}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->renderer, engine::RendererKind::Software);
    EXPECT_EQ(engine::parseShellOptions({}, error)->renderer, engine::RendererKind::Software);
}

}  // namespace
