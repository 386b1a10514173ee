/*
 * Stores a session's inputs and frames as lines of text and reads them back into steps for replay.
 * The writer joins equal frames into one line and puts out the waiting ones before each event, so
 * an event carries the number of frames that came before it. Each line is hashed as it is written;
 * finish() adds the frame total and the hash, then moves the .part file to its real name. Calls
 * must run begin(), then frames and events in the order they happen, then finish(). The parser
 * checks format, hash and version before it builds any step, and refuses the whole file on any
 * error.
 */
#include "SessionRecording.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "SessionRecorder.h"
#include "engine/Log.h"

#ifndef CORAL_VERSION
// Used when the build defines no version. Recordings are matched on the exact version text, so
// builds left at this value accept each other's files.
#define CORAL_VERSION "0"
#endif

namespace {

constexpr const char* kMagic = "coral-catch-recording";
// A character's position is its 6-bit value; encoding indexes into this and decoding searches it,
// so the order must not change.
constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// These words are part of the file format, and phaseFromName() must accept exactly the same ones.
const char* phaseName(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return "began";
        case engine::TouchPhase::Moved:
            return "moved";
        case engine::TouchPhase::Ended:
            return "ended";
        case engine::TouchPhase::Cancelled:
            return "cancelled";
    }
    return "";
}

std::optional<engine::TouchPhase> phaseFromName(const std::string& name) {
    if (name == "began") return engine::TouchPhase::Began;
    if (name == "moved") return engine::TouchPhase::Moved;
    if (name == "ended") return engine::TouchPhase::Ended;
    if (name == "cancelled") return engine::TouchPhase::Cancelled;
    return std::nullopt;
}

// Hexadecimal notation keeps every bit of the float, for instance 0x1p-1 for 0.5, so a replay gets
// the recorded value with no decimal rounding.
std::string floatText(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

// The whole word has to be a number: "1.5x", infinities, NaN and values out of range are refused,
// and `value` is left alone then. errno is cleared first because strtof sets it on a range error
// but does not reset it on success.
bool readFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Both bounds are inclusive and are tested on the long long, before it is narrowed. `value`
// changes only on success, so callers can reuse the same variable from line to line.
bool readLong(const std::string& text, long& value, long low, long high) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || v < low || v > high) return false;
    value = static_cast<long>(v);
    return true;
}

// Sixteen lowercase digits with leading zeros. The parser compares this as text, so the same
// number in another spelling does not match.
std::string hashText(uint64_t hash) {
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

// Runs of white space count as one separator, so no word is ever empty and a blank line gives an
// empty list.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

// Holds a space, which is why the parser takes the rest of the version line instead of its second
// word.
std::string programVersion() {
    return std::string("coral-catch ") + CORAL_VERSION;
}

// Packs three bytes into 24 bits and emits them as four 6-bit groups from the top, so "Man"
// becomes "TWFu". One or two bytes left over are filled up with zero bits and marked with '=': "M"
// gives "TQ==" and "Ma" gives "TWE=".
std::string base64Encode(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for input shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The uint8_t casts stop bytes of 0x80 and up from being sign-extended over their
        // neighbours' bits.
        const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) |
                           (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += kBase64[(n >> shift) & 63];
    }
    if (i < bytes.size()) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Strict: the length must be a multiple of four, and white space or any character outside the
// alphabet rejects the whole text.
std::optional<std::string> base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        int padding = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            uint32_t v = 0;
            // Padding may stand only in the last two places of the final group; `padding == 0` in
            // the next branch refuses a letter after it, as in "TQ=A".
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++padding;
            } else if (const char* at = std::strchr(kBase64, c); at && c != '\0' && padding == 0) {
                v = static_cast<uint32_t>(at - kBase64);
            } else {
                return std::nullopt;
            }
            n = (n << 6) | v;
        }
        // Each '=' stands for one byte that was not there. "TWE=" has one, so two bytes come out
        // and the third is dropped.
        out += static_cast<char>((n >> 16) & 0xff);
        if (padding < 2) out += static_cast<char>((n >> 8) & 0xff);
        if (padding < 1) out += static_cast<char>(n & 0xff);
    }
    return out;
}

std::optional<SessionRecording> SessionRecording::load(const std::string& path,
                                                       std::string& error) {
    // Binary mode, because the check covers the exact bytes, line ends included.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the recording";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot read the recording";
        return std::nullopt;
    }
    return parse(text.str(), path, error);
}

// Works from the general to the particular: file type, format number, check hash, then the lines
// one by one. The format is tested before the hash so that a file in another format is reported as
// such and not as damaged.
std::optional<SessionRecording> SessionRecording::parse(const std::string& text,
                                                        const std::string& fileName,
                                                        std::string& error) {
    auto damaged = [&](const std::string& why) {
        error = fileName + ": the recording is damaged (" + why + "); nothing was replayed";
        return std::nullopt;
    };
    // The check line closes the file; everything above it is hashed.
    const size_t checkAt = text.rfind("\ncheck ");
    if (text.compare(0, std::strlen(kMagic), kMagic) != 0) {
        error = fileName + ": not a coral-catch recording";
        return std::nullopt;
    }
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> first = split(line);
    long format = 0;
    if (first.size() != 2 || !readLong(first[1], format, 0, 1000000)) {
        return damaged("line 1: bad format line");
    }
    if (format != kFormat) {
        error = fileName + ": recording format " + std::to_string(format) +
                ", this program reads " + std::to_string(kFormat) + "; it cannot be replayed";
        return std::nullopt;
    }
    // Must come before the substr below: npos + 1 is 0, which would take the whole file as the
    // check line.
    if (checkAt == std::string::npos) return damaged("it ends early: no check line");
    const std::string checkLine = text.substr(checkAt + 1);
    const std::vector<std::string> check = split(checkLine);
    // Requires a final newline and no other one, so nothing can follow the check line and a file
    // cut off inside it is refused.
    if (check.size() != 2 || checkLine.back() != '\n' ||
        checkLine.find('\n') != checkLine.size() - 1) {
        return damaged("the check line is not the last line");
    }
    // The + 1 includes the newline that ends the line above, since the writer hashes each line
    // together with its newline.
    if (check[1] != hashText(fnv1a64(text.substr(0, checkAt + 1)))) {
        return damaged("its contents do not match its check");
    }

    SessionRecording recording;
    bool haveVersion = false;
    bool haveSize = false;
    bool haveClock = false;
    bool haveSeed = false;
    bool haveSandbox = false;
    bool haveSettings = false;
    bool ended = false;
    long frames = 0;
    // The first line has already been read from the stream, so the loop's first line is number 2.
    int number = 1;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = "line " + std::to_string(number);
        const std::vector<std::string> w = split(line);
        if (w.empty()) return damaged(where + ": empty");
        const std::string& name = w[0];
        // After the end line only the check line is accepted; its content was verified above, so
        // reading stops there.
        if (ended) {
            if (name == "check") break;
            return damaged(where + ": after the end");
        }
        if (name == "version" && !haveVersion) {
            recording.version = line.substr(std::strlen("version "));
            haveVersion = true;
            // Versions must be equal, not merely compatible.
            if (recording.version != programVersion()) {
                error = fileName + ": recorded by " + recording.version + ", this is " +
                        programVersion() + "; it cannot be replayed";
                return std::nullopt;
            }
            continue;
        }
        // The version has to be the first header line; the other five may come in any order, each
        // exactly once. A repeated one finds its flag set and falls through to the error. Steps
        // are accepted only once all six are present.
        const bool header =
            haveVersion && haveSize && haveClock && haveSeed && haveSandbox && haveSettings;
        if (!haveVersion) return damaged(where + ": expected the version");
        long a = 0;
        long b = 0;
        if (!header) {
            if (name == "size" && !haveSize && w.size() == 3 && readLong(w[1], a, 1, 16384) &&
                readLong(w[2], b, 1, 16384)) {
                recording.width = static_cast<int>(a);
                recording.height = static_cast<int>(b);
                haveSize = true;
            } else if (name == "clock" && !haveClock && w.size() == 2 &&
                       readLong(w[1], a, 0, 253402300799L)) {
                recording.clock = static_cast<std::time_t>(a);
                haveClock = true;
            } else if (name == "seed" && !haveSeed && w.size() == 2 &&
                       readLong(w[1], a, LONG_MIN, LONG_MAX)) {
                recording.seed = a;
                haveSeed = true;
            } else if (name == "sandbox-store" && !haveSandbox && w.size() == 2 &&
                       (w[1] == "0" || w[1] == "1")) {
                recording.sandboxStore = w[1] == "1";
                haveSandbox = true;
            } else if (name == "settings" && !haveSettings && w.size() == 2) {
                // "-" means the session has no settings to restore, and leaves the optional empty.
                if (w[1] != "-") {
                    recording.settings = base64Decode(w[1]);
                    if (!recording.settings) return damaged(where + ": bad settings data");
                }
                haveSettings = true;
            } else {
                return damaged(where + ": bad header line '" + name + "'");
            }
            continue;
        }
        RecordedStep step;
        if (name == "frames") {
            // A frames line stands for `count` frames of the same length, from 0 to 1 second each.
            if (w.size() != 3 || !readLong(w[1], step.count, 1, 100000000L) ||
                !readFloat(w[2], step.dt) || step.dt < 0.0f || step.dt > 1.0f) {
                return damaged(where + ": bad frames line");
            }
            step.kind = RecordedStep::Kind::Frames;
            frames += step.count;
            recording.steps.push_back(step);
            continue;
        }
        if (name == "end") {
            // The total must equal the sum of the frames lines: after "frames 3" and "frames 2"
            // lines only "end 5" is accepted.
            if (w.size() != 2 || !readLong(w[1], a, 0, LONG_MAX) || a != frames) {
                return damaged(where + ": the frame count does not add up");
            }
            ended = true;
            continue;
        }
        // An event line starts with the number of frames before it and must agree with the running
        // sum, so after 3 and 2 frames it begins "@5". This catches lines that are out of place.
        if (name.size() < 2 || name[0] != '@' || !readLong(name.substr(1), a, 0, LONG_MAX) ||
            a != frames || w.size() < 2) {
            return damaged(where + ": bad line");
        }
        const std::string& kind = w[1];
        bool good = false;
        if (kind == "touch" && w.size() == 6) {
            const std::optional<engine::TouchPhase> phase = phaseFromName(w[2]);
            float x = 0.0f;
            float y = 0.0f;
            good =
                phase && readLong(w[3], b, 0, 1000000) && readFloat(w[4], x) && readFloat(w[5], y);
            step.kind = RecordedStep::Kind::Touch;
            if (good) {
                step.phase = *phase;
                step.touchId = static_cast<int>(b);
                step.point = engine::Vec2(x, y);
            }
        } else if (kind == "key" && w.size() == 3 && (w[2] == "back" || w[2] == "menu")) {
            step.kind = RecordedStep::Kind::Key;
            step.back = w[2] == "back";
            good = true;
        } else if (kind == "input" && w.size() >= 3) {
            // Hands over the raw text after "input " instead of the split words, so the event
            // parser sees its spacing unchanged.
            const std::optional<InputEvent> event =
                parseInputEvent(line.substr(line.find("input ") + std::strlen("input ")));
            step.kind = RecordedStep::Kind::Input;
            good = event.has_value();
            if (good) step.input = *event;
        } else if ((kind == "background" || kind == "foreground") && w.size() == 2) {
            step.kind = kind == "background" ? RecordedStep::Kind::Background
                                             : RecordedStep::Kind::Foreground;
            good = true;
        } else if (kind == "resize" && w.size() == 4) {
            // The sizes are copied even when a bound fails; that is harmless, as the step is
            // thrown away by the test of `good` below.
            good = readLong(w[2], a, 1, 16384) && readLong(w[3], b, 1, 16384);
            step.kind = RecordedStep::Kind::Resize;
            step.width = static_cast<int>(a);
            step.height = static_cast<int>(b);
        }
        // An unknown kind, or a known one with the wrong number of words, matches no branch and
        // leaves `good` false, so it ends up here too.
        if (!good) return damaged(where + ": bad " + kind + " line");
        recording.steps.push_back(step);
    }
    if (!ended) return damaged("it ends early: no end line");
    return recording;
}

// Writes to a .part file beside the target until finish(). If it cannot be opened, _ok turns false
// and line() ignores all that follows, so the result only needs checking at the end.
SessionRecordingWriter::SessionRecordingWriter(std::string path) : _path(std::move(path)) {
    _out.open(_path + ".part", std::ios::out | std::ios::trunc | std::ios::binary);
    _ok = static_cast<bool>(_out);
    if (!_ok) engine::logError("record: cannot write '%s.part'", _path.c_str());
    _hash = fnv1a64("");
}

SessionRecordingWriter::~SessionRecordingWriter() {
    if (!_finished) {
        // Not finished: the partial file stays beside, never under the name.
        _out.close();
    }
}

// Hashes the text and its newline with the same step as fnv1a64(), one line at a time, so the file
// never has to be held in memory. The stream is binary, which keeps the hashed and the written
// bytes the same.
void SessionRecordingWriter::line(const std::string& text) {
    if (!_ok) return;
    const std::string full = text + "\n";
    for (const unsigned char c : full) {
        _hash ^= c;
        _hash *= 0x100000001b3ULL;
    }
    _out << full;
    if (!_out) {
        engine::logError("record: writing '%s.part' failed", _path.c_str());
        _ok = false;
    }
}

// Writes the six header lines the parser demands before any step, with the version ahead of the
// rest. The version is that of the running program; header.version is not used.
void SessionRecordingWriter::begin(const SessionRecording& header) {
    line(std::string(kMagic) + " " + std::to_string(SessionRecording::kFormat));
    line("version " + programVersion());
    line("size " + std::to_string(header.width) + " " + std::to_string(header.height));
    line("clock " + std::to_string(static_cast<long long>(header.clock)));
    line("seed " + std::to_string(header.seed));
    line(std::string("sandbox-store ") + (header.sandboxStore ? "1" : "0"));
    // '-' is not in the base64 alphabet, so it cannot be mistaken for encoded settings.
    line("settings " + (header.settings ? base64Encode(*header.settings) : std::string("-")));
}

// _frames counts only frames already written, so it matches the sum the parser has reached at the
// same line.
void SessionRecordingWriter::flushFrames() {
    if (_pendingFrames == 0) return;
    line("frames " + std::to_string(_pendingFrames) + " " + floatText(_pendingDt));
    _frames += _pendingFrames;
    _pendingFrames = 0;
}

// Frames of equal length are only counted; a line is written when the length changes. Lengths 0.5,
// 0.5 and 0.25 give a "frames 2" line for the first two and leave one frame waiting. The
// comparison is exact, so no frame's length is altered.
void SessionRecordingWriter::frame(float dt) {
    if (_pendingFrames > 0 && dt != _pendingDt) flushFrames();
    _pendingDt = dt;
    ++_pendingFrames;
}

// The waiting frames must go out first, or the event would be placed too early. Three frames and
// then the back key give a frames line with count 3 followed by "@3 key back".
void SessionRecordingWriter::event(const std::string& text) {
    flushFrames();
    line("@" + std::to_string(_frames) + " " + text);
}

// The point is stored bit for bit through floatText(), so a replayed touch lands exactly where the
// recorded one did.
void SessionRecordingWriter::touch(engine::TouchPhase phase, int id, const engine::Vec2& point) {
    event(std::string("touch ") + phaseName(phase) + " " + std::to_string(id) + " " +
          floatText(point.x) + " " + floatText(point.y));
}

void SessionRecordingWriter::key(bool back) {
    event(std::string("key ") + (back ? "back" : "menu"));
}

void SessionRecordingWriter::input(const InputEvent& e) {
    event("input " + formatInputEvent(e));
}

void SessionRecordingWriter::background() {
    event("background");
}

void SessionRecordingWriter::foreground() {
    event("foreground");
}

void SessionRecordingWriter::resize(int width, int height) {
    event("resize " + std::to_string(width) + " " + std::to_string(height));
}

// Completes the file; calling it again only returns the earlier result. The last frames are
// flushed before the total is written, since flushing is what adds them to _frames.
bool SessionRecordingWriter::finish() {
    if (_finished) return _ok;
    _finished = true;
    flushFrames();
    line("end " + std::to_string(_frames));
    // Goes straight to the stream, because line() would mix the check line into the hash that it
    // states.
    if (_ok) _out << "check " << hashText(_hash) << "\n";
    // Closed before the test so that an error while flushing the last bytes is noticed, and before
    // the rename.
    _out.close();
    if (!_out) _ok = false;
    std::error_code ec;
    // Only a complete file gets the real name. When the rename is skipped `ec` stays clear, so the
    // message below appears only for a failed move.
    if (_ok) std::filesystem::rename(_path + ".part", _path, ec);
    if (ec) {
        engine::logError("record: cannot move the recording to '%s' (%s)", _path.c_str(),
                         ec.message().c_str());
        _ok = false;
    }
    if (!_ok) engine::logError("record: '%s' was not written completely", _path.c_str());
    return _ok;
}
