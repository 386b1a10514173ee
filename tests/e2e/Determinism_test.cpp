// Golden determinism: a scripted session with a fixed clock ends in the same
// saved state and the same events every time it runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

// Every menu screen, the reward and a trip to the background.
const std::string kMenuTour = "wait 0.5\n" + tap(kMainHelp) +
                              "wait 0.5\n"
                              "key back\n"
                              "wait 0.5\n" +
                              tap(kMainStart) + "wait 0.5\n" + tap(kLoginOk) +
                              "wait 0.5\n"
                              "background\n"
                              "wait 1\n"
                              "foreground\n"
                              "wait 1.5\n"
                              "expect-scene OZSeeChooseScene\n";

std::string fnv1a64Hex(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

TEST(Determinism, TheSameMenuSessionEndsInTheSameStateAndEvents) {
    const SessionResult a =
        runSession(coral::test::makeScratchDir("e2e-same-a"), "tour", kMenuTour);
    const SessionResult b =
        runSession(coral::test::makeScratchDir("e2e-same-b"), "tour", kMenuTour);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;

    ASSERT_FALSE(a.hash.empty()) << a.stateText;
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.stateText, b.stateText);
    EXPECT_EQ(a.eventText, b.eventText);
    // The hash line covers every byte above it.
    const std::string body = a.stateText.substr(0, a.stateText.rfind("hash="));
    EXPECT_EQ(a.hash, fnv1a64Hex(body));
}

TEST(Determinism, AnotherDayGivesAnotherState) {
    const SessionResult today =
        runSession(coral::test::makeScratchDir("e2e-day-a"), "tour", kMenuTour);
    const SessionResult tomorrow = runSession(coral::test::makeScratchDir("e2e-day-b"), "tour",
                                              kMenuTour, kNoonDay1 + kOneDay);
    ASSERT_EQ(today.exitCode, 0) << today.output;
    ASSERT_EQ(tomorrow.exitCode, 0) << tomorrow.output;
    EXPECT_NE(today.hash, tomorrow.hash);
    EXPECT_EQ(std::stoll(tomorrow.value("PreLogDay")) - std::stoll(today.value("PreLogDay")),
              kOneDay);
}

// A short play session: the menus, ten shots with one catch, and the save on
// going to the background.
const std::string kShortPlay = firstStartToFisheries() + enterFirstFishery() +
                               shootAt(kMiddleShots) +
                               "wait 2\n"
                               "background\n";

// The state this session ends in. A change to the game's rules, tables,
// data files, random draws or timing changes it. When such a change is
// meant, run this test, check in the failure's dump that the new state is
// what the change should give, and paste the new hash here.
constexpr const char* kShortPlayHash = "1bd3ed22d76d0087";

TEST(Determinism, AShortPlaySessionEndsInItsKnownState) {
    const SessionResult a =
        runSession(coral::test::makeScratchDir("e2e-play-a"), "play", kShortPlay);
    const SessionResult b =
        runSession(coral::test::makeScratchDir("e2e-play-b"), "play", kShortPlay);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;

    EXPECT_EQ(a.stateText, b.stateText);
    EXPECT_EQ(a.eventText, b.eventText);
    EXPECT_EQ(a.hash, kShortPlayHash) << a.stateText;
}

}  // namespace
}  // namespace coral::e2e
