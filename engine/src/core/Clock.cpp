/*
 * Tells the time from a replaceable source, or from the system when none is set. The source is
 * shared by the whole process and guarded by a mutex.
 */
#include "engine/Clock.h"

#include <mutex>

namespace engine {

namespace {

std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}

std::function<std::time_t()>& source() {
    static std::function<std::time_t()> s;
    return s;
}

}  // namespace

std::time_t Clock::now() {
    std::function<std::time_t()> s;
    {
        std::lock_guard<std::mutex> lock(sourceMutex());
        // Copied out and called after the lock is released, so a source may itself call setSource
        // without deadlock.
        s = source();
    }
    return s ? s() : std::time(nullptr);
}

std::tm Clock::localNow() {
    const std::time_t t = now();
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void Clock::setSource(std::function<std::time_t()> s) {
    std::lock_guard<std::mutex> lock(sourceMutex());
    source() = std::move(s);
}

// Time then stands still at that moment. tm counts years from 1900 and months from 0: 2024 and 3
// become 124 and 2.
void Clock::setFixedLocal(int year, int month1to12, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month1to12 - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;  // let the C library decide whether DST applies that day
    const std::time_t fixed = std::mktime(&parts);
    setSource([fixed] { return fixed; });
}

}  // namespace engine
