/*
 * Checks that a message box is written to the log whether or not a presenter is installed, and
 * that an installed presenter also receives the title and text. The presenter is global state:
 * setting one returns the one before it, which each test keeps and puts back on scope exit.
 */
#include "engine/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "support/ScopedState.h"

namespace {

TEST(MessageBoxTest, EveryNoticeIsLoggedAndShownByThePresenterWhenThereIsOne) {
    std::vector<std::string> shown;
    const engine::MessageBoxPresenter outer =
        engine::setMessageBoxPresenter([&shown](const std::string& title, const std::string& text) {
            shown.push_back(title + "|" + text);
        });
    // The presenter above refers to `shown`: it must not outlive the test.
    const coral::test::OnScopeExit restore([&outer] { engine::setMessageBoxPresenter(outer); });
    engine::ScopedLogCapture log;
    engine::showMessageBox("Assert error", "Classes/OZBitSetUtil function:setflag line:9");

    // Removing the presenter hands back the one installed above.
    const engine::MessageBoxPresenter installed = engine::setMessageBoxPresenter(nullptr);
    ASSERT_TRUE(static_cast<bool>(installed));
    engine::showMessageBox("Broken", "only logged");

    EXPECT_EQ(shown, std::vector<std::string>{
                         "Assert error|Classes/OZBitSetUtil function:setflag line:9"});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[error] Assert error: Classes/OZBitSetUtil function:setflag line:9",
                               "[error] Broken: only logged"}));
}

TEST(MessageBoxTest, APresenterMayReplaceItselfWhileShowing) {
    int calls = 0;
    const engine::MessageBoxPresenter outer =
        engine::setMessageBoxPresenter([&calls](const std::string&, const std::string&) {
            ++calls;
            // Replaces the function while it is still running, so the caller must keep it alive
            // until it returns. The increment comes first, before the installed presenter is
            // dropped.
            engine::setMessageBoxPresenter(nullptr);
        });
    const coral::test::OnScopeExit restore([&outer] { engine::setMessageBoxPresenter(outer); });
    engine::ScopedLogCapture log;
    engine::showMessageBox("a", "b");
    engine::showMessageBox("a", "b");
    // The second notice finds no presenter: one call, but two log lines.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.count("[error] a: b"), 2u);
}

}  // namespace
