/*
 * Checks how a flag array reads and prints text, how it treats indices outside its size, and the
 * notice that such an index raises. The parameterised cases go through text; the fixture below
 * them collects notices through a message box hook, while the last two tests take the hook away
 * and watch the log and the presenter instead. Hook and presenter outlive a test, so whoever
 * changes one puts it back.
 */
#include "tasks/OZBitSetUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "tasks/OZTaskAssert.h"

namespace {

struct TextCase {
    unsigned size;
    std::string text;
    // Must hold exactly `size` characters, as the test indexes it up to size - 1.
    std::string expected;
};

class BitSetText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BitSetText, ReadsOnlyOnesWithinTheSize) {
    const TextCase& c = GetParam();
    OZBitSetUtil flags;
    flags.initWithSizeAndmString(c.size, c.text);
    EXPECT_EQ(flags.toString(), c.expected);
    for (unsigned i = 0; i < c.size; ++i) {
        EXPECT_EQ(flags.getflag(static_cast<int>(i)), c.expected[i] == '1' ? 1 : 0) << i;
        EXPECT_EQ(flags.buffer()[i], c.expected[i] == '1' ? 1 : 0) << i;
    }
    // One past the last flag there is a zero byte, also when the size is 0.
    EXPECT_EQ(flags.buffer()[c.size], 0) << "storage holds size + 1 bytes";
}

// Anything but '1' reads as 0: in "1x1 " the letter and the space do, and the row of f's shows
// that text is not taken as hex digits.
INSTANTIATE_TEST_SUITE_P(Texts, BitSetText,
                         ::testing::Values(TextCase{4, "0100", "0100"},
                                           TextCase{5, "11", "11000"},  // short text
                                           TextCase{3, "1111", "111"},  // long text cut
                                           TextCase{8, "ffffffff", "00000000"},
                                           TextCase{4, "1x1 ", "1010"}, TextCase{0, "111", ""},
                                           TextCase{3, "", "000"}));

class BitSetRange : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hook captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        _previous = OZTaskAssert::setMessageBoxHook(
            [this](const std::string& title, const std::string& text) {
                titles.push_back(title);
                texts.push_back(text);
            });
    }
    void TearDown() override { OZTaskAssert::setMessageBoxHook(std::move(_previous)); }

    std::vector<std::string> titles;
    std::vector<std::string> texts;

  private:
    OZTaskAssert::MessageBoxHook _previous;
};

TEST_F(BitSetRange, OutOfRangeRaisesTheNoticeAndChangesNothing) {
    OZBitSetUtil flags;
    flags.initWithSizeAndmString(3, "101");

    // With three flags the valid indices are 0 to 2, so 3 and -1 lie just outside either end.
    EXPECT_EQ(flags.getflag(3), 0);
    flags.setflag(3);
    flags.unsetflag(-1);
    EXPECT_EQ(flags.toString(), "101");

    // Fatal, because the checks below index all three notices.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(titles, std::vector<std::string>(3, "Assert error"));
    EXPECT_EQ(texts[0].rfind("Classes/OZBitSetUtil function:getflag line:", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1].rfind("Classes/OZBitSetUtil function:setflag line:", 0), 0u) << texts[1];
    EXPECT_EQ(texts[2].rfind("Classes/OZBitSetUtil function:unsetflag line:", 0), 0u) << texts[2];
    // The number after the last colon is a source line; only its sign is checked, as it moves with
    // edits.
    EXPECT_GT(std::stoi(texts[0].substr(texts[0].rfind(':') + 1)), 0);
}

TEST_F(BitSetRange, EmptyArrayHasEmptyTextAndNoFlags) {
    OZBitSetUtil flags;
    flags.initWithSize(0);
    EXPECT_EQ(flags.toString(), "");
    EXPECT_EQ(flags.getflag(0), 0);
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(BitSetRange, SetAndClearSingleAndAllFlags) {
    OZBitSetUtil flags;
    flags.initWithSize(4);
    flags.setflag(1);
    flags.setflag(3);
    EXPECT_EQ(flags.toString(), "0101");
    flags.unsetflag(3);
    EXPECT_EQ(flags.toString(), "0100");
    flags.setAllflags();
    EXPECT_EQ(flags.toString(), "1111");
    flags.unsetAllflags();
    EXPECT_EQ(flags.toString(), "0000");
    EXPECT_TRUE(texts.empty());
}

TEST(TaskAssert, WithoutAHookTheNoticeIsOneLogLine) {
    const OZTaskAssert::MessageBoxHook previous = OZTaskAssert::setMessageBoxHook(nullptr);
    engine::ScopedLogCapture log;
    OZBitSetUtil flags;
    flags.initWithSize(1);
    flags.setflag(7);
    // Put back before the fatal assertion, which would leave the test early.
    OZTaskAssert::setMessageBoxHook(previous);

    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Assert error"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("Classes/OZBitSetUtil function:setflag line:"),
              std::string::npos);
}

TEST(TaskAssert, WithoutAHookEachNoticeIsShownOnceAndLoggedEveryTime) {
    // A function name of its own per run, so earlier notices of this
    // process cannot have been shown already.
    static int run = 0;
    const std::string function = "probe" + std::to_string(++run);
    std::vector<std::string> shown;
    const engine::MessageBoxPresenter presenter =
        engine::setMessageBoxPresenter([&shown](const std::string& title, const std::string& text) {
            shown.push_back(title + "|" + text);
        });
    const OZTaskAssert::MessageBoxHook previous = OZTaskAssert::setMessageBoxHook(nullptr);
    engine::ScopedLogCapture log;
    for (int i = 0; i < 3; ++i) OZTaskAssert::raise("Classes/OZBitSetUtil", function.c_str(), 12);
    OZTaskAssert::raise("Classes/OZBitSetUtil", function.c_str(), 13);
    OZTaskAssert::setMessageBoxHook(previous);
    // The presenter refers to the local `shown`, so it has to go before the test returns.
    engine::setMessageBoxPresenter(presenter);

    const std::string notice = "Classes/OZBitSetUtil function:" + function + " line:";
    EXPECT_EQ(shown, (std::vector<std::string>{"Assert error|" + notice + "12",
                                               "Assert error|" + notice + "13"}));
    EXPECT_EQ(log.count("[error] Assert error: " + notice), 4u);
}

}  // namespace
