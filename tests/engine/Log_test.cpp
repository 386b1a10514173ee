/*
 * Checks that log calls format their text, drop what lies below the current level and reach the
 * innermost live capture, or a sink when nothing captures. Captures end with their scope, whereas
 * level and sink are set by free functions and outlive it.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LogTest, CaptureCollectsPrefixedLinesAndHonoursTheLevel) {
    engine::ScopedLogCapture log;
    engine::setLogLevel(engine::LogLevel::Info);
    engine::logDebug("hidden %d", 1);
    engine::logInfo("loaded %s", "reef.plist");
    engine::logWarning("%d fish", 3);
    engine::logError("broken");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[info] loaded reef.plist", "[warning] 3 fish",
                                                     "[error] broken"}));
    // The level counts at the moment of the call, so the earlier debug line stays lost.
    engine::setLogLevel(engine::LogLevel::Debug);
    engine::logDebug("shown");
    engine::setLogLevel(engine::LogLevel::Info);
    EXPECT_TRUE(log.contains("[debug] shown"));
    EXPECT_EQ(log.count("fish"), 1u);
}

TEST(LogTest, InnermostCaptureWinsAndTheOuterOneResumes) {
    engine::ScopedLogCapture outer;
    {
        engine::ScopedLogCapture inner;
        engine::logInfo("inner line");
        EXPECT_TRUE(inner.contains("inner line"));
    }
    engine::logInfo("outer line");
    // The exact list shows that the inner line was not passed on.
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"[info] outer line"}));
}

TEST(LogTest, SinkReceivesLevelAndTextWithoutCapture) {
    std::vector<std::pair<engine::LogLevel, std::string>> got;
    engine::setLogSink(
        [&](engine::LogLevel level, const std::string& text) { got.emplace_back(level, text); });
    // Long enough to reveal a fixed-size format buffer.
    engine::logWarning("long %s", std::string(5000, 'x').c_str());
    // The sink refers to a local vector, so it must be removed before the test returns.
    engine::setLogSink(nullptr);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, engine::LogLevel::Warning);
    EXPECT_EQ(got[0].second, "long " + std::string(5000, 'x'));
}

}  // namespace
