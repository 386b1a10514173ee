/*
 * Runs the game as a child process and turns what it leaves on disk into a SessionResult. Small
 * builders produce script text, one step per line, which callers join into a session. Both kinds
 * of session go through runSessionWatched, which writes the script, clears old logs and hands over
 * to runGameWatched for fork, execve and the polling wait; readSessionFiles then parses the state
 * dump and event log. Player data stays in workDir/data between calls, so sessions sharing a
 * folder build on each other, and seedSetting edits that data between two of them.
 */
#include "e2e/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TestPaths.h"

// POSIX leaves it to the program to declare this variable itself.
extern char** environ;

namespace coral::e2e {

namespace {

namespace fs = std::filesystem;

// Sessions run under this default guard; runGame passes its own.
constexpr auto kGuard = std::chrono::seconds(60);

// A file that is missing gives "", which callers rely on: the kill check polls the event log
// before the child may have created it, and a killed session can leave no state dump.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The child's environment: ours, minus what would point it at our own
// settings or data, plus a fixed zone and the dummy drivers.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        // An entry without '=' counts as a name as a whole.
        const std::string name = text.substr(0, text.find('='));
        // Dropping the inherited entries first keeps names unique; with two TZ entries, which one
        // the child sees would depend on its lookup.
        if (name == "TZ" || name == "ENGINE_SETTINGS_FILE" || name == "CORAL_CATCH_DATA_DIR" ||
            name == "SDL_VIDEODRIVER" || name == "SDL_AUDIODRIVER") {
            continue;
        }
        env.push_back(text);
    }
    env.push_back("TZ=UTC");
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

// The result borrows the strings' buffers, so `texts` must outlive it and stay unchanged. The
// closing null marks the end of the array for execve.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// One event log line: "<time> <NAME>[ key=value]...", values possibly quoted.
LoggedEvent parseEvent(const std::string& line) {
    // For `1.5 NAME coin=320` the rest is " coin=320": the space is skipped, '=' is found at 5,
    // the key is "coin", and with no further space the value runs to the end.
    LoggedEvent event;
    std::istringstream in(line);
    in >> event.time >> event.name;
    std::string rest;
    std::getline(in, rest);
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == ' ') ++i;
        const size_t eq = rest.find('=', i);
        // Trailing spaces or text without '=' end the parse; the pairs read so far are kept.
        if (i >= rest.size() || eq == std::string::npos) break;
        const std::string key = rest.substr(i, eq - i);
        std::string value;
        i = eq + 1;
        if (i < rest.size() && rest[i] == '"') {
            for (++i; i < rest.size() && rest[i] != '"'; ++i) {
                // The character after a backslash is taken as it is, so an escaped quote does not
                // end the value.
                if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
                value += rest[i];
            }
            // Steps over the closing quote. If it was missing, i ends one past the size, which
            // still stops the outer loop.
            ++i;
        } else {
            const size_t end = rest.find(' ', i);
            value = rest.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? rest.size() : end;
        }
        event.payload[key] = value;
    }
    return event;
}

}  // namespace

std::string tap(Point point) {
    return "tap " + std::to_string(point.x) + " " + std::to_string(point.y) + "\n";
}

std::string startThroughLoginReward() {
    return tap(kMainStart) +
           "wait 0.5\n"
           "expect-scene OZLoginCoinsScene\n" +
           tap(kLoginOk) +
           "wait 0.5\n"
           "expect-scene OZSeeChooseScene\n";
}

std::string firstStartToFisheries() {
    return "wait 0.5\n"
           "expect-scene MainScene\n"
           "expect-setting K_USER_GOLD 300\n"
           "expect-setting K_USER_LEVEL 1\n"
           "expect-setting K_USER_DATA_INIT true\n" +
           startThroughLoginReward();
}

std::string enterFirstFishery() {
    return tap(kFisheryGo) +
           "wait 3.5\n"
           "expect-scene GameScene\n";
}

// std::to_string writes six decimals, so the default gap becomes "wait 0.250000"; ten points take
// 2.5 s of game time.
std::string shootAt(const std::vector<Point>& points, double gap) {
    std::string script;
    for (const Point& point : points) script += tap(point) + "wait " + std::to_string(gap) + "\n";
    return script;
}

std::string SessionResult::value(const std::string& key) const {
    // A missing key and a key with an empty value look the same to the caller; look in `state` to
    // tell them apart.
    const auto it = state.find(key);
    return it == state.end() ? std::string() : it->second;
}

std::vector<LoggedEvent> SessionResult::named(const std::string& name) const {
    std::vector<LoggedEvent> out;
    for (const LoggedEvent& event : events) {
        if (event.name == name) out.push_back(event);
    }
    return out;
}

std::string gameExecutable() {
    // A variable set to "" counts as unset. The path is not checked here, and the child changes to
    // workDir before execve, so a relative path would be resolved from there.
    if (const char* env = std::getenv("CORAL_CATCH_EXE"); env && *env) return env;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::string();
    // From build/tests/e2e_tests, the first parent is build/tests and the second is build, which
    // gives build/desktop/coral-catch.
    const fs::path exe = self.parent_path().parent_path() / "desktop" / "coral-catch";
    return fs::exists(exe, ec) ? exe.string() : std::string();
}

namespace {

using KillCheck = std::function<bool()>;

// Starts the program and polls until it exits, `killWhen` holds or the guard runs out. exitCode
// stays -1 unless the child exits by itself, and setup errors are put in `output`, so a test that
// prints the output on a wrong exit code shows the reason. workDir should be absolute, since the
// child enters it before it opens paths built from it.
SessionResult runGameWatched(const std::vector<std::string>& args, const std::string& workDir,
                             const KillCheck& killWhen, int delayMs, long fileSizeLimit = -1,
                             std::chrono::seconds guard = kGuard) {
    SessionResult result;
    const std::string exe = gameExecutable();
    if (exe.empty()) {
        result.output =
            "coral-catch not found: build the coral-catch target or set CORAL_CATCH_EXE";
        return result;
    }
    const std::string outputPath = workDir + "/output.txt";
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    // The arrays are built before fork so the child need not allocate memory: a heap lock held by
    // another thread at the fork would stay locked in the child.
    std::vector<char*> argp = pointers(argv);
    std::vector<std::string> env = childEnvironment();
    std::vector<char*> envp = pointers(env);

    // O_CLOEXEC closes this descriptor at execve, while the dup2 copies on stdout and stderr stay
    // open.
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        result.output = "cannot create " + outputPath + ": " + std::strerror(errno);
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        // _exit leaves out the exit handlers and stdio flushing inherited from the test program,
        // which could print its buffered text twice. The codes 125, 126 and 127 tell the failed
        // step.
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        // Set after the fork, the limit binds the child and not the tests, and it survives execve.
        // It covers output.txt too, because the child writes that file.
        if (fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                               static_cast<rlim_t>(fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        }
        ::execve(exe.c_str(), argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    if (pid < 0) {
        result.output = std::string("fork failed: ") + std::strerror(errno);
        return result;
    }

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + guard;
    bool timedOut = false;
    // With WNOHANG, waitpid returns 0 while the child still runs; once it has ended, the same call
    // collects its status.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            timedOut = true;
            break;
        }
        // Checked after waitpid has reported the child as running, so a program that ended first
        // keeps its own exit status.
        if (killWhen && killWhen()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The child may end by itself during the delay. It stays unreaped until waitpid, so
            // its pid cannot have passed to another process, and the status then shows a normal
            // exit instead of a kill.
            result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            break;
        }
        // Watching needs a fine grain: the program runs many frames per
        // millisecond.
        std::this_thread::sleep_for(killWhen ? std::chrono::microseconds(200)
                                             : std::chrono::microseconds(5000));
    }
    result.output = readFile(outputPath);
    // Tested first because a timed-out child was also ended by SIGKILL and would otherwise be
    // reported as a plain signal.
    if (timedOut) {
        result.output += "\n[killed after " + std::to_string(guard.count()) + " s]";
    } else if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A kill asked for through `killWhen` ends up here as well, so its output closes with
        // "[ended by signal 9]".
        result.output += "\n[ended by signal " + std::to_string(WTERMSIG(status)) + "]";
    }
    return result;
}

SessionResult runSessionWatched(const std::string& workDir, const std::string& name,
                                const std::string& script, std::time_t fixedTime,
                                const std::function<bool(const std::string&)>& killWhen,
                                int delayMs, const std::vector<std::string>& extraArgs) {
    const std::string base = workDir + "/" + name;
    writeFile(base + ".script", script);
    std::error_code ignored;
    // When a name is used again, an old event log could trigger `killWhen` at the first poll, and
    // an old state dump could pass for this run's result.
    fs::remove(base + ".events", ignored);
    fs::remove(base + ".state", ignored);
    KillCheck check;
    // Without `killWhen` the check stays empty, which also selects the slower 5 ms polling.
    // Capturing by reference works because runGameWatched returns before these locals go away.
    if (killWhen) check = [&killWhen, &base] { return killWhen(readFile(base + ".events")); };
    std::vector<std::string> args = {
        "--data-dir",   workDir + "/data",         "--resources", coral::test::resourceDir(),
        "--fixed-time", std::to_string(fixedTime), "--event-log", base + ".events",
        "--state-dump", base + ".state",           "--script",    base + ".script"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    SessionResult result = runGameWatched(args, workDir, check, delayMs);
    readSessionFiles(base + ".state", base + ".events", result);
    return result;
}

}  // namespace

SessionResult runGame(const std::vector<std::string>& args, const std::string& workDir,
                      long fileSizeLimit, int guardSeconds) {
    return runGameWatched(args, workDir, KillCheck(), 0, fileSizeLimit,
                          std::chrono::seconds(guardSeconds));
}

SessionResult runSession(const std::string& workDir, const std::string& name,
                         const std::string& script, std::time_t fixedTime,
                         const std::vector<std::string>& extraArgs) {
    return runSessionWatched(workDir, name, script, fixedTime, nullptr, 0, extraArgs);
}

// Events are appended and state keys overwritten, so pass a fresh result unless merging is wanted.
void readSessionFiles(const std::string& statePath, const std::string& eventsPath,
                      SessionResult& result) {
    result.stateText = readFile(statePath);
    std::istringstream state(result.stateText);
    for (std::string line; std::getline(state, line);) {
        // The split is at the first '=', so a value may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        // The hash is kept out of `state`; value("hash") therefore gives "".
        if (key == "hash") {
            result.hash = line.substr(eq + 1);
        } else {
            result.state[key] = line.substr(eq + 1);
        }
    }
    result.eventText = readFile(eventsPath);
    std::istringstream events(result.eventText);
    for (std::string line; std::getline(events, line);) {
        if (!line.empty()) result.events.push_back(parseEvent(line));
    }
}

SessionResult runSessionKilled(const std::string& workDir, const std::string& name,
                               const std::string& script,
                               const std::function<bool(const std::string&)>& killWhen, int delayMs,
                               std::time_t fixedTime) {
    return runSessionWatched(workDir, name, script, fixedTime, killWhen, delayMs, {});
}

void seedSetting(const std::string& workDir, const std::string& key,
                 const std::string& valueElement) {
    const std::string path = workDir + "/data/settings.plist";
    std::string xml = readFile(path);
    // Searching for the whole element keeps a key from matching inside a longer key name.
    const std::string keyElement = "<key>" + key + "</key>";
    const size_t at = xml.find(keyElement);
    if (at == std::string::npos) {
        // The last closing tag belongs to the outermost dictionary, so a new pair lands at top
        // level even when nested ones come before it.
        const size_t end = xml.rfind("</dict>");
        // No settings file, or one without a dictionary, means nothing is written: run a session
        // in this folder first.
        if (end == std::string::npos) return;
        xml.insert(end, "\t" + keyElement + "\n\t" + valueElement + "\n");
    } else {
        const size_t valueStart = xml.find('<', at + keyElement.size());
        // The value is one element: <x/> or <x>text</x>.
        size_t valueEnd = xml.find('>', valueStart);
        // In `<integer>5</integer>` the first '>' is at offset 8 after an 'r', so the search goes
        // on to "</" at 10 and its '>' at 19, and 20 characters are replaced. In `<true/>` the '>'
        // follows a '/', so the element already ends there.
        if (xml[valueEnd - 1] != '/') valueEnd = xml.find('>', xml.find("</", valueEnd));
        xml.replace(valueStart, valueEnd + 1 - valueStart, valueElement);
    }
    writeFile(path, xml);
}

}  // namespace coral::e2e
