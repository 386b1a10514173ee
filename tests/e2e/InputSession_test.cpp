// Whole sessions on how input reaches the screens: one back key press is
// heard by the topmost panel only, however often the screen beneath it left
// and re-entered the scene, and two taps inside one frame start one scene
// change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

// The settings panel's buttons (unscaled, a column of three 52-high buttons
// with gaps of 20 centred at (W/2 - 170, H/2 - 20)) and the about screen's
// Close (W/2 + 270, H/2 + 240) on the 960 x 640 frame.
constexpr Point kSettingsAbout{310, 228};
constexpr Point kAboutClose{750, 560};

/// Two touches, both lifted, between the same two frames.
std::string doubleTap(Point point) {
    const std::string at = std::to_string(point.x) + " " + std::to_string(point.y) + "\n";
    return "down 1 " + at + "up 1 " + at + "down 2 " + at + "up 2 " + at;
}

std::vector<std::string> playVisits(const SessionResult& run) {
    std::vector<std::string> visits;
    for (const LoggedEvent& event : run.events) {
        if (event.name == "OZEVENT_GAME_ENTER_MAIN_VIEW") visits.push_back("enter");
        if (event.name == "OZEVENT_EXIT_MAIN_GAMEVIEW") visits.push_back("exit");
    }
    return visits;
}

TEST(InputSession, BackKeyAfterAboutClosesOnlyTheSettingsPanel) {
    const std::string dir = coral::test::makeScratchDir("e2e-input-about-back");
    const SessionResult run = runSession(
        dir, "about-back",
        firstStartToFisheries() + enterFirstFishery() +
            "key menu\n"
            "wait 0.3\n" +
            tap(kSettingsAbout) + "wait 0.5\nexpect-scene OZAboutScene\n" + tap(kAboutClose) +
            "wait 0.5\n"
            "expect-scene GameScene\n"
            // The panel hears this one and closes; the game stays.
            "key back\n"
            "wait 0.5\n"
            "expect-scene GameScene\n"
            // With the panel gone the play scene hears the next.
            "key back\n"
            "wait 0.5\n"
            "expect-scene OZSeeChooseScene\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

TEST(InputSession, TwoTapsOnGoBuildOnePlaySceneAndTasksStayOn) {
    const std::string dir = coral::test::makeScratchDir("e2e-input-double-go");
    const SessionResult run = runSession(dir, "double-go",
                                         firstStartToFisheries() + doubleTap(kFisheryGo) +
                                             "wait 4\n"
                                             "expect-scene GameScene\n"
                                             "key back\n"
                                             "wait 0.5\n"
                                             "expect-scene OZSeeChooseScene\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // One play scene: entered once and left once; no exit of a scene that
    // never ran switched the task manager off in between.
    EXPECT_EQ(playVisits(run), (std::vector<std::string>{"enter", "exit"})) << run.eventText;
}

TEST(InputSession, TwoTapsOnStartShowTheLoginReward) {
    const std::string dir = coral::test::makeScratchDir("e2e-input-double-start");
    const SessionResult run = runSession(dir, "double-start",
                                         "wait 0.5\n" + doubleTap(kMainStart) +
                                             "wait 0.5\n"
                                             "expect-scene OZLoginCoinsScene\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

TEST(InputSession, TwoTapsOnHelpPushOneHelpScreen) {
    const std::string dir = coral::test::makeScratchDir("e2e-input-double-help");
    const SessionResult run = runSession(dir, "double-help",
                                         "wait 0.5\n" + doubleTap(kMainHelp) +
                                             "wait 0.5\n"
                                             "expect-scene HelpScene\n"
                                             "key back\n"
                                             "wait 0.5\n"
                                             "expect-scene MainScene\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace coral::e2e
