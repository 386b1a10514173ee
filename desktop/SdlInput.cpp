/*
 * Translates SDL keyboard and game controller events into plain InputEvents and looks after one
 * open controller at a time. The constructor starts the controller subsystem and opens the first
 * controller it can; translate then opens and closes controllers as they come and go, and drops
 * input from those that are not open. The stick position is kept between calls because SDL reports
 * each axis by itself.
 */
#include "SdlInput.h"

#include <SDL.h>

#include "engine/Log.h"

namespace {

// Several keys can share one meaning, such as Return and the keypad's Enter. Keys not listed give
// nullopt, and translate then leaves them unconsumed.
std::optional<InputKey> keyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT:
            return InputKey::Left;
        case SDLK_RIGHT:
            return InputKey::Right;
        case SDLK_UP:
            return InputKey::Up;
        case SDLK_DOWN:
            return InputKey::Down;
        case SDLK_a:
            return InputKey::A;
        case SDLK_d:
            return InputKey::D;
        case SDLK_SPACE:
            return InputKey::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return InputKey::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return InputKey::Escape;
        case SDLK_BACKSPACE:
            return InputKey::Backspace;
        case SDLK_q:
            return InputKey::Q;
        case SDLK_e:
            return InputKey::E;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return InputKey::Minus;
        case SDLK_PLUS:
        // On many layouts plus is Shift with the equals key, and SDL reports that key by its
        // unshifted code.
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return InputKey::Plus;
        case SDLK_1:
        case SDLK_KP_1:
            return InputKey::One;
        case SDLK_2:
        case SDLK_KP_2:
            return InputKey::Two;
        case SDLK_3:
        case SDLK_KP_3:
            return InputKey::Three;
        case SDLK_TAB:
            return InputKey::Tab;
        case SDLK_F1:
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return InputKey::Menu;
        default:
            return std::nullopt;
    }
}

std::optional<PadButton> buttonFor(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

// Each half has its own divisor because the raw range is lopsided: -16384 gives -0.5, and the two
// ends reach exactly -1 and 1.
float axisValue(Sint16 raw) {
    // -32768 .. 32767 to -1 .. 1.
    return raw < 0 ? raw / 32768.0f : raw / 32767.0f;
}

}  // namespace

SdlInput::SdlInput() {
    // A failure is logged but not fatal. It returns before _ready is set, the flag that tells the
    // destructor to shut the subsystem down.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::logWarning("input: no game controller support (%s); keyboard only", SDL_GetError());
        return;
    }
    _ready = true;
    // A controller that fails to open leaves _controller null, so the search goes on to the next
    // one.
    for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i) {
        if (SDL_IsGameController(i)) openController(i);
    }
}

SdlInput::~SdlInput() {
    // The controller has to be closed while its subsystem is still running.
    closeController();
    if (_ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::openController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::logWarning("input: cannot open game controller %d (%s)", deviceIndex,
                           SDL_GetError());
        return;
    }
    _controller = controller;
    // Device indexes shift as controllers come and go, while the instance id stays with this
    // connection, so later events are matched by the id.
    _instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A new controller starts with a centred stick; otherwise its first axis event would go out
    // with the other axis left over from the last one.
    _stickX = _stickY = 0.0f;
    const char* name = SDL_GameControllerName(controller);
    engine::logInfo("input: game controller \"%s\" connected", name ? name : "unnamed");
}

void SdlInput::closeController() {
    if (!_controller) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
    _controller = nullptr;
    // -1 is no valid instance id, so button and axis events match nothing until another controller
    // opens.
    _instanceId = -1;
}

// sdlEvent has to point to an SDL_Event. consumed tells whether the event was input handled here,
// and it can be true with no event returned, as for a key repeat.
std::optional<InputEvent> SdlInput::translate(const void* sdlEvent, bool& consumed) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    consumed = false;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<InputKey> key = keyFor(event.key.keysym.sym);
            if (!key) return std::nullopt;
            consumed = true;
            if (event.type == SDL_KEYUP) return InputEvent::keyUp(*key);
            if (event.key.repeat) return std::nullopt;
            return InputEvent::keyDown(*key);
        }
        case SDL_CONTROLLERDEVICEADDED:
            consumed = true;
            // Here which is a device index, while in the removal event it is an instance id. A
            // further controller stays unopened as long as one is in use.
            if (!_controller) openController(event.cdevice.which);
            return std::nullopt;
        case SDL_CONTROLLERDEVICEREMOVED: {
            consumed = true;
            if (event.cdevice.which != _instanceId) return std::nullopt;
            closeController();
            engine::logInfo("input: game controller disconnected");
            // Another attached controller takes over.
            for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i) {
                if (SDL_IsGameController(i)) openController(i);
            }
            // Sent even when another controller has just taken over, so that nothing held on the
            // old one stays held.
            return InputEvent::padRemoved();
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            consumed = true;
            if (event.cbutton.which != _instanceId) return std::nullopt;
            const std::optional<PadButton> button = buttonFor(event.cbutton.button);
            if (!button) return std::nullopt;
            return event.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::padDown(*button)
                                                          : InputEvent::padUp(*button);
        }
        case SDL_CONTROLLERAXISMOTION: {
            consumed = true;
            if (event.caxis.which != _instanceId) return std::nullopt;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                _stickX = axisValue(event.caxis.value);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                _stickY = -axisValue(event.caxis.value);  // SDL's y points down
            } else {
                // The triggers and the right stick are consumed without producing an event.
                return std::nullopt;
            }
            // Both axes go out together, the unchanged one from an earlier event: with _stickX at
            // 0.5, a raw y of -32768 gives stick(0.5, 1).
            return InputEvent::stick(_stickX, _stickY);
        }
        default:
            return std::nullopt;
    }
}
