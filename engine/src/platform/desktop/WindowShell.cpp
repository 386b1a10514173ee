/*
 * Runs a game in an SDL window, or without one when the options say so. WindowShell::run opens the
 * window, launches the hooks and loops: pumpEvents turns SDL events into touches, keys and
 * background or foreground notices, then runFrame advances the Director and shows the frame.
 * Mouse, fingers and wheel all end in deliverTouch, in pixels counted from the bottom left. open()
 * makes the window, renderer and any OpenGL ES context; the destructor takes them down in the
 * order they depend on each other. The command line is parsed first, and runShell picks the shell
 * from the result.
 */
#include "engine/WindowShell.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLES2Renderer.h"
#include "engine/HeadlessShell.h"
#include "engine/Image.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/MessageBox.h"
#include "engine/Renderer.h"
#include "engine/SDLRenderer.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

SDL_Window* sdlWindow(void* window) {
    return static_cast<SDL_Window*>(window);
}

// The error_code overload makes a missing or unreadable path count as false instead of throwing.
bool isDirectory(const std::string& path) {
    std::error_code ignored;
    return !path.empty() && fs::is_directory(path, ignored);
}

/// The pictures folder from ~/.config/user-dirs.dirs, "" when not named.
std::string picturesFromUserDirs(const std::string& home) {
    // An empty XDG_CONFIG_HOME counts as unset. With no home folder either, there is no file to
    // look in.
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        config = xdg;
    } else if (!home.empty()) {
        config = home + "/.config";
    } else {
        return {};
    }
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    // The first line that starts with the key decides. A file that cannot be opened yields no
    // lines, so the result is "".
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        // With a home of /home/user, the value "$HOME/Images" first loses its quotes and then
        // becomes /home/user/Images.
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        return value;
    }
    return {};
}

// Blocks until the user closes the dialog. When it cannot be shown a warning is enough, as
// showMessageBox has already logged the text.
void showDialog(SDL_Window* window, const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window) != 0) {
        logWarning("window: cannot show the notice \"%s\" (%s)", title.c_str(), SDL_GetError());
    }
}

// The result is above zero in every case, so run() can divide by it; 60 stands in when SDL does
// not know the rate.
int displayRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

// Accepts the text only if all of it is one finite number that fits a float: "2.5" passes, while
// "2.5s", "nan" and "" fail and leave `out` alone.
bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it, so an older error would look like a
    // failure here.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// Reads "1280x720" as 1280 and 720. The outputs may already be changed when it returns false, so a
// caller must drop them then.
bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto number = [](const std::string& part, int& out) {
        // Five digits at most keep std::stoi from overflowing; the range check below then refuses
        // values such as 99999.
        if (part.empty() || part.size() > 5) return false;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
        }
        out = std::stoi(part);
        return out >= 1 && out <= 16384;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

}  // namespace

// Nothing of SDL is touched until open(), so a shell can be built where there is no display.
WindowShell::WindowShell(WindowOptions options) : _options(std::move(options)) {
    _fullscreen = _options.fullscreen;
}

// Also correct after a failed or skipped open(): each step checks that its part exists.
WindowShell::~WindowShell() {
    Director& director = Director::getInstance();
    // The Director holds a plain pointer, so it must let go before the renderer is deleted.
    if (_renderer && director.getRenderer() == _renderer.get()) director.setRenderer(nullptr);
    // The OpenGL ES renderer deletes its objects while its context is current.
    if (_glContext) SDL_GL_MakeCurrent(sdlWindow(_window), _glContext);
    _renderer.reset();
    // Pointed into _renderer, which has just been deleted.
    _gles = nullptr;
    if (_glContext) SDL_GL_DeleteContext(_glContext);
    _glContext = nullptr;
    // The presenter installed by open() uses the window, so it has to be gone before the window
    // is. A flag decides, because the previous presenter may itself be empty.
    if (_presentsMessages) setMessageBoxPresenter(std::move(_previousPresenter));
    if (_window) SDL_DestroyWindow(sdlWindow(_window));
    _window = nullptr;
    // Video that was already running when open() was called belongs to someone else and stays up.
    if (_startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Does nothing more when the window is already open. On failure the reason is logged and _window
// is null again, so a later call can start over.
bool WindowShell::open() {
    // The thread that opens the window runs its frames.
    MainThreadQueue::getInstance().bindToCurrentThread();
    if (_window) return true;
    // A finger must not also arrive as a mouse click (or the reverse): each
    // would become a second touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            logError("window: no display to open a window on (%s)", SDL_GetError());
            return false;
        }
        // Set only after success, so the destructor quits exactly what was started here.
        _startedVideo = true;
    }
    // With ALLOW_HIGHDPI the window can have more pixels than points, which is why mouse positions
    // go through toWindowPixels.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const bool gles = _options.renderer == RendererKind::GLES2;
    if (gles) {
        // The context the Android host gives: OpenGL ES 2, RGB8 (no alpha in
        // the window, which a compositor would show through).
        SDL_GL_ResetAttributes();
        // SDL applies these attributes to windows and contexts created afterwards, so they must
        // precede SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        flags |= SDL_WINDOW_OPENGL;
    }
    // Sizes below 1 are raised to 1 rather than passed on to SDL.
    SDL_Window* window =
        SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, _options.width), std::max(1, _options.height), flags);
    if (!window) {
        logError("window: cannot create the window (%s)", SDL_GetError());
        return false;
    }
    // Stored before the renderer is made, because createGLES2Renderer and getDrawableSize read it.
    // The failure paths below set it back to null.
    _window = window;

    // An icon that fails to load costs a warning, not the window. `why` starts as "not found", can
    // be replaced by loadImage, and takes SDL's error if the picture decoded but no surface could
    // be made.
    if (!_options.iconPath.empty()) {
        std::string path = FileUtils::getInstance().fullPathForFilename(_options.iconPath);
        std::string why = "not found";
        std::optional<ImageData> icon;
        if (!path.empty()) icon = loadImage(path, &why);
        // SDL only reads the pixels; the surface wraps the decoded buffer.
        SDL_Surface* surface =
            icon ? SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height,
                                                      32, icon->width * 4, SDL_PIXELFORMAT_RGBA32)
                 : nullptr;
        if (surface) {
            SDL_SetWindowIcon(window, surface);
            // Frees just the surface; the pixels belong to `icon`, which lives to the end of this
            // block.
            SDL_FreeSurface(surface);
        } else {
            if (icon) why = SDL_GetError();
            logWarning("window: icon '%s' %s; the window has the default icon",
                       _options.iconPath.c_str(), why.c_str());
        }
    }

    if (gles) {
        if (!createGLES2Renderer()) {
            SDL_DestroyWindow(window);
            _window = nullptr;
            return false;
        }
    } else {
        // The renderer asks for vsync; the hint overrides that when it is off.
        if (!_options.vsync) SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        // Created after the hint above, since SDL reads it while making the renderer.
        _renderer = SDLRenderer::createForWindow(window);
        if (!_renderer) {
            logError("window: cannot create a renderer for the window");
            SDL_DestroyWindow(window);
            _window = nullptr;
            return false;
        }
    }
    Director::getInstance().setRenderer(_renderer.get());
    // Needs the renderer in place: getDrawableSize asks SDL differently when there is an OpenGL ES
    // context.
    updateFrameSize();
    // Notices for the user become dialogs over the window while it is open.
    _previousPresenter =
        setMessageBoxPresenter([window](const std::string& title, const std::string& text) {
            showDialog(window, title, text);
        });
    // From here on the destructor must put the previous presenter back.
    _presentsMessages = true;
    return true;
}

// The members are filled in only at the end. Every earlier return deletes the context it made, so
// open() has just the window to destroy.
bool WindowShell::createGLES2Renderer() {
    SDL_Window* window = sdlWindow(_window);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        logError("window: no OpenGL ES 2 context for the window (%s)", SDL_GetError());
        return false;
    }
    // OpenGL ES calls act on the current context, so this has to come before the renderer is
    // created and before glGetString.
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        logError("window: cannot make the OpenGL ES context current (%s)", SDL_GetError());
        SDL_GL_DeleteContext(context);
        return false;
    }
    // Without vsync (or where the driver has none) the loop sleeps instead.
    if (SDL_GL_SetSwapInterval(_options.vsync ? 1 : 0) != 0 && _options.vsync) {
        logInfo("window: no vsync for OpenGL ES (%s); frames are paced by sleeping",
                SDL_GetError());
    }
    int w = 0;
    int h = 0;
    // The drawable can be larger than the window's size in points, and the renderer needs pixels.
    SDL_GL_GetDrawableSize(window, &w, &h);
    std::unique_ptr<GLES2Renderer> gles = GLES2Renderer::create(std::max(1, w), std::max(1, h));
    if (!gles) {
        SDL_GL_DeleteContext(context);
        return false;
    }
    // glGetString may return null, which must not reach the "%s" in the log line.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logInfo("window: drawn with OpenGL ES 2 (%s on %s)", version ? version : "?",
            device ? device : "?");
    _glContext = context;
    // A typed view of the object _renderer owns, used to tell it of new sizes. It must be read
    // before the move empties `gles`.
    _gles = gles.get();
    _renderer = std::move(gles);
    return true;
}

// Size in pixels, not points. Without a window it is a default Size.
Size WindowShell::getDrawableSize() const {
    if (!_window) return Size();
    int w = 0;
    int h = 0;
    if (_glContext) {
        SDL_GL_GetDrawableSize(sdlWindow(_window), &w, &h);
    } else {
        SDL_GetWindowSizeInPixels(sdlWindow(_window), &w, &h);
    }
    return Size(static_cast<float>(w), static_cast<float>(h));
}

uint32_t WindowShell::getWindowId() const {
    return _window ? SDL_GetWindowID(sdlWindow(_window)) : 0;
}

// Cheap to call more than once for a single resize: the renderer and the Director are only told
// when the size differs from what they have.
void WindowShell::updateFrameSize() {
    const Size size = getDrawableSize();
    // A minimised window may report nothing; keep the last real size.
    if (size.width < 1 || size.height < 1) return;
    // The SDL renderer follows the window by itself; the OpenGL ES one is
    // told the new size of its default framebuffer.
    if (_gles && _gles->getOutputSize() != size) {
        _gles->setOutputSize(static_cast<int>(size.width), static_cast<int>(size.height));
    }
    if (Director::getInstance().getFrameSize() != size) Director::getInstance().setFrameSize(size);
}

// Scales points to pixels and turns y around, as SDL counts it from the top. In an 800x600 window
// with 1600x1200 pixels, (100, 150) becomes (200, 1200 - 300) = (200, 900).
Vec2 WindowShell::toWindowPixels(float x, float y) const {
    int pointsWide = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(sdlWindow(_window), &pointsWide, &pointsHigh);
    const Size pixels = getDrawableSize();
    // A window that reports no width or height is taken as one pixel per point, which avoids
    // dividing by zero.
    const float sx = pointsWide > 0 ? pixels.width / pointsWide : 1.0f;
    const float sy = pointsHigh > 0 ? pixels.height / pointsHigh : 1.0f;
    return Vec2(x * sx, pixels.height - y * sy);
}

// SDL's finger ids are 64-bit and arbitrary, so each is mapped to a small touch id while the
// finger is down. Returns -1 for an unknown finger when not allocating.
int WindowShell::touchIdForFinger(int64_t finger, bool allocate) {
    for (const auto& [known, id] : _fingers) {
        if (known == finger) return id;
    }
    if (!allocate) return -1;
    // Touch 0 is the mouse; fingers take the lowest free id above it.
    int id = 1;
    // With ids 1 and 2 in use and 1 lifted, the next finger gets 1 again.
    while (std::any_of(_fingers.begin(), _fingers.end(),
                       [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    _fingers.emplace_back(finger, id);
    return id;
}

// The observer sees each touch before the game does, with the same id and point.
void WindowShell::deliverTouch(TouchPhase phase, int id, const Vec2& point) {
    if (_touchObserver) _touchObserver(phase, id, point);
    Director::getInstance().getTouchDispatcher()->handleTouches(phase, {TouchPoint{id, point}});
}

// Plays the wheel as a finger dragging: the first notch puts the touch down at the pointer, and
// later ones move it on from where it was, not from the pointer. The touch stays down until
// endQuietScroll lifts it.
void WindowShell::scrollBy(const Vec2& pointer, float notchesDown, float notchesRight,
                           uint32_t nowMs) {
    if (!_scrolling) {
        _scrollPoint = pointer;
        _scrolling = true;
        deliverTouch(TouchPhase::Began, kScrollTouchId, _scrollPoint);
    }
    // A drag up shows what lies below; a drag left, the next page.
    _scrollPoint.x -= (notchesDown + notchesRight) * kScrollStep;
    // One notch down moves the point kScrollStep left and kScrollStep up (y grows upwards), so
    // lists and sideways pages both react. One notch right moves it left only.
    _scrollPoint.y += notchesDown * kScrollStep;
    _lastScrollMs = nowMs;
    deliverTouch(TouchPhase::Moved, kScrollTouchId, _scrollPoint);
}

// A wheel has no release, so the touch ends once kScrollQuietMs pass without a notch.
void WindowShell::endQuietScroll(uint32_t nowMs) {
    // Unsigned subtraction stays right when the millisecond counter wraps: 5 - 4294967291 is 10.
    if (!_scrolling || nowMs - _lastScrollMs < kScrollQuietMs) return;
    _scrolling = false;
    deliverTouch(TouchPhase::Ended, kScrollTouchId, _scrollPoint);
}

// Reached through focus loss, minimising, close and quit, often several for one action; the flag
// lets the hook run once until the next enterForeground.
void WindowShell::enterBackground() {
    if (_inBackground) return;
    _inBackground = true;
    Director::getInstance().getTouchDispatcher()->cancelAllTouches();
    // The touches were just cancelled, so the state behind them is dropped too. Otherwise a later
    // button release or finger lift would end a touch the game no longer has.
    _mouseDown = false;
    _scrolling = false;
    _fingers.clear();
    if (_hooks) _hooks->onEnterBackground();
}

void WindowShell::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    if (_hooks) _hooks->onEnterForeground();
}

void WindowShell::setFullscreen(bool fullscreen) {
    _fullscreen = fullscreen;
    // Before open() the wish is only remembered; open() turns it into a window flag.
    if (!_window) return;
    if (SDL_SetWindowFullscreen(sdlWindow(_window),
                                fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning("window: cannot %s fullscreen (%s)", fullscreen ? "enter" : "leave",
                   SDL_GetError());
        // Undoes the assignment above, so the next toggle starts from the mode the window is still
        // in.
        _fullscreen = !fullscreen;
    }
    updateFrameSize();
}

// Empties SDL's queue and returns false once a quit was asked for.
bool WindowShell::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A filter that returns true has consumed the event, and handleEvent does not see it.
        if (_eventFilter && _eventFilter(&event)) continue;
        handleEvent(&event);
    }
    // Checked each frame after the events, so a notch that has just arrived keeps the scroll
    // going.
    endQuietScroll(SDL_GetTicks());
    return !_quitRequested;
}

void WindowShell::handleEvent(const void* sdlEvent) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    const uint32_t ourId = getWindowId();
    switch (event.type) {
        case SDL_QUIT:
            // The game hears that it goes to the background before the loop ends, which gives it
            // its usual chance to save.
            enterBackground();
            _quitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != ourId) break;
            switch (event.window.event) {
                // SDL can send both for one resize; updateFrameSize ignores the second.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updateFrameSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    _minimised = true;
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // A minimised window that gets focus is still not shown.
                    if (!_minimised) enterForeground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Cleared first, so focus events that follow can bring the game forward again.
                    _minimised = false;
                    enterForeground();
                    updateFrameSize();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    enterBackground();
                    _quitRequested = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL made out of fingers are skipped, since the finger events below
            // already deliver those touches.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                event.button.windowID != ourId || _inBackground) {
                break;
            }
            _mouseDown = true;
            deliverTouch(TouchPhase::Began, 0,
                         toWindowPixels(float(event.button.x), float(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (!_mouseDown || event.motion.which == SDL_TOUCH_MOUSEID ||
                event.motion.windowID != ourId) {
                break;
            }
            deliverTouch(TouchPhase::Moved, 0,
                         toWindowPixels(float(event.motion.x), float(event.motion.y)));
            break;
        // Requires a press that was seen and not cancelled, but not our window: a button let go
        // outside still ends its touch.
        case SDL_MOUSEBUTTONUP:
            if (!_mouseDown || event.button.which == SDL_TOUCH_MOUSEID ||
                event.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            _mouseDown = false;
            deliverTouch(TouchPhase::Ended, 0,
                         toWindowPixels(float(event.button.x), float(event.button.y)));
            break;
        // Ignored while the left button is held, so the wheel does not add a second touch to a
        // drag.
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.windowID != ourId ||
                _inBackground || _mouseDown) {
                break;
            }
            // SDL: y > 0 turns away from the user, x > 0 to the right.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // SDL's up is positive, so a notch towards the user (-1) gives down = 1; a flipped
            // wheel reverses both axes.
            const float down = -flip * event.wheel.preciseY;
            const float right = flip * event.wheel.preciseX;
            if (down != 0.0f || right != 0.0f) {
                scrollBy(toWindowPixels(float(event.wheel.mouseX), float(event.wheel.mouseY)), down,
                         right, event.wheel.timestamp);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (_inBackground) break;
            const Size pixels = getDrawableSize();
            // Finger positions run from 0 to 1 with y downwards: (0.25, 0.25) on 800x600 pixels is
            // (200, 450).
            const Vec2 point(event.tfinger.x * pixels.width,
                             (1.0f - event.tfinger.y) * pixels.height);
            const int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN) {
                deliverTouch(TouchPhase::Began, touchIdForFinger(finger, true), point);
                break;
            }
            const int id = touchIdForFinger(finger, false);
            // A finger that was down before the game went to the background is no longer known,
            // and stays ignored until it is put down anew.
            if (id < 0) break;
            if (event.type == SDL_FINGERMOTION) {
                deliverTouch(TouchPhase::Moved, id, point);
            } else {
                deliverTouch(TouchPhase::Ended, id, point);
                // Forgotten only after Ended is delivered, which frees the id for the next finger.
                _fingers.erase(
                    std::remove_if(_fingers.begin(), _fingers.end(),
                                   [finger](const auto& e) { return e.first == finger; }),
                    _fingers.end());
            }
            break;
        }
        case SDL_KEYDOWN: {
            // Holding a key down sends repeats; only the first press counts, so one press of Back
            // goes back one step.
            if (event.key.repeat || event.key.windowID != ourId) break;
            KeypadDispatcher* keys = Director::getInstance().getKeypadDispatcher();
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK:
                    keys->dispatchKey(KeypadKey::Back);
                    break;
                case SDLK_F1:
                case SDLK_MENU:
                case SDLK_APPLICATION:
                    keys->dispatchKey(KeypadKey::Menu);
                    break;
                case SDLK_F11:
                    toggleFullscreen();
                    break;
                case SDLK_F12: {
                    const std::string path = saveScreenshot();
                    // Called after a failed save as well, then with an empty path.
                    if (_options.onScreenshotSaved) _options.onScreenshotSaved(path);
                    break;
                }
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

void WindowShell::runFrame(float dt) {
    Director::getInstance().mainLoop(dt);
    // The SDL renderer presents at the end of its frame; an OpenGL ES
    // window shows the frame when its buffers swap.
    if (_glContext) SDL_GL_SwapWindow(sdlWindow(_window));
}

// Returns the exit code: 1 when the window cannot be opened, 0 after a normal quit. The hooks are
// kept by pointer and must outlive the shell.
int WindowShell::run(AppHooks& hooks) {
    if (!open()) return 1;
    _hooks = &hooks;
    _quitRequested = false;
    hooks.onLaunch();

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Read after onLaunch, so time spent loading does not count towards the first frame.
    Uint64 last = SDL_GetPerformanceCounter();
    while (pumpEvents()) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        // Capped at kMaxFrameTime, so a long stall, such as an open dialog, does not become one
        // huge step for the game.
        const float dt = static_cast<float>(
            std::clamp((frameStart - last) / frequency, 0.0, double(kMaxFrameTime)));
        last = frameStart;
        if (_beforeFrame) _beforeFrame(dt);
        runFrame(dt);
        if (_afterFrame) _afterFrame(dt);

        // vsync blocks in present; where it is missing (or the window is
        // hidden) sleep the rest of the frame instead of spinning.
        const double frameTime = _minimised ? 0.1 : 1.0 / displayRefreshRate(sdlWindow(_window));
        // At 60 Hz a frame lasts 16.7 ms; if 4 ms are spent, the loop sleeps 12 ms, the fraction
        // being cut off. A minimised window is held to about 10 frames a second.
        const double spent = (SDL_GetPerformanceCounter() - frameStart) / frequency;
        // With less than a millisecond left, sleeping is not worth it. This also keeps the
        // difference cast to Uint32 from being negative.
        if (spent + 0.001 < frameTime) {
            SDL_Delay(static_cast<Uint32>((frameTime - spent) * 1000.0));
        }
    }
    AudioEngine::end();
    return 0;
}

// Tries the environment variable, the user's configured folder, then ~/Pictures, and takes the
// first that exists as a directory. The game's writable folder is the last resort.
std::string WindowShell::screenshotDirectory() {
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && isDirectory(pictures)) {
        return pictures;
    }
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv ? homeEnv : "";
    if (std::string named = picturesFromUserDirs(home); isDirectory(named)) return named;
    if (!home.empty() && isDirectory(home + "/Pictures")) return home + "/Pictures";
    return FileUtils::getInstance().getWritablePath();
}

// Returns the path written, or "" when the Director could not save the picture.
std::string WindowShell::saveScreenshot() {
    const std::string dir = screenshotDirectory();
    const std::tm now = Clock::localNow();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &now);
    std::string path =
        (fs::path(dir) / (_options.screenshotPrefix + "-" + stamp + ".png")).string();
    // Two screenshots in one second get a counter rather than overwriting.
    for (int n = 2; fs::exists(path) && n < 1000; ++n) {
        // The count starts at 2, so the second picture of the same second ends in "-2.png".
        path = (fs::path(dir) /
                (_options.screenshotPrefix + "-" + stamp + "-" + std::to_string(n) + ".png"))
                   .string();
    }
    if (!Director::getInstance().saveScreenshot(path)) return {};
    logInfo("window: screenshot saved to %s", path.c_str());
    return path;
}

// Returns nullopt with `error` filled in at the first bad option. Arguments it does not know are
// collected in `rest`, in order, for the caller.
std::optional<ShellOptions> parseShellOptions(const std::vector<std::string>& args,
                                              std::string& error) {
    ShellOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Splits "--after=2.5" into "--after" and "2.5". Arguments without the leading "--" keep
        // their "=".
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        // Takes the value after "=" if there was one, else the next argument, which it steps over
        // so that the loop does not read it as an option.
        const auto takeValue = [&]() -> bool {
            if (hasInlineValue) return true;
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--renderer") {
            if (!takeValue()) return std::nullopt;
            if (!parseRendererKind(value, options.renderer, error)) return std::nullopt;
        } else if (arg == "--size") {
            if (!takeValue()) return std::nullopt;
            if (!parseSize(value, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT (1 to 16384 each), not '" + value + "'";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!takeValue()) return std::nullopt;
            if (value.empty()) {
                error = "--screenshot needs a file path";
                return std::nullopt;
            }
            options.screenshotPath = value;
        } else if (arg == "--after") {
            if (!takeValue()) return std::nullopt;
            // A day of game time is far past any useful screenshot; more would
            // only keep a headless run stepping for hours.
            if (!parseFloat(value, options.screenshotAfter) || options.screenshotAfter < 0 ||
                options.screenshotAfter > kMaxScreenshotAfter) {
                error = "--after wants a number of seconds from 0 to " +
                        std::to_string(static_cast<int>(kMaxScreenshotAfter)) + ", not '" + value +
                        "'";
                return std::nullopt;
            }
        } else {
            // Passes on the argument as given, because `arg` may have lost its "=value" part.
            options.rest.push_back(args[i]);
        }
    }
    return options;
}

// Runs the game to its end and returns the exit code. Headless, it steps through screenshotAfter
// seconds and saves the picture if a path was given; otherwise it runs the window until the user
// quits.
int runShell(const ShellOptions& options, WindowOptions window, AppHooks& hooks) {
    if (options.headless) {
        const Size size(static_cast<float>(options.width), static_cast<float>(options.height));
        // Declared outside the shell's block because the shell only borrows it: the shell's
        // destructor detaches it from the Director before it is deleted.
        std::unique_ptr<Renderer> renderer =
            createOffscreenRenderer(options.renderer, options.width, options.height);
        if (!renderer) {
            logError("headless: cannot create an off-screen %s renderer of %dx%d",
                     rendererKindName(options.renderer), options.width, options.height);
            return 1;
        }
        int code = 0;
        {
            HeadlessShell shell(size, renderer.get());
            shell.launch(hooks);
            // At least one frame, so the launched scene is in place.
            if (shell.advance(options.screenshotAfter) == 0) shell.step();
            if (!options.screenshotPath.empty() && !shell.saveScreenshot(options.screenshotPath)) {
                code = 1;
            }
        }
        // The shell has ended only a silent player of its own; this covers any other one.
        AudioEngine::end();
        return code;
    }
    // The command line decides size, mode and renderer; the title, icon and remaining fields stay
    // as the caller set them.
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    window.renderer = options.renderer;
    WindowShell shell(std::move(window));
    return shell.run(hooks);
}

}  // namespace engine
