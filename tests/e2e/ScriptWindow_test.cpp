// A session script run in a real window (on an Xvfb display), every frame
// drawn and shown there: the same session as the script headless, ending
// in the same saved state and showing the same picture.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "GameServices.h"
#include "SessionRecorder.h"
#include "app/AdsAndroid.h"
#include "e2e/GameProcess.h"
#include "e2e/WindowDriver.h"
#include "e2e/WindowGame.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/WindowShell.h"
#include "support/TestPaths.h"
#include "support/Thumbnail.h"

namespace coral::e2e {
namespace {

// Plays one script twice, first headless in a separate process and then inside the test process
// with a real window, and compares the saved state's hash and a final screenshot. The windowed
// half builds the game objects itself: AppDelegate, DesktopHost and a SessionRecorder whose
// runScript drives the session. The display and data folder are set up before those objects exist,
// and results are read only after they are gone. A second test checks the option that asks for the
// window.
TEST(ScriptWindow, AScriptInAWindowEndsInTheStateAndPictureOfTheSameScriptHeadless) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup installs it)";
    const std::string dir = coral::test::makeScratchDir("e2e-script-window");
    const std::string session = firstStartToFisheries() + enterFirstFishery() +
                                shootAt(kMiddleShots) + "wait 1\nexpect-scene GameScene\n";

    // Each run gets its own scratch folder, so neither starts from the other's save. Only the
    // screenshot is written across, next to the windowed one.
    const SessionResult headless =
        runSession(coral::test::makeScratchDir("e2e-script-window-headless"), "play",
                   session + "screenshot " + dir + "/headless.png\n");
    ASSERT_EQ(headless.exitCode, 0) << headless.output;

    useDisplay(display);
    useFreshData(dir);
    const std::string scriptPath = dir + "/window.script";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before runScript opens it.
    std::ofstream(scriptPath) << session << "screenshot " << dir << "/window.png\n";
    SessionOptions options;
    options.scriptPath = scriptPath;
    options.fixedTime = kNoonDay1;
    options.stateDumpPath = dir + "/window.state";
    options.scriptInWindow = true;
    // Not 0, so that only a value returned by runScript can count as success.
    int code = -1;
    engine::ScopedLogCapture log;
    {
        AppDelegate app;
        installGame(app);
        DesktopHost host(false);
        AdsAndroid::setHost(&host);
        SessionRecorder recorder(options);
        code = recorder.runScript(engine::ShellOptions{}, app);
        // The host is a local of this block and AdsAndroid holds a plain pointer to it, so the
        // pointer is cleared before the host is destroyed.
        AdsAndroid::setHost(nullptr);
    }
    ASSERT_EQ(code, 0) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("window drawn with")) << "a window's renderer drew the frames";

    SessionResult windowed;
    // No event log was asked for in the options, hence the empty path.
    readSessionFiles(options.stateDumpPath, "", windowed);
    // Two empty hashes would compare equal, so an absent state dump has to fail here first.
    EXPECT_FALSE(windowed.hash.empty());
    EXPECT_EQ(windowed.hash, headless.hash) << windowed.stateText;

    const std::optional<engine::ImageData> shown = engine::loadImage(dir + "/window.png");
    const std::optional<engine::ImageData> drawn = engine::loadImage(dir + "/headless.png");
    ASSERT_TRUE(shown && drawn);
    EXPECT_EQ(shown->width, 960);
    EXPECT_EQ(shown->height, 640);
    // Compared as thumbnails with a small tolerance, since the two pictures need not match pixel
    // for pixel.
    const coral::test::ThumbnailDifference difference = coral::test::compareThumbnails(
        coral::test::makeThumbnail(*shown), coral::test::makeThumbnail(*drawn));
    EXPECT_LE(difference.meanDelta, 6.0);
    EXPECT_LE(difference.farShare, 0.02);
}

TEST(ScriptWindow, TheWindowWithoutAScriptIsRefused) {
    const SessionResult run =
        runGame({"--script-window"}, coral::test::makeScratchDir("e2e-script-window-alone"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--script-window goes with --script"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace coral::e2e
