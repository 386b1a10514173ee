/*
 * Checks that the engine clock can be pinned to a local time, driven by a supplied function, or
 * handed back to the system clock.
 */
#include "engine/Clock.h"

#include <gtest/gtest.h>

#include "support/ScopedState.h"

namespace {

TEST(ClockTest, FixedLocalTimeAndRestore) {
    const coral::test::ScopedClock clock;
    engine::Clock::setFixedLocal(2024, 2, 29, 23, 59, 30);
    const std::tm local = engine::Clock::localNow();
    // std::tm counts years from 1900 and months from 0, so 2024 reads as 124 and February as 1.
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_EQ(local.tm_mon, 1);
    EXPECT_EQ(local.tm_mday, 29);
    EXPECT_EQ(local.tm_hour, 23);
    EXPECT_EQ(local.tm_min, 59);
    EXPECT_EQ(local.tm_sec, 30);
    EXPECT_EQ(engine::Clock::now(), engine::Clock::now());

    engine::Clock::setSource([] { return std::time_t{86400}; });
    EXPECT_EQ(engine::Clock::now(), 86400);

    engine::Clock::setSource(nullptr);
    const std::time_t system = std::time(nullptr);
    EXPECT_LE(std::abs(engine::Clock::now() - system), 2);
}

}  // namespace
