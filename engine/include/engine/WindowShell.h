#pragma once
// The desktop shell: a real, resizable window drawn through the SDL
// renderer or, when asked, the OpenGL ES 2 renderer in an SDL OpenGL ES 2
// context, with real time.
//
// - The window's drawable size in pixels is the director's frame size, kept
//   up to date on resize, so the design-resolution rule applies to it.
// - The left mouse button is touch 0 (began, moved while held, ended);
//   touch-screen fingers are further touches with ids of their own. Points
//   go to the touch dispatcher in window pixels with y up.
// - Escape and Backspace are the back key; F1 and the Menu key the menu
//   key. F11 toggles fullscreen; F12 saves a screenshot (see
//   screenshotDirectory).
// - Losing focus or being minimised is "going to the background" and
//   getting focus back or being restored is "coming back": each reported
//   once per change, cancelling the touches that were down. Closing the
//   window reports the background, then ends run().
// - Frames are paced by vsync at the display's rate (by sleeping where vsync
//   is not available); dt comes from the performance counter, clamped to
//   kMaxFrameTime so a stall does not make the game jump.
// - While the window is open, showMessageBox (MessageBox.h) also shows its
//   notices as dialogs over it.
//
// Main thread only. One shell at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AppHooks.h"
#include "engine/MessageBox.h"
#include "engine/OffscreenRenderer.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {

class GLES2Renderer;
class Renderer;

struct WindowOptions {
    std::string title = "Game";
    /// A PNG (resource name or path) for the window icon; "" for none.
    std::string iconPath;
    /// Window size in screen points.
    int width = 960;
    int height = 640;
    bool fullscreen = false;
    bool vsync = true;
    RendererKind renderer = RendererKind::Software;
    /// Screenshots are named "<prefix>-YYYYMMDD-HHMMSS.png".
    std::string screenshotPrefix = "screenshot";
    /// Told where an F12 screenshot went ("" when it could not be saved),
    /// so the program can say so on screen.
    std::function<void(const std::string& path)> onScreenshotSaved;
};

class WindowShell {
  public:
    static constexpr float kMaxFrameTime = 0.1f;

    explicit WindowShell(WindowOptions options = {});
    /// Closes the window (and the video subsystem it started).
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    /// Opens the window and its renderer and hands both to the director.
    /// False (logged) when there is no display or the window cannot be made.
    bool open();
    bool isOpen() const { return _window != nullptr; }

    /// Opens the window if needed, calls hooks.onLaunch(), then runs frames
    /// until the window is closed or quit() is called. Returns the exit
    /// code: 0 after a normal end, 1 when the window could not be opened.
    int run(AppHooks& hooks);
    /// Ends run() after the current frame.
    void quit() { _quitRequested = true; }
    bool isQuitRequested() const { return _quitRequested; }

    // Pieces of the loop, public for tests and tools ------------------------
    /// Keeps the hooks for background/foreground reports (not owned).
    void setHooks(AppHooks* hooks) { _hooks = hooks; }
    /// Handles every queued window event. False once quitting.
    bool pumpEvents();
    /// One director frame of dt seconds.
    void runFrame(float dt);

    // Hooks for a host's own input handling and for recording -------------
    /// Sees every SDL event (an SDL_Event*) before the shell; returning true
    /// keeps the shell from handling it.
    using EventFilter = std::function<bool(const void* sdlEvent)>;
    void setEventFilter(EventFilter filter) { _eventFilter = std::move(filter); }
    /// Hears every touch the shell hands the dispatcher (window pixels).
    using TouchObserver = std::function<void(TouchPhase phase, int id, const Vec2& point)>;
    void setTouchObserver(TouchObserver observer) { _touchObserver = std::move(observer); }
    /// Called by run() with each frame's dt, just before and just after it.
    using FrameObserver = std::function<void(float dt)>;
    void setFrameObservers(FrameObserver before, FrameObserver after) {
        _beforeFrame = std::move(before);
        _afterFrame = std::move(after);
    }

    bool isFullscreen() const { return _fullscreen; }
    void setFullscreen(bool fullscreen);
    void toggleFullscreen() { setFullscreen(!_fullscreen); }
    bool isInBackground() const { return _inBackground; }

    /// Replaces WindowOptions::onScreenshotSaved.
    void setOnScreenshotSaved(std::function<void(const std::string& path)> listener) {
        _options.onScreenshotSaved = std::move(listener);
    }
    /// Saves the current frame in screenshotDirectory(); returns the file's
    /// path, or "" (logged) on failure.
    std::string saveScreenshot();
    /// $XDG_PICTURES_DIR, else the pictures folder named in
    /// ~/.config/user-dirs.dirs, else ~/Pictures when it exists, else the
    /// data folder.
    static std::string screenshotDirectory();

    Renderer* getRenderer() const { return _renderer.get(); }
    /// The window's drawable size in pixels (the frame size).
    Size getDrawableSize() const;
    /// SDL's id for the window (for tests that post events to it).
    uint32_t getWindowId() const;

    /// A wheel turn is a drag (touch kScrollTouchId) from the pointer by this
    /// many window pixels a notch: down and left for a turn towards the user
    /// (a list shows what lies below, a pager its next page). The drag stays
    /// held while the wheel turns and lets go after kScrollQuietMs without a
    /// turn, so several notches add up as one long drag.
    static constexpr float kScrollStep = 60.0f;
    static constexpr uint32_t kScrollQuietMs = 150;
    /// Lets go of a wheel's drag whose wheel has been still long enough
    /// (pumpEvents does this each frame).
    void endQuietScroll(uint32_t nowMs);

  private:
    bool createGLES2Renderer();
    void handleEvent(const void* sdlEvent);
    void updateFrameSize();
    void enterBackground();
    void enterForeground();
    Vec2 toWindowPixels(float x, float y) const;
    int touchIdForFinger(int64_t finger, bool allocate);
    void deliverTouch(TouchPhase phase, int id, const Vec2& point);
    void scrollBy(const Vec2& pointer, float notchesDown, float notchesRight, uint32_t nowMs);

    WindowOptions _options;
    void* _window = nullptr;     // SDL_Window
    void* _glContext = nullptr;  // SDL_GLContext, with RendererKind::GLES2
    std::unique_ptr<Renderer> _renderer;
    GLES2Renderer* _gles = nullptr;  // _renderer, when it is the OpenGL ES one
    AppHooks* _hooks = nullptr;
    bool _startedVideo = false;
    bool _fullscreen = false;
    bool _quitRequested = false;
    bool _inBackground = false;
    bool _minimised = false;
    bool _mouseDown = false;
    std::vector<std::pair<int64_t, int>> _fingers;  // SDL finger id -> touch id
    bool _scrolling = false;                        // a wheel's drag is held
    Vec2 _scrollPoint;                              // where that drag is now (window pixels, y up)
    uint32_t _lastScrollMs = 0;
    MessageBoxPresenter _previousPresenter;  // restored when the window closes
    bool _presentsMessages = false;
    EventFilter _eventFilter;
    TouchObserver _touchObserver;
    FrameObserver _beforeFrame;
    FrameObserver _afterFrame;
};

/// The longest --after accepted, in seconds.
inline constexpr float kMaxScreenshotAfter = 86400.0f;

/// The desktop program's command line: --size WxH, --fullscreen,
/// --headless, --renderer software|gles2, --screenshot PATH, --after
/// SECONDS. Anything else is left in `rest` for the program.
struct ShellOptions {
    int width = 960;
    int height = 640;
    bool fullscreen = false;
    bool headless = false;
    RendererKind renderer = RendererKind::Software;
    std::string screenshotPath;
    float screenshotAfter = 0.0f;
    std::vector<std::string> rest;
};

/// Parses the arguments after the program name; nullopt with `error` set
/// for a malformed value (a size that is not WxH with both in 1..16384, a
/// time that is not a number of seconds from 0 to kMaxScreenshotAfter, a
/// missing value).
std::optional<ShellOptions> parseShellOptions(const std::vector<std::string>& args,
                                              std::string& error);

/// Runs the program as the options say. Headless: no window, an off-screen
/// frame of the given size drawn by the chosen renderer, fixed 1/60 s steps
/// for `screenshotAfter` seconds, then the screenshot (when a path is given)
/// and the end; the exit code is 1 when the screenshot could not be saved or
/// no renderer of that kind could be made. Otherwise a WindowShell with the
/// size, fullscreen and renderer choice applied to `window`.
int runShell(const ShellOptions& options, WindowOptions window, AppHooks& hooks);

}  // namespace engine
