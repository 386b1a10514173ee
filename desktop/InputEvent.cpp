/*
 * Turns input events into single lines of text and back, and compares them. The name tables are
 * indexed by enum value, so both directions share one spelling. Parsing is strict: a line with an
 * unknown word, a missing value or trailing text gives nullopt, not a partial event.
 */
#include "InputEvent.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Entries follow the order of InputKey, since the enum value is the index: Space is 6 and reads
// "space".
constexpr const char* kKeyNames[] = {"left",  "right",  "up",        "down", "a",  "d",     "space",
                                     "enter", "escape", "backspace", "q",    "e",  "minus", "plus",
                                     "1",     "2",      "3",         "menu", "tab"};
constexpr const char* kPadNames[] = {"a",  "b",  "x",       "y",         "back",      "start",
                                     "lb", "rb", "dpad-up", "dpad-down", "dpad-left", "dpad-right"};
// The arrays take their length from their entries, so a key or button added without a name stops
// the build. Swapped names would still pass.
static_assert(sizeof kKeyNames / sizeof *kKeyNames == static_cast<size_t>(InputKey::Count));
static_assert(sizeof kPadNames / sizeof *kPadNames == static_cast<size_t>(PadButton::Count));

bool readAxis(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // The end test refuses trailing characters such as "0.5x"; the finite test refuses "nan",
    // which the two range comparisons would let through.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < -1.0f || v > 1.0f) {
        return false;
    }
    value = v;
    return true;
}

// 0.1f comes out as 0.100000001, while 0.5f stays 0.5.
std::string axisText(float value) {
    char text[32];
    // Nine significant digits give a float back bit for bit.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

}  // namespace

// Compares the fields that the kind uses and ignores the rest, so two PadRemoved events are equal
// whatever else they hold.
bool InputEvent::operator==(const InputEvent& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            return key == other.key;
        case Kind::PadDown:
        case Kind::PadUp:
            return button == other.button;
        case Kind::PadStick:
            return x == other.x && y == other.y;
        case Kind::PadRemoved:
            return true;
    }
    return false;
}

const char* keyName(InputKey key) {
    const auto i = static_cast<size_t>(key);
    // Count and values past it give an empty name, which keyFromName does not match.
    return i < static_cast<size_t>(InputKey::Count) ? kKeyNames[i] : "";
}

std::optional<InputKey> keyFromName(const std::string& name) {
    for (size_t i = 0; i < static_cast<size_t>(InputKey::Count); ++i) {
        if (name == kKeyNames[i]) return static_cast<InputKey>(i);
    }
    return std::nullopt;
}

const char* padButtonName(PadButton button) {
    const auto i = static_cast<size_t>(button);
    return i < static_cast<size_t>(PadButton::Count) ? kPadNames[i] : "";
}

std::optional<PadButton> padButtonFromName(const std::string& name) {
    for (size_t i = 0; i < static_cast<size_t>(PadButton::Count); ++i) {
        if (name == kPadNames[i]) return static_cast<PadButton>(i);
    }
    return std::nullopt;
}

std::string formatInputEvent(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::KeyDown:
            return std::string("key-down ") + keyName(event.key);
        case InputEvent::Kind::KeyUp:
            return std::string("key-up ") + keyName(event.key);
        case InputEvent::Kind::PadDown:
            return std::string("pad-down ") + padButtonName(event.button);
        case InputEvent::Kind::PadUp:
            return std::string("pad-up ") + padButtonName(event.button);
        case InputEvent::Kind::PadStick:
            return "stick " + axisText(event.x) + " " + axisText(event.y);
        case InputEvent::Kind::PadRemoved:
            return "pad-removed";
    }
    return std::string();
}

std::optional<InputEvent> parseInputEvent(const std::string& text) {
    std::istringstream in(text);
    std::string verb;
    std::string a;
    std::string b;
    std::string extra;
    in >> verb >> a >> b >> extra;
    // Words that are missing stay empty, and a fourth word lands in extra: "stick 0.5 -1 2" is
    // refused here, "stick 0.5" later by readAxis.
    if (!extra.empty()) return std::nullopt;
    if (verb == "key-down" || verb == "key-up") {
        const std::optional<InputKey> key = keyFromName(a);
        // A key event takes one argument, so "key-down space 1" is refused.
        if (!key || !b.empty()) return std::nullopt;
        return verb == "key-down" ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key);
    }
    if (verb == "pad-down" || verb == "pad-up") {
        const std::optional<PadButton> button = padButtonFromName(a);
        if (!button || !b.empty()) return std::nullopt;
        return verb == "pad-down" ? InputEvent::padDown(*button) : InputEvent::padUp(*button);
    }
    if (verb == "stick") {
        float x = 0.0f;
        float y = 0.0f;
        if (!readAxis(a, x) || !readAxis(b, y)) return std::nullopt;
        return InputEvent::stick(x, y);
    }
    if (verb == "pad-removed" && a.empty()) return InputEvent::padRemoved();
    return std::nullopt;
}
