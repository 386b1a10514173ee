// A session recorded in a real window (on an Xvfb display), driven by
// events injected into SDL's queue: mouse clicks, keys and a virtual game
// controller plugged in mid-session. The recording, replayed headless by
// the real program, ends in the same state with the same events.

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "GameServices.h"
#include "SessionRecorder.h"
#include "SessionRecording.h"
#include "WindowSession.h"
#include "app/AdsAndroid.h"
#include "e2e/GameProcess.h"
#include "e2e/WindowDriver.h"
#include "e2e/WindowGame.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/WindowShell.h"
#include "support/ScopedState.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

namespace fs = std::filesystem;

// The window session runs inside a block and writes a recording, an event log and a state dump; a
// separate headless process then replays the recording into files of its own, and the two sets are
// compared. Every time passed to the driver is game time, which moves when a frame reports its dt.
TEST(WindowRecord, ASessionRecordedInAWindowReplaysHeadlessToTheSameStateAndEvents) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup installs it)";
    // Has to come before the shell opens, because SDL picks its video driver and display from the
    // environment.
    useDisplay(display);

    const std::string dir = coral::test::makeScratchDir("e2e-window-record");
    const std::string recordingPath = dir + "/window.rec";
    useFreshData(dir);
    const coral::test::OnScopeExit director = useFreshDirector();

    SessionRecording header;
    // Clock and seed in the header match the fixed time in the options below, so the replay starts
    // from the same values as the window session.
    header.clock = kNoonDay1;
    header.seed = static_cast<long>(kNoonDay1);
    header.sandboxStore = true;
    SessionOptions options;
    options.fixedTime = kNoonDay1;
    options.eventLogPath = dir + "/window.events";
    options.stateDumpPath = dir + "/window.state";
    options.callerCountsFrames = true;

    int code = -1;
    bool padSeen = false;
    {
        AppDelegate app;
        installGame(app);
        DesktopHost host(true);
        AdsAndroid::setHost(&host);
        // Declared after the host, so it is destroyed first: the global pointer is cleared before
        // the host goes, also when an assertion returns early.
        const coral::test::OnScopeExit noHost([] { AdsAndroid::setHost(nullptr); });
        SessionRecorder session(options);
        SessionRecordingWriter writer(recordingPath);
        ASSERT_TRUE(writer.ok());
        engine::WindowOptions window;
        window.title = "Coral Catch test";
        window.vsync = false;
        engine::WindowShell shell(window);
        ASSERT_TRUE(shell.open());
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "a real window, not the dummy one";
        Driver drive(shell.getWindowId());

        // The menus by keys, fishery 1 by mouse, then shots by mouse, key
        // and gamepad, the cannon and an item by gamepad.
        drive.at(0.5, [&] {
            // Each key call queues its press and release together, so both keys arrive in this
            // order in one batch.
            drive.key(SDLK_DOWN);
            drive.key(SDLK_RETURN);
        });
        drive.at(1.0, [&] {
            drive.key(SDLK_RETURN);
            drive.key(SDLK_RETURN);
        });
        // The constant counts y upwards while clicks count it downwards, hence the subtraction
        // from the window height of 640.
        drive.at(1.5, [&] { drive.click(kFisheryGo.x, 640 - kFisheryGo.y); });
        // The shots come once play takes clicks, however long its pictures
        // take to load here.
        drive.when(
            2.0, 60.0, playIsReady,
            [&](double ready) {
                // These steps run after this callback has returned, so their lambdas use drive and
                // padSeen from the outer scope, and ready serves just to compute times. If play is
                // ready at 2.3, this click comes at 2.8 and lands on window point (300, 290), and
                // the quit comes at 7.3.
                drive.at(ready + 0.5, [&] { drive.click(300, 640 - 350); });
                drive.at(ready + 0.8, [&] { drive.key(SDLK_SPACE); });
                // Comes before the first pad button, since padButton does nothing while no pad is
                // open.
                drive.at(ready + 1.0, [&] { drive.plugPad(); });
                drive.at(ready + 1.3, [&] { drive.padButton(SDL_CONTROLLER_BUTTON_A, true); });
                // Press and release need separate times: SDL applies a virtual button's state at
                // its next joystick update, so setting both within one frame would lose the press.
                drive.at(ready + 1.4, [&] { drive.padButton(SDL_CONTROLLER_BUTTON_A, false); });
                drive.at(ready + 1.6,
                         [&] { drive.padButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true); });
                drive.at(ready + 1.7, [&] {
                    drive.padButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
                    // Sampled while the pad is still attached; unplugPad later clears the pointer
                    // that padPlugged tests.
                    padSeen = drive.padPlugged();
                });
                drive.at(ready + 2.0, [&] { drive.padButton(SDL_CONTROLLER_BUTTON_X, true); });
                drive.at(ready + 2.1, [&] { drive.padButton(SDL_CONTROLLER_BUTTON_X, false); });
                drive.at(ready + 3.5, [&] { drive.unplugPad(); });
                drive.at(ready + 4.0, [&] { drive.click(600, 640 - 450); });
                drive.at(ready + 5.0, [&] { drive.quit(); });
            },
            [&] { drive.quit(); });

        // Nothing scheduled above has run yet; the callback drives it, once per reported frame.
        code = runWindowSession(shell, app, session, &writer, header,
                                [&drive](float dt) { drive.afterFrame(dt); });
        EXPECT_TRUE(drive.done());
        EXPECT_TRUE(session.finishStateDump());
    }
    ASSERT_EQ(code, 0);
    // Also false when play was not ready within 60 game seconds, as the pad steps are then not
    // scheduled.
    ASSERT_TRUE(padSeen) << "the virtual game controller could not be attached";

    SessionResult windowed;
    readSessionFiles(dir + "/window.state", dir + "/window.events", windowed);
    // Cannon 1, then the gamepad's next cannon (5 at level 1).
    std::vector<std::string> costs;
    for (const LoggedEvent& e : windowed.named("OZEVENT_COIN_COST")) {
        if (e.time > 0.0) costs.push_back(e.payload.at("coin"));
    }
    // In order: mouse click, space and pad A at 1 gold each, then the last click at 5 after the
    // right shoulder changed the cannon. The item adds no entry.
    EXPECT_EQ(costs, (std::vector<std::string>{"1", "1", "1", "5"})) << windowed.eventText;
    EXPECT_FALSE(windowed.named("OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER").empty())
        << "the gamepad's item";
    EXPECT_FALSE(windowed.named("OZEVENT_GAME_ENTER_BACKGROUND").empty()) << "closing";

    const SessionResult replayed =
        runGame({"--replay", recordingPath, "--resources", coral::test::resourceDir(),
                 "--event-log", dir + "/replay.events", "--state-dump", dir + "/replay.state"},
                dir);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    SessionResult replay;
    readSessionFiles(dir + "/replay.state", dir + "/replay.events", replay);
    // The hash is a quick verdict; the text comparisons below show what differs.
    EXPECT_EQ(replay.hash, windowed.hash);
    EXPECT_NE(replayed.output.find("hash=" + windowed.hash), std::string::npos) << replayed.output;
    EXPECT_EQ(replay.stateText, windowed.stateText);
    EXPECT_EQ(replay.eventText, windowed.eventText);
}

}  // namespace
}  // namespace coral::e2e
