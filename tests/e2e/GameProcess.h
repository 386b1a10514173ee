#pragma once
// Runs the real coral-catch program headless through one scripted session
// and reads back what it left: exit code, console output, the state dump
// and the event log.
//
// The program is found through the environment variable CORAL_CATCH_EXE
// when set, else at ../desktop/coral-catch beside this test program's own
// folder (the build tree's layout: build/tests/e2e_tests and
// build/desktop/coral-catch). Build the coral-catch target (or everything)
// before running these tests.
//
// Every child runs with TZ=UTC, the dummy SDL drivers, the built resources
// and its own data folder, so a session does not depend on the machine.

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace coral::e2e {

/// 2024-03-15 12:00:00 UTC: noon, so a session of a few minutes stays
/// inside one day.
inline constexpr std::time_t kNoonDay1 = 1710504000;
inline constexpr std::time_t kOneDay = 86400;

/// Window points (960 x 640 frame, UI scale 1) of the buttons the sessions
/// press, from the screens' layout rules.
struct Point {
    int x;
    int y;
};
inline constexpr Point kMainStart{480, 274};
inline constexpr Point kMainHelp{480, 194};
inline constexpr Point kLoginOk{760, 60};
inline constexpr Point kFisheryGo{480, 210};
inline constexpr Point kFisheryBack{800, 50};

/// Shots across the middle of the water; with the fixed clock of kNoonDay1
/// and firstStartToFisheries + enterFirstFishery before them, one catches a
/// fish.
inline const std::vector<Point> kMiddleShots{{200, 300}, {400, 350}, {600, 300}, {800, 350},
                                             {300, 450}, {500, 450}, {700, 450}, {250, 250},
                                             {750, 250}, {480, 380}};
/// Shots into the open water at the top, where nothing swims that early.
inline const std::vector<Point> kTopShots{
    {480, 620}, {120, 600}, {840, 600}, {300, 620}, {660, 620}};

/// "tap X Y" for a script.
std::string tap(Point point);

/// Start on the main menu, the login reward (first start of the day), OK,
/// and the fishery selection; 1 s of game time.
std::string startThroughLoginReward();
/// A first start from the main menu through the login reward to the
/// fishery selection, checking the fresh player on the way; 1.5 s of game
/// time.
std::string firstStartToFisheries();
/// Go on fishery 1, then the 3.5 s until the cannon can fire (textures,
/// then the cannon sliding in).
std::string enterFirstFishery();
/// One tap per point, `gap` seconds apart (the wait follows each tap).
std::string shootAt(const std::vector<Point>& points, double gap = 0.25);

struct LoggedEvent {
    double time = 0.0;
    std::string name;
    std::map<std::string, std::string> payload;
};

struct SessionResult {
    int exitCode = -1;
    /// Ended by the test's SIGKILL (runSessionKilled).
    bool killed = false;
    /// Everything the program wrote to stdout and stderr.
    std::string output;
    /// The state dump: keys and values, and the hash line's value.
    std::map<std::string, std::string> state;
    std::string hash;
    std::string stateText;
    std::vector<LoggedEvent> events;
    std::string eventText;

    /// The state value of a key, "" when missing.
    std::string value(const std::string& key) const;
    /// Events with this name, in order.
    std::vector<LoggedEvent> named(const std::string& name) const;
};

/// The program's path (see above); "" when it is not there.
std::string gameExecutable();

/// Runs the program with `args` (after the program name), under a guard of
/// `guardSeconds`; the result holds the exit code and the output only.
/// A `fileSizeLimit` of 0 or more caps every file the child writes at that
/// many bytes (RLIMIT_FSIZE), as a full quota or `ulimit -f` would.
SessionResult runGame(const std::vector<std::string>& args, const std::string& workDir,
                      long fileSizeLimit = -1, int guardSeconds = 60);

/// One session in `workDir`: the player data lives in workDir/data (kept
/// between sessions in the same folder), the script is written to
/// workDir/<name>.script, and the event log and state dump land beside it.
/// `extraArgs` go after the standard ones.
SessionResult runSession(const std::string& workDir, const std::string& name,
                         const std::string& script, std::time_t fixedTime = kNoonDay1,
                         const std::vector<std::string>& extraArgs = {});

/// Fills the state and events of `result` from the state dump and the
/// event log at these paths.
void readSessionFiles(const std::string& statePath, const std::string& eventsPath,
                      SessionResult& result);

/// As runSession, but the program is killed with SIGKILL `delayMs`
/// milliseconds after `killWhen` first holds for the event log written so
/// far (it is flushed line by line); a program that ends first is not
/// killed. The state dump is then absent: read the saved settings with the
/// next session.
SessionResult runSessionKilled(const std::string& workDir, const std::string& name,
                               const std::string& script,
                               const std::function<bool(const std::string& eventLog)>& killWhen,
                               int delayMs, std::time_t fixedTime = kNoonDay1);

/// Replaces (or adds) one saved setting in workDir/data/settings.plist, as
/// plist XML ("<integer>5</integer>", "<string>ta01</string>", "<true/>"),
/// so the next session starts from a prepared player.
void seedSetting(const std::string& workDir, const std::string& key,
                 const std::string& valueElement);

}  // namespace coral::e2e
