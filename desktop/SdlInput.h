#pragma once
// Reads keyboard and game controller events from SDL for the control
// mapping, and opens and closes game controllers as they come and go (any
// joystick SDL knows a controller mapping for, virtual ones included).
//
// Keys it takes: the arrows, A, D, Space, Enter (and keypad Enter), Esc,
// Backspace and the Android back key, Q, E, − and + (= and the keypad's
// too), 1 to 3 (and the keypad's), Tab, F1 with the Menu and Application
// keys. F11 and F12 and every other key are left to the window shell.
// Only the first open controller is read; another one takes over when it
// goes. Main thread only.

#include <optional>

#include "InputEvent.h"

class SdlInput {
  public:
    /// Starts SDL's game controller subsystem and opens the controllers
    /// already attached.
    SdlInput();
    /// Closes them and stops the subsystem.
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    bool isReady() const { return _ready; }

    /// Reads one SDL event (an SDL_Event*). Returns what it means to the
    /// mapping, if anything; `consumed` says whether the shell should skip
    /// it (true for every key taken above, even a repeat).
    std::optional<InputEvent> translate(const void* sdlEvent, bool& consumed);

    /// Whether a controller is open now.
    bool hasController() const { return _controller != nullptr; }

  private:
    void openController(int deviceIndex);
    void closeController();

    bool _ready = false;
    void* _controller = nullptr;  // SDL_GameController
    int _instanceId = -1;
    float _stickX = 0.0f;
    float _stickY = 0.0f;
};
