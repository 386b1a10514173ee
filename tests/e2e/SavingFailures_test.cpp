// Saving into a folder that cannot take the file: the game goes on, keeps
// the last good save, and says so once rather than at every save.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/GameProcess.h"
#include "engine/Plist.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace coral::e2e {
namespace {

size_t count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

std::vector<std::string> sessionArgs(const std::string& dir, const std::string& script) {
    return {"--data-dir",   dir + "/data",
            "--resources",  coral::test::resourceDir(),
            "--fixed-time", std::to_string(kNoonDay1),
            "--script",     script};
}

// With a file-size limit smaller than the settings file, the first save
// that grows the file would raise SIGXFSZ.
TEST(SavingFailures, AFileSizeLimitFailsTheSaveInsteadOfEndingTheGame) {
    const std::string dir = coral::test::makeScratchDir("e2e-file-size-limit");
    const SessionResult first = runSession(dir, "first", firstStartToFisheries());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string settings = dir + "/data/settings.plist";
    const engine::ValueMap saved = engine::plist::readDictionary(settings);
    ASSERT_EQ(saved.at("K_USER_GOLD").asInt(), 320);

    const std::string script = dir + "/limited.script";
    {
        std::ofstream(script) << "wait 1\n" + tap(kMainStart) + "wait 0.5\n" + enterFirstFishery() +
                                     shootAt(kTopShots) +
                                     "background\n"
                                     "wait 1\n"
                                     "foreground\n"
                                     "wait 2\n";
    }
    const SessionResult limited =
        runGame(sessionArgs(dir, script), dir, static_cast<long>(fs::file_size(settings)) / 2);
    EXPECT_EQ(limited.exitCode, 0) << limited.output;
    EXPECT_EQ(engine::plist::readDictionary(settings), saved) << "the old save stays";
}

// Every save fails the same way (the temporary file's place is taken): one
// log line for the whole session, not one per save.
TEST(SavingFailures, ARepeatedFailureIsLoggedOnce) {
    const std::string dir = coral::test::makeScratchDir("e2e-save-fails");
    const SessionResult first = runSession(dir, "first", firstStartToFisheries());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    fs::create_directory(dir + "/data/settings.plist.tmp");

    std::string shots;
    for (int i = 0; i < 12; ++i) shots += shootAt(kTopShots, 1.0);
    const SessionResult run =
        runSession(dir, "failing",
                   "wait 1\n" + tap(kMainStart) + "wait 0.5\n" + enterFirstFishery() + shots +
                       "background\n"
                       "wait 1\n"
                       "foreground\n"
                       "wait 2\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(count(run.output, "not saved"), 1u) << run.output;
    EXPECT_EQ(engine::plist::readDictionary(dir + "/data/settings.plist").at("K_USER_GOLD").asInt(),
              320);
}

}  // namespace
}  // namespace coral::e2e
