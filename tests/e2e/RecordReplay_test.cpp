// Recorded sessions replayed headless: the same saved state (hash) and the
// same events, for a session with shots, catches, a level up, a task
// completion, a sandbox purchase and a trip to the background; and
// recordings that cannot be replayed say why and run nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

namespace fs = std::filesystem;

// Records a scripted game session, replays the recording in a second run and compares the two
// results. preparedPlayer builds the player's folder, richSession supplies the script, and replay
// starts the program again with output files of its own, so both runs end up as SessionResult
// values that can be compared field by field. The refusal test starts from one good recording and
// breaks it in several ways; resealed recomputes the check line where a fault other than a bad
// check has to be reached.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// FNV-1a over the bytes: XOR first, then multiply, wrapping at 64 bits. It must agree with the sum
// the program writes in a recording, or the resealed cases would all be refused as damaged. The
// loop takes unsigned char so that bytes from 0x80 up are not sign-extended into the high bits.
uint64_t fnv1a(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A recording with its body changed and its check made to fit again.
std::string resealed(std::string text, const std::string& from, const std::string& to) {
    // The sum covers the text before the check line, so the old line is dropped first. rfind takes
    // the last "check " in case the word also occurs earlier.
    text = text.substr(0, text.rfind("check "));
    // Only the first match is changed, and `from` must occur in the text: otherwise find gives
    // npos and replace throws std::out_of_range.
    text.replace(text.find(from), from.size(), to);
    char check[40];
    std::snprintf(check, sizeof check, "check %016llx\n",
                  static_cast<unsigned long long>(fnv1a(text)));
    return text + check;
}

// Takes the 16 characters after "hash=" (5 long). Output without a hash gives an empty string,
// which the refusal test reads as a sign that no session ran.
std::string printedHash(const std::string& output) {
    const size_t at = output.find("hash=");
    return at == std::string::npos ? std::string() : output.substr(at + 5, 16);
}

// The output files are named after `name`, so several replays can share one folder without
// overwriting each other's state and events. `extra` goes last on the command line.
SessionResult replay(const std::string& dir, const std::string& recording, const std::string& name,
                     std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--replay",     recording,
                                     "--resources",  coral::test::resourceDir(),
                                     "--event-log",  dir + "/" + name + ".events",
                                     "--state-dump", dir + "/" + name + ".state"};
    args.insert(args.end(), extra.begin(), extra.end());
    SessionResult result = runGame(args, dir);
    readSessionFiles(dir + "/" + name + ".state", dir + "/" + name + ".events", result);
    return result;
}

// A player from a first session, then a day of play: just short of a level
// and of the 3000-gold task, so a catch levels up and the purchase
// completes the task.
std::string preparedPlayer(const std::string& name) {
    std::string dir = coral::test::makeScratchDir(name);
    const SessionResult first = runSession(dir, "first", firstStartToFisheries());
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(first.exitCode, 0) << first.output;
    // Seeded after the first session, which saves a gold value of its own. The sandbox purchase
    // adds 250, so 2900 becomes 3150 and passes 3000 as long as shots cost no more than 150 beyond
    // what catches bring in.
    seedSetting(dir, "K_USER_GOLD", "<integer>2900</integer>");
    seedSetting(dir, "K_USER_EXP", "<integer>899</integer>");
    return dir;
}

// The expect lines guard the route: if the key presses end on another button, expect-focus fails,
// the run's exit code is no longer 0 and the caller stops before comparing anything. The steps
// depend on each other, so a changed key press or wait can shift everything after it.
std::string richSession() {
    return "wait 0.5\n" + tap(kMainStart) + "wait 0.5\nexpect-scene OZSeeChooseScene\n" +
           enterFirstFishery() + shootAt(kMiddleShots) +
           "wait 2\n"
           "press 1\n"
           "wait 2\n"
           "log the store by keys, the first gold pack\n"
           "press down\npress down\npress enter\nwait 0.5\n"
           "press up\npress up\npress enter\nwait 0.2\n"
           "press enter\npress down\npress left\npress left\n"
           "expect-focus 400 360\n"
           "press enter\nwait 0.2\npress escape\nwait 0.5\n"
           "background\n"
           "wait 1\n"
           "foreground\n"
           "wait 1.5\n"
           "press escape\n"
           "wait 0.5\n" +
           shootAt(kTopShots) + "wait 1\nbackground\nwait 0.2\n";
}

TEST(RecordReplay, AReplayEndsInTheRecordedStateWithTheSameEvents) {
    const std::string dir = preparedPlayer("e2e-record-replay");
    const std::string recording = dir + "/session.rec";
    const SessionResult recorded = runSession(dir, "record", richSession(), kNoonDay1,
                                              {"--sandbox-store", "--record", recording});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;

    // The session holds what the round trip must carry.
    std::vector<std::string> levels;
    // Collects every level reached instead of checking the last one, since the session may go on
    // past level 2.
    for (const LoggedEvent& e : recorded.named("OZEVENT_LEVEL_UP")) {
        levels.push_back(e.payload.at("level"));
    }
    EXPECT_NE(std::find(levels.begin(), levels.end(), "2"), levels.end()) << recorded.eventText;
    EXPECT_FALSE(recorded.named("OZEVENT_TASK_COMPLETE").empty()) << recorded.eventText;
    EXPECT_FALSE(recorded.named("OZEVENT_GAME_ENTER_BACKGROUND").empty());
    // Catches arrive under two event names, so the coins of both are added up. Payload values are
    // text, hence stoi.
    int caught = 0;
    for (const char* report : {"OZEVENT_CATCH_FISH", "OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER"}) {
        for (const LoggedEvent& e : recorded.named(report)) {
            caught += std::stoi(e.payload.at("coin"));
        }
    }
    EXPECT_GT(caught, 0) << "a catch";
    EXPECT_GE(recorded.named("OZEVENT_COIN_COST").size(), kMiddleShots.size()) << "shots";
    bool bought = false;
    const std::vector<LoggedEvent> balances = recorded.named("OZEVENT_ACCOUNT_CHANGE");
    // Looks for two neighbouring balances exactly 250 apart, for example 2880 followed by 3130. It
    // starts at 1 to have a predecessor; with fewer than two balances `bought` stays false.
    for (size_t i = 1; i < balances.size(); ++i) {
        bought = bought || std::stoi(balances[i].payload.at("coin")) -
                                   std::stoi(balances[i - 1].payload.at("coin")) ==
                               250;
    }
    EXPECT_TRUE(bought) << "the sandbox purchase";

    // Replayed from the file alone, elsewhere: the player's folder is not
    // read, and it is left as it was.
    const std::string before = readText(dir + "/data/settings.plist");
    const SessionResult replayed = replay(dir, recording, "replay");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(replayed.hash, recorded.hash);
    // The hash is checked twice: as read from the session's files and as printed in the program's
    // output.
    EXPECT_EQ(printedHash(replayed.output), recorded.hash) << replayed.output;
    EXPECT_EQ(replayed.stateText, recorded.stateText);
    EXPECT_EQ(replayed.eventText, recorded.eventText);
    EXPECT_EQ(readText(dir + "/data/settings.plist"), before);

    // Frames along the way: one every 2 s of the session's game time.
    const std::string frames = dir + "/frames";
    const SessionResult pictured =
        replay(dir, recording, "pictured", {"--screenshot-every", "2", frames});
    ASSERT_EQ(pictured.exitCode, 0) << pictured.output;
    EXPECT_EQ(pictured.hash, recorded.hash) << "pictures change nothing";
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(frames)) {
        EXPECT_GT(fs::file_size(entry.path()), 1000u) << entry.path();
        ++count;
    }
    // The last event's time stands in for the session length. With a last event at 21 s, 21 / 2 is
    // cut to 10, and at least 9 pictures are expected. The script waits far longer than 2 s, which
    // keeps the unsigned subtraction from going below zero.
    const double seconds = recorded.events.empty() ? 0.0 : recorded.events.back().time;
    EXPECT_GE(count, static_cast<size_t>(seconds / 2.0) - 1) << "session of " << seconds << " s";
}

TEST(RecordReplay, ARecordingThatCannotBeReplayedSaysWhyAndRunsNothing) {
    const std::string dir = coral::test::makeScratchDir("e2e-record-refused");
    const std::string good = dir + "/good.rec";
    const SessionResult recorded =
        runSession(dir, "record", "wait 0.5\n" + tap(kMainStart) + "wait 0.5\n", kNoonDay1,
                   {"--record", good});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string text = readText(good);
    ASSERT_NE(text.find("version coral-catch "), std::string::npos) << text;
    // Cuts out what follows "version " (8 characters) up to the line end. For "version coral-catch
    // 0.1.0" the newline is 25 characters after the start, and 25 - 8 leaves the 17 of
    // "coral-catch 0.1.0".
    const std::string version =
        text.substr(text.find("version ") + 8,
                    text.find('\n', text.find("version ")) - text.find("version ") - 8);

    std::string flipped = text;
    // Offset 6 is the "b" of "began". The length stays the same, so only the check can reveal the
    // change.
    flipped[flipped.find("touch began") + 6] = 'X';
    // `says` is a part of the expected message. The last three cases are resealed so that the
    // check passes and the later tests of version, format and frame count are reached. Putting a 1
    // after "\nend " turns a count of 95 into 195, and the newline ties the match to a line start.
    const struct {
        const char* name;
        std::string contents;
        const char* says;
    } cases[] = {
        {"flipped", flipped, "damaged (its contents do not match its check)"},
        {"cut", text.substr(0, text.size() / 2), "damaged (it ends early"},
        {"empty", "", "not a coral-catch recording"},
        {"other version", resealed(text, "version " + version, "version coral-catch 0.1.0"),
         "recorded by coral-catch 0.1.0"},
        {"other format", resealed(text, "coral-catch-recording 1", "coral-catch-recording 7"),
         "recording format 7"},
        {"frames that do not add up", resealed(text, "\nend ", "\nend 1"),
         "the frame count does not add up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + std::string(c.name) + ".rec";
        writeText(path, c.contents);
        const SessionResult run = replay(dir, path, "refused");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(printedHash(run.output), "") << "nothing ran";
        // All cases share the name "refused", so a state file left by any one of them would show
        // up here.
        EXPECT_FALSE(fs::exists(dir + "/refused.state"));
    }

    // A player's saved game is never replaced by a replay's start.
    fs::create_directories(dir + "/player");
    // The recording itself is good, so the refusal must come from the settings file already in the
    // data folder. Its text need not be a real save, as only its bytes are compared.
    writeText(dir + "/player/settings.plist", "saved game");
    const SessionResult guarded = replay(dir, good, "guarded", {"--data-dir", dir + "/player"});
    EXPECT_EQ(guarded.exitCode, 2) << guarded.output;
    EXPECT_EQ(readText(dir + "/player/settings.plist"), "saved game");
}

}  // namespace
}  // namespace coral::e2e
