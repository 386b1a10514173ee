#pragma once
// "Now" for the wall clock: one replaceable source, so tests can fix the
// date. Frame time is separate (the director's dt).

#include <ctime>
#include <functional>

namespace engine {

class Clock {
  public:
    /// Seconds since the epoch, like time(nullptr), from the current source.
    static std::time_t now();
    /// Local broken-down time of now(), like localtime_r.
    static std::tm localNow();
    /// Replaces the source; an empty function restores the system clock.
    static void setSource(std::function<std::time_t()> source);
    /// Convenience for tests: a fixed instant in local time.
    static void setFixedLocal(int year, int month1to12, int day, int hour = 12, int minute = 0,
                              int second = 0);
};

}  // namespace engine
