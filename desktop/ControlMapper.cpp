/*
 * Input events update a record of held keys, pad buttons and stick position, and each new press is
 * turned at once into a call on the target. What lasts while something is held, turning and
 * repeated shots, is left to update(), which reads that record once per frame. Most presses mean
 * different things on the play screen and elsewhere, so the target is asked for its state at each
 * press. Releases only change the record and never call the target.
 */
#include "ControlMapper.h"

#include <cmath>

using engine::FocusDirection;

namespace {

// Gives the item number that useItem() takes, or 0 for a key that stands for no item. The caller
// passes only the three number keys, so 0 does not reach the target.
int itemForKey(InputKey key) {
    switch (key) {
        case InputKey::One:
            return 1;
        case InputKey::Two:
            return 2;
        case InputKey::Three:
            return 3;
        default:
            return 0;
    }
}

int itemForButton(PadButton button) {
    switch (button) {
        case PadButton::X:
            return 1;
        case PadButton::Y:
            return 2;
        case PadButton::B:
            return 3;
        default:
            return 0;
    }
}

// A stick axis past the step from inside it: -1, 0 or 1.
int stepAcross(float before, float after) {
    // Only the crossing counts, so a stick held over gives one step until it comes back inside.
    // With a step of 0.6, moving from 0.5 to 0.7 gives 1 and from 0.7 to 0.9 gives 0.
    if (after >= ControlMapper::kStickStep && before < ControlMapper::kStickStep) return 1;
    if (after <= -ControlMapper::kStickStep && before > -ControlMapper::kStickStep) return -1;
    return 0;
}

}  // namespace

void ControlMapper::handle(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::KeyDown:
            if (held(event.key)) return;  // a repeat
            _keys[static_cast<size_t>(event.key)] = true;
            keyDown(event.key);
            break;
        case InputEvent::Kind::KeyUp:
            _keys[static_cast<size_t>(event.key)] = false;
            break;
        case InputEvent::Kind::PadDown:
            if (held(event.button)) return;
            _pad[static_cast<size_t>(event.button)] = true;
            padDown(event.button);
            break;
        case InputEvent::Kind::PadUp:
            _pad[static_cast<size_t>(event.button)] = false;
            // Each press of A decides afresh whether it fires, so the mark must not outlive the
            // release.
            if (event.button == PadButton::A) _padFires = false;
            break;
        case InputEvent::Kind::PadStick:
            stick(event.x, event.y);
            break;
        case InputEvent::Kind::PadRemoved:
            // Clears the pad's state without waiting for release events; otherwise a held
            // direction would go on turning the cannon. Keys are left alone, so a held Space keeps
            // firing.
            _pad.fill(false);
            _padFires = false;
            _stickX = _stickY = 0.0f;
            break;
    }
}

// After this a key that is still down counts as up, so its next KeyDown is handled as a new press
// and not as a repeat.
void ControlMapper::releaseAll() {
    _keys.fill(false);
    _pad.fill(false);
    _padFires = false;
    _stickX = _stickY = 0.0f;
}

void ControlMapper::keyDown(InputKey key) {
    const bool play = _target.playActive();
    switch (key) {
        case InputKey::Escape:
        case InputKey::Backspace:
            _target.pressBack();
            return;
        case InputKey::Menu:
            _target.pressMenu();
            return;
        case InputKey::Up:
        case InputKey::Down:
            stepFocus(key == InputKey::Up, play);
            return;
        case InputKey::Tab:
            _target.moveFocus(FocusDirection::Next);
            return;
        case InputKey::Left:
        case InputKey::Right:
            if (play) {
                // Turning starts in update(); the player is back at the sea.
                _target.clearFocus();
            } else {
                _target.moveFocus(key == InputKey::Left ? FocusDirection::Left
                                                        : FocusDirection::Right);
            }
            return;
        case InputKey::A:
        case InputKey::D:
            // Unlike the arrows, these two letters do nothing off the play screen.
            if (play) _target.clearFocus();
            return;
        case InputKey::Enter:
            // A false result means nothing was pressed, so the key brings up the focus instead.
            if (!_target.activateFocus()) _target.moveFocus(FocusDirection::Next);
            return;
        case InputKey::Space:
            if (play) {
                // On the play screen Space always shoots, even with a button focused; Enter is the
                // key that presses it there.
                _target.clearFocus();
                startFiring();
            } else if (!_target.activateFocus()) {
                _target.moveFocus(FocusDirection::Next);
            }
            return;
        case InputKey::Q:
        case InputKey::Minus:
        case InputKey::E:
        case InputKey::Plus:
            if (play) _target.switchCannon(key == InputKey::E || key == InputKey::Plus);
            return;
        case InputKey::One:
        case InputKey::Two:
        case InputKey::Three:
            if (play) _target.useItem(itemForKey(key));
            return;
        case InputKey::Count:
            return;
    }
}

void ControlMapper::padDown(PadButton button) {
    const bool play = _target.playActive();
    switch (button) {
        case PadButton::Start:
            _target.pressMenu();
            return;
        case PadButton::Back:
            _target.pressBack();
            return;
        case PadButton::DpadUp:
        case PadButton::DpadDown:
            stepFocus(button == PadButton::DpadUp, play);
            return;
        case PadButton::DpadLeft:
        case PadButton::DpadRight:
            if (play) {
                _target.clearFocus();
            } else {
                _target.moveFocus(button == PadButton::DpadLeft ? FocusDirection::Left
                                                                : FocusDirection::Right);
            }
            return;
        case PadButton::A:
            // The focused button goes first, even on the play screen. Returning here leaves
            // _padFires false, so holding A after such a press does not start repeated shots.
            if (_target.activateFocus()) return;
            if (play) {
                _padFires = true;
                startFiring();
            } else {
                _target.moveFocus(FocusDirection::Next);
            }
            return;
        case PadButton::B:
            // Off the play screen B is the back key; on it B falls through and uses item 3.
            if (!play) {
                _target.pressBack();
                return;
            }
            [[fallthrough]];
        case PadButton::X:
        case PadButton::Y:
            if (play) _target.useItem(itemForButton(button));
            return;
        case PadButton::LeftShoulder:
        case PadButton::RightShoulder:
            if (play) _target.switchCannon(button == PadButton::RightShoulder);
            return;
        case PadButton::Count:
            return;
    }
}

void ControlMapper::stick(float x, float y) {
    // Both steps are worked out before the new position overwrites the old one they compare with.
    const int stepX = stepAcross(_stickX, x);
    const int stepY = stepAcross(_stickY, y);
    _stickX = x;
    _stickY = y;
    // The position is already stored by now, because update() turns by it. It also means that a
    // stick held over when the play screen closes gives no focus step until it returns and crosses
    // again.
    if (_target.playActive()) {
        if (std::fabs(x) > kStickDeadZone) _target.clearFocus();
        return;
    }
    // The axes are judged apart, so a diagonal push can move the focus twice, sideways first.
    if (stepX != 0) _target.moveFocus(stepX > 0 ? FocusDirection::Right : FocusDirection::Left);
    if (stepY != 0) _target.moveFocus(stepY > 0 ? FocusDirection::Up : FocusDirection::Down);
}

void ControlMapper::stepFocus(bool up, bool play) {
    // Left and right aim on the play screen, so up and down step through
    // its few buttons in reading order; elsewhere they move by position.
    if (play) {
        _target.moveFocus(up ? FocusDirection::Previous : FocusDirection::Next);
    } else {
        _target.moveFocus(up ? FocusDirection::Up : FocusDirection::Down);
    }
}

// The first shot goes out at once, and the zeroed timer puts the first repeat a full kFireInterval
// later.
void ControlMapper::startFiring() {
    _target.fire();
    _fireTimer = 0.0f;
}

bool ControlMapper::firing() const {
    return held(InputKey::Space) || (_padFires && held(PadButton::A));
}

void ControlMapper::update(float dt) {
    // Written as a negation so that a NaN dt is turned away along with zero and negative ones. Off
    // the play screen the timer stands still.
    if (!(dt > 0.0f) || !_target.playActive()) return;
    float turn = 0.0f;
    if (held(InputKey::Right) || held(InputKey::D) || held(PadButton::DpadRight)) turn += 1.0f;
    if (held(InputKey::Left) || held(InputKey::A) || held(PadButton::DpadLeft)) turn -= 1.0f;
    // Keys and d-pad win over the stick, which counts only when they are idle or cancel out. Its
    // value is used unscaled: half travel turns at 45 degrees per second, or 0.75 degrees in a
    // frame of 1/60 s.
    if (turn == 0.0f && std::fabs(_stickX) > kStickDeadZone) turn = _stickX;
    if (turn != 0.0f) _target.turnCannon(turn * kTurnRate * dt);

    if (!firing()) return;
    _fireTimer += dt;
    // A long frame fires every shot that fell due, and the remainder carries over, so the rate
    // does not depend on frame length. From zero, a dt of 0.6 fires twice and leaves 0.1.
    while (_fireTimer >= kFireInterval) {
        _fireTimer -= kFireInterval;
        _target.fire();
    }
}
