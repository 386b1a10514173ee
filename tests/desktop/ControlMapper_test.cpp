/*
 * Drives the control mapper with made-up input events and checks what it asks of its target. A
 * recording target stands in for the game: it answers whether play is active and whether a button
 * has focus, and it writes each request down as a word. A table covers what a single press means
 * on each screen, and separate tests cover what is held over time, which moves only when update()
 * is given a frame time. The last test checks that input events survive being written as text and
 * read back.
 */
#include "ControlMapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::FocusDirection;

namespace {

// Writes down every call, as a word; answers the mapping's questions from
// its fields.
class RecordingTarget : public ControlTarget {
  public:
    void pressBack() override { calls.push_back("back"); }
    void pressMenu() override { calls.push_back("menu"); }
    bool playActive() override { return play; }
    void turnCannon(float degrees) override {
        turned += degrees;
        // Turning is requested again on each frame, so a run of turns is kept as one word while
        // the angle adds up in turned. Tests can then compare the word list without counting
        // frames.
        if (calls.empty() || calls.back() != "turn") calls.push_back("turn");
    }
    void fire() override { calls.push_back("fire"); }
    void switchCannon(bool next) override { calls.push_back(next ? "next-gun" : "previous-gun"); }
    void useItem(int type) override { calls.push_back("item" + std::to_string(type)); }
    bool moveFocus(FocusDirection direction) override {
        // Indexed by the enum's value, so the words must stand in the same order as the
        // FocusDirection enumerators.
        static const char* names[] = {"focus-up",    "focus-down", "focus-left",
                                      "focus-right", "focus-next", "focus-previous"};
        calls.push_back(names[static_cast<int>(direction)]);
        focused = true;
        return true;
    }
    bool activateFocus() override {
        // Returning false without a word tells the mapper that nothing was pressed, and it can go
        // on to another meaning: pad A then fires in play, and Enter in a menu shows the focus.
        if (!focused) return false;
        calls.push_back("press-focus");
        return true;
    }
    bool hasFocus() override { return focused; }
    void clearFocus() override {
        // A word is written only if there was a focus to drop, so cases without one need not
        // expect clear-focus.
        if (focused) calls.push_back("clear-focus");
        focused = false;
    }

    // Tests set play and focused directly to choose the screen; turned is the running sum of
    // degrees, with right positive.
    bool play = false;
    bool focused = false;
    float turned = 0.0f;
    std::vector<std::string> calls;
};

std::vector<std::string> words(std::initializer_list<const char*> list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// One press with the screen state before it and the exact words it must cause. The name becomes
// part of the test's name, so it must be unique and use only letters, digits and underscores.
struct PressCase {
    const char* name;
    bool play;
    bool focused;
    InputEvent event;
    std::vector<std::string> calls;
};

class ControlMapperPress : public testing::TestWithParam<PressCase> {};

TEST_P(ControlMapperPress, MeansWhatTheScreenMakesOfIt) {
    const PressCase& c = GetParam();
    RecordingTarget target;
    target.play = c.play;
    target.focused = c.focused;
    ControlMapper mapper(target);
    // Only handle() is called, never update(), so the words are the immediate effect of the event.
    // That is why Left in play shows just the dropped focus: the turning itself would come with
    // the next frame.
    mapper.handle(c.event);
    EXPECT_EQ(target.calls, c.calls);
}

using K = InputKey;
using P = PadButton;
// Many inputs appear twice because the screen changes their meaning. Pad B uses ice in play but
// goes back elsewhere, and Down steps to the next button in play but moves by position in menus.
// The stick has a threshold, too: a travel of 0.9 steps the focus and 0.4 does nothing, with
// negative y pointing down.
const PressCase kPresses[] = {
    // The device keys work everywhere.
    {"EscapeIsBack", true, false, InputEvent::keyDown(K::Escape), words({"back"})},
    {"BackspaceIsBack", false, false, InputEvent::keyDown(K::Backspace), words({"back"})},
    {"F1IsMenu", true, false, InputEvent::keyDown(K::Menu), words({"menu"})},
    {"StartIsMenu", false, false, InputEvent::padDown(P::Start), words({"menu"})},
    {"PadBackIsBack", true, false, InputEvent::padDown(P::Back), words({"back"})},
    // On the play screen.
    {"SpaceFires", true, false, InputEvent::keyDown(K::Space), words({"fire"})},
    {"SpaceLeavesAFocusedButton", true, true, InputEvent::keyDown(K::Space),
     words({"clear-focus", "fire"})},
    {"EnterPressesTheFocusedButton", true, true, InputEvent::keyDown(K::Enter),
     words({"press-focus"})},
    {"PadAPressesTheFocusedButton", true, true, InputEvent::padDown(P::A), words({"press-focus"})},
    {"PadAFires", true, false, InputEvent::padDown(P::A), words({"fire"})},
    {"QIsThePreviousCannon", true, false, InputEvent::keyDown(K::Q), words({"previous-gun"})},
    {"MinusIsThePreviousCannon", true, false, InputEvent::keyDown(K::Minus),
     words({"previous-gun"})},
    {"PlusIsTheNextCannon", true, false, InputEvent::keyDown(K::Plus), words({"next-gun"})},
    {"RightShoulderIsTheNextCannon", true, false, InputEvent::padDown(P::RightShoulder),
     words({"next-gun"})},
    {"Key1IsLightning", true, false, InputEvent::keyDown(K::One), words({"item1"})},
    {"Key3IsIce", true, false, InputEvent::keyDown(K::Three), words({"item3"})},
    {"PadXIsLightning", true, false, InputEvent::padDown(P::X), words({"item1"})},
    {"PadYIsTheMagicNet", true, false, InputEvent::padDown(P::Y), words({"item2"})},
    {"PadBIsIce", true, false, InputEvent::padDown(P::B), words({"item3"})},
    {"DownStepsThroughThePlayButtons", true, false, InputEvent::keyDown(K::Down),
     words({"focus-next"})},
    {"DpadUpStepsBack", true, false, InputEvent::padDown(P::DpadUp), words({"focus-previous"})},
    {"LeftAimsInsteadOfFocusing", true, true, InputEvent::keyDown(K::Left), words({"clear-focus"})},
    // Off the play screen, or with a panel over it.
    {"PadBBacksOutOfPanels", false, false, InputEvent::padDown(P::B), words({"back"})},
    {"LeftMovesTheFocus", false, false, InputEvent::keyDown(K::Left), words({"focus-left"})},
    {"DownMovesTheFocusByPosition", false, false, InputEvent::keyDown(K::Down),
     words({"focus-down"})},
    {"DpadRightMovesTheFocus", false, false, InputEvent::padDown(P::DpadRight),
     words({"focus-right"})},
    {"EnterWithNoFocusShowsIt", false, false, InputEvent::keyDown(K::Enter), words({"focus-next"})},
    {"PadAPressesInMenus", false, true, InputEvent::padDown(P::A), words({"press-focus"})},
    {"ShotsAndItemsNeedThePlayScreen", false, false, InputEvent::keyDown(K::One), words({})},
    {"CannonsNeedThePlayScreen", false, false, InputEvent::padDown(P::LeftShoulder), words({})},
    {"StickStepsTheFocus", false, false, InputEvent::stick(0.0f, -0.9f), words({"focus-down"})},
    {"SmallStickTravelIsNothing", false, false, InputEvent::stick(0.4f, 0.0f), words({})},
};

INSTANTIATE_TEST_SUITE_P(Table, ControlMapperPress, testing::ValuesIn(kPresses),
                         [](const testing::TestParamInfo<PressCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(ControlMapper, HeldFireRepeatsAtItsRateOnTheFrameClock) {
    RecordingTarget target;
    target.play = true;
    ControlMapper mapper(target);
    mapper.handle(InputEvent::keyDown(InputKey::Space));
    // One second in frames of 1/8 s (exact in binary): the press, then a
    // shot every 0.25 s, also when one frame spans two of them.
    for (int i = 0; i < 6; ++i) mapper.update(0.125f);
    mapper.update(0.25f);
    // The press gives one shot, six frames of 0.125 s make 0.75 s and three more, and the 0.25 s
    // frame gives the fifth.
    EXPECT_EQ(target.calls, words({"fire", "fire", "fire", "fire", "fire"}));
    mapper.handle(InputEvent::keyUp(InputKey::Space));
    // Were the key still held, this second would add four shots.
    mapper.update(1.0f);
    EXPECT_EQ(target.calls.size(), 5u) << "released: no more shots";
    // The next press fires at once and its repeats count from it.
    mapper.handle(InputEvent::keyDown(InputKey::Space));
    mapper.update(0.125f);
    // The new press is the sixth shot. Only 0.125 s has passed since, half the interval, so no
    // repeat is due; time left over from the earlier hold must not bring one forward.
    EXPECT_EQ(target.calls.size(), 6u);
}

TEST(ControlMapper, HeldTurningFollowsTheFrameTimeAndStopsWithThePlayScreen) {
    RecordingTarget target;
    target.play = true;
    ControlMapper mapper(target);
    mapper.handle(InputEvent::keyDown(InputKey::D));
    mapper.update(0.5f);
    // The angle depends on the time held and not on the number of frames: half a second gives half
    // of the rate per second.
    EXPECT_FLOAT_EQ(target.turned, 0.5f * ControlMapper::kTurnRate);
    mapper.handle(InputEvent::keyDown(InputKey::Left));  // both: they cancel
    mapper.update(0.5f);
    EXPECT_FLOAT_EQ(target.turned, 0.5f * ControlMapper::kTurnRate);
    mapper.handle(InputEvent::keyUp(InputKey::D));
    mapper.update(0.25f);
    // Only Left is down now, so a quarter second takes 0.25 off the 0.5 reached before.
    EXPECT_FLOAT_EQ(target.turned, 0.25f * ControlMapper::kTurnRate);

    // A panel opens: nothing turns until it is gone.
    target.play = false;
    // Left is still held here, so an unchanged angle shows that the mapper asks the target on each
    // update and does not rely on the state at the time of the press.
    mapper.update(1.0f);
    EXPECT_FLOAT_EQ(target.turned, 0.25f * ControlMapper::kTurnRate);

    // The stick turns in proportion to its travel.
    target.play = true;
    // Left has stayed down through the panel. Without this release it would turn along with the
    // stick and spoil the sum below.
    mapper.handle(InputEvent::keyUp(InputKey::Left));
    mapper.handle(InputEvent::stick(-0.5f, 0.0f));
    mapper.update(1.0f);
    // Half travel to the left for one second takes 0.5 off the 0.25 from before.
    EXPECT_FLOAT_EQ(target.turned, (0.25f - 0.5f) * ControlMapper::kTurnRate);
}

TEST(ControlMapper, NothingStaysHeldAfterReleaseAllOrAPadThatWentAway) {
    RecordingTarget target;
    target.play = true;
    ControlMapper mapper(target);
    mapper.handle(InputEvent::keyDown(InputKey::Space));
    mapper.handle(InputEvent::keyDown(InputKey::Right));
    mapper.releaseAll();
    // Drops the shot fired by the press itself, so that whatever the update adds stands alone.
    target.calls.clear();
    mapper.update(1.0f);
    EXPECT_TRUE(target.calls.empty());
    // A key still physically down after the release fires again on its
    // next press rather than being taken for a repeat.
    mapper.handle(InputEvent::keyDown(InputKey::Space));
    // No key-up came in between, so this passes only if releaseAll() also forgets which keys are
    // down.
    EXPECT_EQ(target.calls, words({"fire"}));

    target.calls.clear();
    // Lets go of the keyboard, leaving the pad as the only source of held input before it is
    // removed.
    mapper.handle(InputEvent::keyUp(InputKey::Space));
    mapper.handle(InputEvent::padDown(PadButton::A));
    mapper.handle(InputEvent::stick(1.0f, 0.0f));
    mapper.handle(InputEvent::padRemoved());
    // The angle is cleared after the removal, so any turn counted below could only come from a
    // stick position that was kept.
    target.turned = 0.0f;
    mapper.update(1.0f);
    EXPECT_EQ(target.calls, words({"fire"})) << "only the press itself";
    EXPECT_EQ(target.turned, 0.0f);
}

// A second key-down with no key-up between them is what a keyboard's auto-repeat sends while a key
// is held; taking it for a press would skip through the cannons.
TEST(ControlMapper, AKeyRepeatIsNotASecondPress) {
    RecordingTarget target;
    target.play = true;
    ControlMapper mapper(target);
    mapper.handle(InputEvent::keyDown(InputKey::E));
    mapper.handle(InputEvent::keyDown(InputKey::E));
    EXPECT_EQ(target.calls, words({"next-gun"}));
}

TEST(InputEvent, EveryEventReadsBackFromItsText) {
    std::vector<InputEvent> events;
    // Count closes the enum, so a key added before it is covered here without changing the test,
    // provided the values run on from 0 without gaps.
    for (int k = 0; k < static_cast<int>(InputKey::Count); ++k) {
        events.push_back(InputEvent::keyDown(static_cast<InputKey>(k)));
        events.push_back(InputEvent::keyUp(static_cast<InputKey>(k)));
    }
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
        events.push_back(InputEvent::padDown(static_cast<PadButton>(b)));
        events.push_back(InputEvent::padUp(static_cast<PadButton>(b)));
    }
    events.push_back(InputEvent::stick(0.1f, -1.0f));
    // One third has no short decimal form and the other value lies just below 1, so text with too
    // few digits would read back as a different number.
    events.push_back(InputEvent::stick(1.0f / 3.0f, 32767.0f / 32768.0f));
    events.push_back(InputEvent::padRemoved());
    for (const InputEvent& event : events) {
        const std::string text = formatInputEvent(event);
        const std::optional<InputEvent> back = parseInputEvent(text);
        // Stops the test before the empty optional would be dereferenced on the next line.
        ASSERT_TRUE(back) << text;
        EXPECT_TRUE(*back == event) << text;
    }
    // Each text fails in its own way, among them a missing or unknown name, an axis beyond 1, a
    // missing axis, a value that is not a number, and words left over at the end.
    for (const char* bad : {"", "key-down", "key-down f13", "pad-up z", "stick 2 0", "stick 0",
                            "stick nan 0", "key-down space extra", "jump"}) {
        EXPECT_FALSE(parseInputEvent(bad)) << bad;
    }
}

}  // namespace
