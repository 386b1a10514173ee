#pragma once
// The control mapping's target in the running game: the back and menu keys
// go through the director's keypad dispatcher, the play screen's controls
// to the running play scene (OZPlayControls), and the focus is a
// MenuFocus over the running scene's menus. Main thread only.

#include "ControlMapper.h"
#include "engine/AppHooks.h"
#include "engine/MenuFocus.h"

class OZPlayControls;

class GameControls : public ControlTarget {
  public:
    void pressBack() override;
    void pressMenu() override;
    bool playActive() override;
    void turnCannon(float degrees) override;
    void fire() override;
    void switchCannon(bool next) override;
    void useItem(int type) override;
    bool moveFocus(engine::FocusDirection direction) override;
    bool activateFocus() override;
    bool hasFocus() override { return _focus.hasFocus(); }
    void clearFocus() override { _focus.clear(); }

    engine::MenuFocus& focus() { return _focus; }

    /// The running play scene's controls, or null on any other screen.
    static OZPlayControls* runningPlayControls();

  private:
    engine::MenuFocus _focus;
};

/// Maps input onto the running game and runs the held controls on the
/// director's frames (from construction to destruction).
class GameInput {
  public:
    GameInput();
    ~GameInput();
    GameInput(const GameInput&) = delete;
    GameInput& operator=(const GameInput&) = delete;

    void handle(const InputEvent& event) { _mapper.handle(event); }
    void releaseAll() { _mapper.releaseAll(); }
    GameControls& controls() { return _controls; }

  private:
    GameControls _controls;
    ControlMapper _mapper{_controls};
};

/// The game's hooks, with the input let go when the app goes to the
/// background: the releases of held keys and buttons may never reach a
/// window that lost focus.
class InputReleasingHooks : public engine::AppHooks {
  public:
    InputReleasingHooks(engine::AppHooks& game, GameInput& input) : _game(game), _input(input) {}
    void onLaunch() override { _game.onLaunch(); }
    void onEnterBackground() override {
        _input.releaseAll();
        _game.onEnterBackground();
    }
    void onEnterForeground() override { _game.onEnterForeground(); }

  private:
    engine::AppHooks& _game;
    GameInput& _input;
};
