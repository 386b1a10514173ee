#pragma once
// A real window for tests: an Xvfb display of the test's own, and input at
// game times pushed into SDL's queue as a device would.

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/Node.h"

namespace coral::e2e {

// An Xvfb server of its own for the test's lifetime.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        const int number = 90 + static_cast<int>(getpid() % 400);
        _name = ":" + std::to_string(number);
        _pid = fork();
        if (_pid == 0) {
            execlp("Xvfb", "Xvfb", _name.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        _ready = std::filesystem::exists(socket);
    }
    ~VirtualDisplay() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    bool ready() const { return _ready; }
    const std::string& name() const { return _name; }

  private:
    std::string _name;
    pid_t _pid = -1;
    bool _ready = false;
};

// Input at game times, pushed into SDL's queue as a device would.
class Driver {
  public:
    explicit Driver(uint32_t windowId) : _window(windowId) {}

    void at(double seconds, std::function<void()> action) {
        _actions.emplace(seconds, std::move(action));
    }
    void afterFrame(float dt) {
        _time += dt;
        while (!_actions.empty() && _actions.begin()->first <= _time) {
            auto action = std::move(_actions.begin()->second);
            _actions.erase(_actions.begin());
            action();
        }
    }
    bool done() const { return _actions.empty(); }

    /// From game time `from`, checks `ready` every `step` game seconds and
    /// runs `then` with the time of the first check that holds, or
    /// `otherwise` once `timeout` game seconds have passed without. Loading
    /// takes wall time that a busy machine stretches, so steps that wait on
    /// a screen wait for it rather than for a fixed time.
    void when(double from, double timeout, std::function<bool()> ready,
              std::function<void(double)> then, std::function<void()> otherwise,
              double step = 0.1) {
        const double until = from + timeout;
        auto check = std::make_shared<std::function<void()>>();
        *check = [this, until, step, ready = std::move(ready), then = std::move(then),
                  otherwise = std::move(otherwise), weakCheck = std::weak_ptr(check)] {
            if (ready()) {
                then(_time);
            } else if (_time >= until) {
                otherwise();
            } else if (auto again = weakCheck.lock()) {
                at(_time + step, [again] { (*again)(); });
            }
        };
        at(from, [check] { (*check)(); });
    }

    void key(SDL_Keycode code) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = _window;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = code;
            SDL_PushEvent(&event);
        }
    }
    // Window points, y down (as SDL reports the mouse).
    void click(int x, int y) {
        press(x, y);
        release(x, y);
    }
    void press(int x, int y) { mouseButton(SDL_MOUSEBUTTONDOWN, x, y); }
    void release(int x, int y) { mouseButton(SDL_MOUSEBUTTONUP, x, y); }
    /// The mouse moved to a window point with the left button held.
    void drag(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = _window;
        event.motion.which = 0;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    /// Wheel notches at a window point (y down): positive turns towards the
    /// user (down a list).
    void wheel(int x, int y, int notchesDown) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = _window;
        event.wheel.which = 0;
        event.wheel.y = -notchesDown;
        event.wheel.preciseY = static_cast<float>(-notchesDown);
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        event.wheel.mouseX = x;
        event.wheel.mouseY = y;
        SDL_PushEvent(&event);
    }
    void plugPad() {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        _pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    }
    void padButton(SDL_GameControllerButton button, bool down) {
        if (_pad) SDL_JoystickSetVirtualButton(_pad, button, down ? 1 : 0);
    }
    void unplugPad() {
        if (!_pad) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(_pad);
        SDL_JoystickClose(_pad);
        _pad = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }
    void quit() {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
    bool padPlugged() const { return _pad != nullptr; }

  private:
    void mouseButton(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = _window;
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    uint32_t _window;
    double _time = 0.0;
    std::multimap<double, std::function<void()>> _actions;
    SDL_Joystick* _pad = nullptr;
};

/// The first node of type T in the tree under `node`, depth first.
template <class T>
T* findNode(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (engine::Node* child : node->getChildren()) {
        if (T* found = findNode<T>(child)) return found;
    }
    return nullptr;
}

}  // namespace coral::e2e
