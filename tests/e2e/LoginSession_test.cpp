// Sessions of the program on days that go back and forth: the login reward
// pays once per day and its run of days only moves forward.

#include <gtest/gtest.h>

#include <string>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

TEST(LoginSession, AClockSetBackNeverPaysAgain) {
    struct Visit {
        int day;  // days after the first session
        const char* screenAfterStart;
        const char* gold;
        const char* boxIndex;
    };
    // Day 0 pays 20 on the first session; then 40 for day 1 (box 1). Going
    // back to day 0 and forth to day 1 again pays nothing and shows no
    // reward; day 2 continues the run with box 2 (80).
    const Visit visits[] = {
        {1, "OZLoginCoinsScene", "360", "1"}, {0, "OZSeeChooseScene", "360", "1"},
        {1, "OZSeeChooseScene", "360", "1"},  {0, "OZSeeChooseScene", "360", "1"},
        {2, "OZLoginCoinsScene", "440", "2"},
    };
    const std::string dir = coral::test::makeScratchDir("e2e-login-clock-back");
    const SessionResult first = runSession(dir, "first", firstStartToFisheries());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(first.value("K_USER_GOLD"), "320");

    int n = 0;
    for (const Visit& visit : visits) {
        SCOPED_TRACE("visit " + std::to_string(n) + " on day " + std::to_string(visit.day));
        const std::string script = "wait 0.5\n" + tap(kMainStart) + "wait 0.5\nexpect-scene " +
                                   visit.screenAfterStart + "\n";
        const SessionResult run =
            runSession(dir, "visit" + std::to_string(n++), script, kNoonDay1 + visit.day * kOneDay);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.value("K_USER_GOLD"), visit.gold);
        EXPECT_EQ(run.value("ConLogDay"), visit.boxIndex);
    }
}

}  // namespace
}  // namespace coral::e2e
