#include "engine/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

TEST(MessageBoxTest, EveryNoticeIsLoggedAndShownByThePresenterWhenThereIsOne) {
    std::vector<std::string> shown;
    const engine::MessageBoxPresenter outer =
        engine::setMessageBoxPresenter([&shown](const std::string& title, const std::string& text) {
            shown.push_back(title + "|" + text);
        });
    engine::ScopedLogCapture log;
    engine::showMessageBox("Assert error", "Classes/OZBitSetUtil function:setflag line:9");

    // Removing the presenter hands back the one installed above.
    const engine::MessageBoxPresenter installed = engine::setMessageBoxPresenter(nullptr);
    ASSERT_TRUE(static_cast<bool>(installed));
    engine::showMessageBox("Broken", "only logged");
    engine::setMessageBoxPresenter(outer);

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
            engine::setMessageBoxPresenter(nullptr);
        });
    engine::ScopedLogCapture log;
    engine::showMessageBox("a", "b");
    engine::showMessageBox("a", "b");
    engine::setMessageBoxPresenter(outer);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.count("[error] a: b"), 2u);
}

}  // namespace
