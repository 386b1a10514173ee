// SDL's keyboard and game controller events read through SdlInput, with a
// virtual game controller attached and detached while it runs.

#include "SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds SDL events through SdlInput::translate and checks the InputEvents that come out. The
// controller test sets state on a virtual pad, lets SDL turn that state into queued events and
// collects the mapped results with drain; the key test builds its events by hand and calls
// translate directly. The fixture starts only SDL's event subsystem, so attachPad is called after
// an SdlInput has been constructed and reported ready. Pad handles belong to the fixture from
// attachPad until detachPad or TearDown closes them.
class SdlInputTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override {
        // Closes what is left when a failed ASSERT ends a test before detachPad; it has to come
        // before SDL_Quit.
        for (SDL_Joystick* joystick : opened) SDL_JoystickClose(joystick);
        SDL_Quit();
    }

    // What the mapping gets from every pending SDL event.
    std::vector<InputEvent> drain(SdlInput& input) {
        std::vector<InputEvent> out;
        // Setting a virtual button or axis only stores its state; the pump compares it with the
        // last one and queues events for the changes.
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            bool consumed = false;
            // Events that map to nothing still have to go through translate, because a
            // controller's arrival and removal are handled there too.
            if (std::optional<InputEvent> mapped = input.translate(&event, consumed)) {
                out.push_back(*mapped);
            }
        }
        return out;
    }

    // A virtual controller; returns its handle for setting its state.
    SDL_Joystick* attachPad() {
        // The last argument asks for no hats, so the d-pad is made of plain buttons, numbered like
        // SDL's controller buttons.
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        // EXPECT rather than ASSERT, which gtest allows only in functions returning void.
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        opened.push_back(joystick);
        return joystick;
    }

    // SDL detaches by device index, which can shift as devices come and go, so the index is looked
    // up from the instance id. The id is read while the handle is still open. If no device
    // matches, index stays -1 and the detach fails the ASSERT.
    void detachPad(SDL_Joystick* joystick) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        int index = -1;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) index = i;
        }
        SDL_JoystickClose(joystick);
        // Forgotten here so that TearDown does not close the handle a second time.
        opened.erase(std::find(opened.begin(), opened.end(), joystick));
        ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    }

    std::vector<SDL_Joystick*> opened;
};

TEST_F(SdlInputTest, AVirtualControllerPluggedInWhileRunningIsReadAndLetGo) {
    SdlInput input;
    ASSERT_TRUE(input.isReady());
    EXPECT_FALSE(input.hasController());

    // The second round shows that a removal leaves the input able to open a new controller.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first plug" : "plugged in again");
        SDL_Joystick* pad = attachPad();
        // The result is dropped; the call is needed for translate to see the arrival.
        drain(input);
        ASSERT_TRUE(input.hasController()) << "opened on its arrival";

        const struct {
            SDL_GameControllerButton sdl;
            PadButton button;
        } buttons[] = {{SDL_CONTROLLER_BUTTON_A, PadButton::A},
                       {SDL_CONTROLLER_BUTTON_B, PadButton::B},
                       {SDL_CONTROLLER_BUTTON_X, PadButton::X},
                       {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
                       {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
                       {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
                       {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
                       {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
                       {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
                       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
                       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
                       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight}};
        for (const auto& b : buttons) {
            SDL_JoystickSetVirtualButton(pad, b.sdl, 1);
            const std::vector<InputEvent> down = drain(input);
            // Released only after a drain: pressed and released between two pumps, the button
            // would show no change and give no event.
            SDL_JoystickSetVirtualButton(pad, b.sdl, 0);
            const std::vector<InputEvent> up = drain(input);
            ASSERT_EQ(down.size(), 1u) << padButtonName(b.button);
            EXPECT_TRUE(down[0] == InputEvent::padDown(b.button)) << formatInputEvent(down[0]);
            ASSERT_EQ(up.size(), 1u) << padButtonName(b.button);
            EXPECT_TRUE(up[0] == InputEvent::padUp(b.button)) << formatInputEvent(up[0]);
        }

        // The left stick, y turned to point up; the right stick is not read.
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
        // SDL's y axis grows downwards, so -32768 is fully up and is expected as +1.
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
        std::vector<InputEvent> moved = drain(input);
        ASSERT_FALSE(moved.empty());
        // Each axis reports separately, so an event with only x moved may come first; the last one
        // holds both.
        EXPECT_TRUE(moved.back() == InputEvent::stick(1.0f, 1.0f))
            << formatInputEvent(moved.back());
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
        // The right stick is still fully over here, so a zero result also shows that it does not
        // leak in.
        moved = drain(input);
        ASSERT_FALSE(moved.empty());
        EXPECT_TRUE(moved.back() == InputEvent::stick(0.0f, 0.0f));

        detachPad(pad);
        const std::vector<InputEvent> gone = drain(input);
        // One unplugging must give a single padRemoved, whatever number of SDL events it causes.
        ASSERT_EQ(gone.size(), 1u);
        EXPECT_TRUE(gone[0] == InputEvent::padRemoved());
        EXPECT_FALSE(input.hasController());
    }
}

TEST_F(SdlInputTest, TakesTheGameKeysAndLeavesTheWindowsOwn) {
    SdlInput input;
    // Several key codes may share one InputKey, as F1 and the application key do with Menu. Where
    // taken is false, key is a filler that is not compared.
    const struct {
        SDL_Keycode code;
        bool taken;
        InputKey key;
    } keys[] = {
        {SDLK_LEFT, true, InputKey::Left},      {SDLK_d, true, InputKey::D},
        {SDLK_SPACE, true, InputKey::Space},    {SDLK_KP_ENTER, true, InputKey::Enter},
        {SDLK_ESCAPE, true, InputKey::Escape},  {SDLK_EQUALS, true, InputKey::Plus},
        {SDLK_KP_MINUS, true, InputKey::Minus}, {SDLK_KP_3, true, InputKey::Three},
        {SDLK_F1, true, InputKey::Menu},        {SDLK_APPLICATION, true, InputKey::Menu},
        {SDLK_F11, false, InputKey::Left},      {SDLK_F12, false, InputKey::Left},
        {SDLK_z, false, InputKey::Left},
    };
    for (const auto& k : keys) {
        // Zeroed, so the first press has no modifiers and a repeat of 0.
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = k.code;
        bool consumed = false;
        const std::optional<InputEvent> down = input.translate(&event, consumed);
        EXPECT_EQ(consumed, k.taken) << SDL_GetKeyName(k.code);
        EXPECT_EQ(down.has_value(), k.taken) << SDL_GetKeyName(k.code);
        if (down) {
            EXPECT_TRUE(*down == InputEvent::keyDown(k.key)) << formatInputEvent(*down);
        }

        // A held key's repeats are taken from the shell but mean nothing.
        event.key.repeat = 1;
        EXPECT_FALSE(input.translate(&event, consumed).has_value());
        EXPECT_EQ(consumed, k.taken);

        event.type = SDL_KEYUP;
        event.key.repeat = 0;
        const std::optional<InputEvent> up = input.translate(&event, consumed);
        if (k.taken) {
            ASSERT_TRUE(up.has_value());
            EXPECT_TRUE(*up == InputEvent::keyUp(k.key));
        }
    }
}

}  // namespace
