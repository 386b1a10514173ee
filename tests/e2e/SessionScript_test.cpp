// The script language as the program reads it: a malformed script is
// refused before anything runs, naming the file and line; a failed
// expectation fails the run, naming its line, and the script goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

// Feeds small scripts to the real program and reads the verdict from its exit code and output: 2
// for a script refused before it starts, 1 for a script that ran but had a failing command.
// Malformed lines come from a table of cases, each placed in the same surrounding script so that
// the reported line number is known. The remaining tests cover an absent script file, failed
// expectations and screenshots. Messages are matched in part, by file, line number and the telling
// words.
struct BadLineCase {
    const char* name;
    const char* line;
    const char* message;
};

class MalformedScript : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(MalformedScript, IsRefusedWithFileAndLineBeforeAnythingRuns) {
    const BadLineCase& c = GetParam();
    const std::string dir = coral::test::makeScratchDir(std::string("e2e-bad-") + c.name);
    // The bad command sits on line 4, after a comment and a blank line.
    const std::string script = std::string("# a session\nwait 0.1\n\n") + c.line + "\nwait 1\n";
    const SessionResult run = runSession(dir, "bad", script);

    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(dir + "/bad.script:4: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    // Refused before launch: no player was created and nothing was dumped.
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/settings.plist"));
    EXPECT_TRUE(run.stateText.empty()) << run.stateText;
}

// The numeric cases sit at different limits. "nan" is refused as not finite; 1e39 is a finite
// double but above the largest float, about 3.4e38; 2e6 fits a float easily and is refused for its
// range alone. "wait 3601" is well formed, so it is its size that is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedScript,
    ::testing::Values(
        BadLineCase{"UnknownCommand", "swim 3 4", "unknown command 'swim'"},
        BadLineCase{"WaitNotANumber", "wait soon", "wait: SECONDS must be"},
        BadLineCase{"WaitNegative", "wait -1", "wait: SECONDS must be"},
        BadLineCase{"WaitTooLong", "wait 3601", "wait: SECONDS must be"},
        BadLineCase{"TapMissingY", "tap 10", "tap: expected 'tap X Y'"},
        BadLineCase{"TapTrailingText", "tap 10 20 30", "tap: expected 'tap X Y'"},
        BadLineCase{"TapNotFinite", "tap 10 nan", "coordinates must be finite"},
        // Finite doubles that overflow the float a touch carries.
        BadLineCase{"TapBeyondFloat", "tap 1e39 1e39", "coordinates must be from"},
        BadLineCase{"MoveBeyondFloat", "move 1 10 -1e39", "coordinates must be from"},
        BadLineCase{"TapFarOffScreen", "tap 2e6 10", "coordinates must be from"},
        BadLineCase{"DownBadId", "down -1 10 20", "ID must be a whole number"},
        BadLineCase{"UnknownKey", "key home", "key: unknown key 'home'"},
        BadLineCase{"BackgroundWithArgument", "background now", "expected 'background'"},
        BadLineCase{"SettingWithoutValue", "expect-setting K_USER_GOLD",
                    "expected 'expect-setting KEY VALUE'"},
        BadLineCase{"ScreenshotWithoutPath", "screenshot", "expected 'screenshot PATH'"}),
    [](const ::testing::TestParamInfo<BadLineCase>& testInfo) { return testInfo.param.name; });

// The data folder and arguments are otherwise in order, and the message names the path that could
// not be read.
TEST(SessionScript, MissingScriptFileIsRefused) {
    const std::string dir = coral::test::makeScratchDir("e2e-missing-script");
    const SessionResult run =
        runGame({"--data-dir", dir + "/data", "--script", dir + "/none"}, dir);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(dir + "/none: cannot read the script file"), std::string::npos)
        << run.output;
}

TEST(SessionScript, FailedExpectationsFailTheRunAndTheRestStillRuns) {
    const std::string dir = coral::test::makeScratchDir("e2e-failed-expectations");
    const SessionResult run = runSession(dir, "expect",
                                         "wait 0.2\n"
                                         "expect-scene OZSeeChooseScene\n"
                                         "expect-setting K_USER_GOLD 299   # it is 300\n"
                                         "expect-setting K_USER_NO_SUCH_KEY 1\n"
                                         "expect-setting K_USER_GOLD 300.0\n"
                                         "expect-scene MainScene\n" +
                                             tap(kMainStart) +
                                             "wait 0.5\n"
                                             "expect-scene OZLoginCoinsScene\n"
                                             "log reached the end\n");

    // 1 and not 2: the script was accepted and ran, but expectations in it failed.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string file = dir + "/expect.script";
    EXPECT_NE(run.output.find(file + ":2: expect-scene: expected OZSeeChooseScene, running "
                                     "MainScene"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(file + ":3: expect-setting: K_USER_GOLD expected '299', found '300'"),
              std::string::npos)
        << run.output;
    EXPECT_NE(
        run.output.find(file + ":4: expect-setting: K_USER_NO_SUCH_KEY expected '1', not set"),
        std::string::npos)
        << run.output;
    // Lines 5, 6 and 9 held (300.0 is the number 300).
    for (const char* line : {":5:", ":6:", ":9:"}) {
        // Held expectations leave no message, so their line numbers must not appear in the output.
        EXPECT_EQ(run.output.find(file + line), std::string::npos) << run.output;
    }
    // The commands after the failures ran: Start led on to the reward.
    EXPECT_NE(run.output.find(file + ":10: reached the end"), std::string::npos) << run.output;
    // The player has 300 before the tap and 320 afterwards, so the 20 gold show that the game
    // really went on past the failures.
    EXPECT_EQ(run.value("K_USER_GOLD"), "320");
}

TEST(SessionScript, ScreenshotWritesAPictureOfTheRunningScreen) {
    const std::string dir = coral::test::makeScratchDir("e2e-screenshot");
    const SessionResult run = runSession(dir, "shot",
                                         "wait 0.2\n"
                                         "screenshot menu.png\n"
                                         "screenshot no-such-folder/menu.png\n");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(":3: screenshot: could not write 'no-such-folder/menu.png'"),
              std::string::npos)
        << run.output;

    // Relative paths are taken from the working folder; the file is a PNG.
    std::ifstream png(dir + "/menu.png", std::ios::binary);
    // Zeroed first, so a file that is absent or shorter than 8 bytes cannot match the signature.
    char magic[8] = {};
    png.read(magic, sizeof magic);
    // Both lengths are given explicitly because `magic` has no terminating zero.
    EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace coral::e2e
