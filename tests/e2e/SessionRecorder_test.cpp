// What the program records beside a script: its options are checked before
// anything runs, and a plain headless run (no script) records too.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

// Checks the program's command line from outside, by exit code, output and the files a run leaves.
// The parameterised test adds one bad option at a time to an otherwise valid script run and
// expects exit code 2 with a fitting message. The plain run has no script at all, yet must still
// write an event log and a state dump, which are read back line by line.
struct BadOptionsCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class BadSessionOptions : public ::testing::TestWithParam<BadOptionsCase> {};

TEST_P(BadSessionOptions, AreRefused) {
    const BadOptionsCase& c = GetParam();
    const std::string dir = coral::test::makeScratchDir(std::string("e2e-options-") + c.name);
    // A valid script, so the added options are the only thing left to refuse.
    std::ofstream(dir + "/ok.script") << "wait 0.1\n";
    std::vector<std::string> args{"--data-dir", dir + "/data", "--script", dir + "/ok.script"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const SessionResult run = runGame(args, dir);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
}

// The case name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores. It also names the scratch folder, so it has to be unique.
INSTANTIATE_TEST_SUITE_P(
    Options, BadSessionOptions,
    ::testing::Values(
        BadOptionsCase{"NegativeTime", {"--fixed-time", "-5"}, "--fixed-time: '-5' is not"},
        BadOptionsCase{"TimeNotANumber", {"--fixed-time", "noon"}, "--fixed-time: 'noon' is not"},
        BadOptionsCase{"ScreenshotWithScript",
                       {"--screenshot", "x.png"},
                       "--screenshot does not combine with --script"}),
    [](const ::testing::TestParamInfo<BadOptionsCase>& testInfo) { return testInfo.param.name; });

TEST(SessionRecorder, APlainHeadlessRunRecordsItsEventsAndSavedState) {
    const std::string dir = coral::test::makeScratchDir("e2e-plain-run");
    const SessionResult run =
        runGame({"--headless", "--after", "1", "--data-dir", dir + "/data", "--resources",
                 coral::test::resourceDir(), "--fixed-time", std::to_string(kNoonDay1),
                 "--event-log", dir + "/plain.events", "--state-dump", dir + "/plain.state"},
                dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::ifstream events(dir + "/plain.events");
    std::string first;
    std::getline(events, first);
    EXPECT_EQ(first, "0.000 OZEVENT_TASKDATA_INIT_COMPLETE");
    std::string line;
    // One matching line anywhere is enough. The comparison is evaluated before |=, so the flag
    // stays true once set.
    bool sawGold = false;
    while (std::getline(events, line)) sawGold |= line == "0.000 OZEVENT_COIN_ADD coin=300";
    EXPECT_TRUE(sawGold);

    std::ifstream state(dir + "/plain.state");
    std::vector<std::string> lines;
    while (std::getline(state, line)) lines.push_back(line);
    // Stops on an empty or absent dump, because back() needs at least one line.
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can only match at the start, so this tests that the last line begins
    // with "hash=".
    EXPECT_EQ(lines.back().rfind("hash=", 0), 0u) << lines.back();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "K_USER_GOLD=300"), lines.end());
}

}  // namespace
}  // namespace coral::e2e
