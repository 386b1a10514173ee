#pragma once
// Turns keyboard and gamepad input into what the player means: the back
// and menu keys, the play screen's turning, shots, cannon switch and items,
// and the focus moved through the buttons of menus and panels.
//
// Keyboard: ←/→ or A/D turn the cannon while held (kTurnRate); Space fires
// at the aim, and while held again every kFireInterval; Q/− and E/+ the
// previous and next cannon; 1/2/3 lightning, magic net, ice at the aim;
// ↑/↓ move the focus (on the play screen through its buttons in reading
// order; elsewhere, with ←/→, by position), Tab to the next button, Enter
// presses the focused button (with none, shows the focus);
// Esc/Backspace the back key; F1 (shell: also the Menu key) the menu key.
// Gamepad: the left stick or the d-pad turns; A fires (held: repeats) or,
// while a button is focused, presses it; LB/RB switch the cannon; X, Y, B
// lightning, magic net, ice; Start the menu key; Back the back key. Off the
// play screen (menus, and panels over it) the stick and d-pad move the
// focus, A presses and B is the back key.
//
// Held turning and firing run in update(dt) on the game's frame clock, so
// a replayed session repeats them exactly. Main thread only.

#include <array>

#include "InputEvent.h"
#include "engine/MenuFocus.h"

/// What the mapping acts on (the game, or a test's record of calls).
class ControlTarget {
  public:
    virtual ~ControlTarget() = default;
    virtual void pressBack() = 0;
    virtual void pressMenu() = 0;
    /// The play screen is up with no dialog over it.
    virtual bool playActive() = 0;
    virtual void turnCannon(float degrees) = 0;
    virtual void fire() = 0;
    virtual void switchCannon(bool next) = 0;
    /// 1 lightning, 2 magic net, 3 ice.
    virtual void useItem(int type) = 0;
    virtual bool moveFocus(engine::FocusDirection direction) = 0;
    virtual bool activateFocus() = 0;
    virtual bool hasFocus() = 0;
    virtual void clearFocus() = 0;
};

class ControlMapper {
  public:
    /// Degrees per second at full turn.
    static constexpr float kTurnRate = 90.0f;
    /// Seconds between the repeated shots of a held fire button.
    static constexpr float kFireInterval = 0.25f;
    /// Stick travel below this is ignored.
    static constexpr float kStickDeadZone = 0.25f;
    /// Stick travel that counts as one focus step off the play screen.
    static constexpr float kStickStep = 0.6f;

    explicit ControlMapper(ControlTarget& target) : _target(target) {}

    void handle(const InputEvent& event);
    /// Held turning and repeated shots for a frame of dt seconds.
    void update(float dt);
    /// Forgets every held key, button and stick (focus loss, background).
    void releaseAll();

  private:
    void keyDown(InputKey key);
    void padDown(PadButton button);
    void stick(float x, float y);
    void stepFocus(bool up, bool play);
    void startFiring();
    bool held(InputKey key) const { return _keys[static_cast<size_t>(key)]; }
    bool held(PadButton button) const { return _pad[static_cast<size_t>(button)]; }
    bool firing() const;

    ControlTarget& _target;
    std::array<bool, static_cast<size_t>(InputKey::Count)> _keys{};
    std::array<bool, static_cast<size_t>(PadButton::Count)> _pad{};
    float _stickX = 0.0f;
    float _stickY = 0.0f;
    float _fireTimer = 0.0f;
    // Which held button fires: a gamepad A that pressed a focused button
    // does not also fire while held.
    bool _padFires = false;
};
