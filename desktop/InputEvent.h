#pragma once
// Keyboard and gamepad input as the desktop's control mapping sees it:
// plain values with no SDL types, so the same events can come from the
// window, a session script or a recording. Names ("left", "space", "lb")
// are what scripts and recordings write.

#include <optional>
#include <string>

enum class InputKey {
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    Space,
    Enter,
    Escape,
    Backspace,
    Q,
    E,
    Minus,
    Plus,
    One,
    Two,
    Three,
    Menu,
    Tab,
    Count
};

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        PadDown,
        PadUp,
        /// The left stick at (x, y), each -1 to 1, y up.
        PadStick,
        /// The gamepad went away: nothing of it stays held.
        PadRemoved,
    };

    Kind kind = Kind::KeyDown;
    InputKey key = InputKey::Left;
    PadButton button = PadButton::A;
    float x = 0.0f;
    float y = 0.0f;

    static InputEvent keyDown(InputKey key) { return {Kind::KeyDown, key}; }
    static InputEvent keyUp(InputKey key) { return {Kind::KeyUp, key}; }
    static InputEvent padDown(PadButton b) { return {Kind::PadDown, InputKey::Left, b}; }
    static InputEvent padUp(PadButton b) { return {Kind::PadUp, InputKey::Left, b}; }
    static InputEvent stick(float x, float y) {
        return {Kind::PadStick, InputKey::Left, PadButton::A, x, y};
    }
    static InputEvent padRemoved() { return {Kind::PadRemoved}; }

    bool operator==(const InputEvent& other) const;
};

const char* keyName(InputKey key);
std::optional<InputKey> keyFromName(const std::string& name);
const char* padButtonName(PadButton button);
std::optional<PadButton> padButtonFromName(const std::string& name);

/// One line of text for an event ("key-down space", "pad-up lb",
/// "stick 0.5 -1", "pad-removed"); floats are written so they read back
/// exactly.
std::string formatInputEvent(const InputEvent& event);
std::optional<InputEvent> parseInputEvent(const std::string& text);
