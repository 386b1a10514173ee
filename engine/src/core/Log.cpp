/*
 * Formats printf-style messages and hands each one to a single destination: the newest live
 * capture if there is one, else the installed sink, else stderr. Level, sink and capture share one
 * mutex-guarded state, and a message below the level is dropped before any destination sees it.
 * Captures form a chain through the pointer each saves, so nested ones must end in reverse order
 * of construction.
 */
#include "engine/Log.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Case is ignored, and an unset or unknown value means Info. It is read once, when the state is
// first built, so later changes to the variable have no effect.
LogLevel levelFromEnvironment() {
    const char* env = std::getenv("ENGINE_LOG_LEVEL");
    if (!env) return LogLevel::Info;
    if (strcasecmp(env, "debug") == 0) return LogLevel::Debug;
    if (strcasecmp(env, "warning") == 0 || strcasecmp(env, "warn") == 0) return LogLevel::Warning;
    if (strcasecmp(env, "error") == 0) return LogLevel::Error;
    return LogLevel::Info;
}

struct LogState {
    std::mutex mutex;
    LogSink sink;
    LogLevel level = levelFromEnvironment();
    ScopedLogCapture* capture = nullptr;
};

// Built on first use, so logging from another file's static initialiser still finds a constructed
// mutex.
LogState& state() {
    static LogState s;
    return s;
}

const char* prefixFor(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "[debug] ";
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

std::string formatArgs(const char* format, va_list args) {
    va_list copy;
    // A va_list can be walked only once; measuring uses the copy and leaves args for the real
    // write.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return {};
    // The extra byte holds vsnprintf's terminator and is cut off again below: "abc" gets 4 bytes,
    // then shrinks to 3.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
    return out;
}

}  // namespace

// Lets the capture append under the log lock without exposing its members.
struct LogCaptureAccess {
    static void append(ScopedLogCapture& capture, std::string line) {
        std::lock_guard<std::mutex> lock(capture._mutex);
        capture._lines.push_back(std::move(line));
    }
};

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

void setLogLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().level = level;
}

void logMessage(LogLevel level, const std::string& text) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (level < state().level) return;
        if (state().capture) {
            // Captured lines carry the level prefix but no newline, while a sink gets the bare
            // text and the level separately.
            LogCaptureAccess::append(*state().capture, prefixFor(level) + text);
            return;
        }
        // Copied, so a concurrent setLogSink cannot destroy the function while it runs.
        sink = state().sink;
    }
    // The sink runs outside the lock so it may log itself without deadlocking.
    if (sink) {
        sink(level, text);
        return;
    }
    std::string line = prefixFor(level) + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

#define ENGINE_LOG_VARIADIC(name, level)             \
    void name(const char* format, ...) {             \
        va_list args;                                \
        va_start(args, format);                      \
        std::string text = formatArgs(format, args); \
        va_end(args);                                \
        logMessage(level, text);                     \
    }

ENGINE_LOG_VARIADIC(logDebug, LogLevel::Debug)
ENGINE_LOG_VARIADIC(logInfo, LogLevel::Info)
ENGINE_LOG_VARIADIC(logWarning, LogLevel::Warning)
ENGINE_LOG_VARIADIC(logError, LogLevel::Error)

#undef ENGINE_LOG_VARIADIC

ScopedLogCapture::ScopedLogCapture() {
    std::lock_guard<std::mutex> lock(state().mutex);
    _previous = state().capture;
    state().capture = this;
}

ScopedLogCapture::~ScopedLogCapture() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().capture = _previous;
}

std::vector<std::string> ScopedLogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

// Counts matching lines, not occurrences: a line holding the needle twice adds one.
size_t ScopedLogCapture::count(const std::string& needle) const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t n = 0;
    for (const std::string& line : _lines) {
        if (line.find(needle) != std::string::npos) ++n;
    }
    return n;
}

void ScopedLogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

}  // namespace engine
