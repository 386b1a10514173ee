#pragma once
// Guards for process-wide state a test changes for a while. The destructor
// puts the state back, so a fatal assertion (which returns from the test
// early) cannot leave it behind for the next test in the process.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace coral::test {

/// Runs `restore` when the scope ends: for the one-off setters (a host, a
/// hook, a handler) that have no guard of their own.
class OnScopeExit {
  public:
    explicit OnScopeExit(std::function<void()> restore) : _restore(std::move(restore)) {}
    ~OnScopeExit() {
        if (_restore) _restore();
    }
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;

  private:
    std::function<void()> _restore;
};

/// An environment variable set (or, with a null value, unset) for the
/// guard's lifetime; its earlier value, or its absence, comes back after.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string _name;
    std::optional<std::string> _saved;
};

/// The local time zone (TZ) for the guard's lifetime, applied with tzset
/// both ways.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<ScopedEnv> _tz;
};

/// engine::Clock runs on `source` (or on whatever the test sets, such as
/// Clock::setFixedLocal) until the guard ends; then on the system clock.
class ScopedClock {
  public:
    ScopedClock() = default;
    explicit ScopedClock(std::function<std::time_t()> source);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace coral::test
