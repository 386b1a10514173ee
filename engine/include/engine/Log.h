#pragma once
// One logging sink with levels. Lines go to stderr unless a sink is set;
// tests capture them with ScopedLogCapture.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

/// Replaces the sink; an empty function restores stderr. Thread-safe.
void setLogSink(LogSink sink);
/// Lines below this level are dropped (default: Info; the environment
/// variable ENGINE_LOG_LEVEL=debug lowers it).
void setLogLevel(LogLevel level);

void logMessage(LogLevel level, const std::string& text);
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Collects every line logged while it lives (and forwards nothing to the
/// sink or stderr). Each captured line starts with its level prefix, e.g.
/// "[warning] ". Nests on one thread (the innermost capture gets the lines);
/// not nestable across threads; meant for tests.
class ScopedLogCapture {
  public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    std::vector<std::string> lines() const;
    /// Number of captured lines containing `needle`.
    size_t count(const std::string& needle) const;
    bool contains(const std::string& needle) const { return count(needle) > 0; }
    void clear();

  private:
    friend struct LogCaptureAccess;
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    ScopedLogCapture* _previous = nullptr;
};

}  // namespace engine
