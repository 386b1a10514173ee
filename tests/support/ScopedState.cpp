/*
 * Swaps environment variables, the time zone and the clock source for a scope; the time zone guard
 * holds an environment guard for TZ.
 */
#include "support/ScopedState.h"

#include <cstdlib>

#include "engine/Clock.h"

namespace coral::test {

ScopedEnv::ScopedEnv(std::string name, const char* value) : _name(std::move(name)) {
    // Copied at once, since setenv below may overwrite the text getenv points to.
    if (const char* old = std::getenv(_name.c_str())) _saved = old;
    if (value) {
        setenv(_name.c_str(), value, 1);
    } else {
        unsetenv(_name.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    if (_saved) {
        setenv(_name.c_str(), _saved->c_str(), 1);
    } else {
        unsetenv(_name.c_str());
    }
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    _tz.emplace("TZ", zone);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    // TZ has to be back before tzset reads it.
    _tz.reset();
    tzset();
}

ScopedClock::ScopedClock(std::function<std::time_t()> source) {
    engine::Clock::setSource(std::move(source));
}

ScopedClock::~ScopedClock() {
    engine::Clock::setSource(nullptr);
}

}  // namespace coral::test
