// strings.plist: every text the player reads, and the formats the game
// fills with printf-style arguments.

#include <gtest/gtest.h>

#include <set>

#include "AssetIndex.h"

namespace coral::test {
namespace {

const engine::ValueMap& strings() {
    static const engine::Value v = readData("strings.plist");
    return v.asMap();
}

/// The conversion letters of a printf format, in order ("%%" is text).
std::string conversions(const std::string& format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        size_t j = i + 1;
        while (j < format.size() &&
               std::string("-+ #0123456789.lhz").find(format[j]) != std::string::npos) {
            ++j;
        }
        if (j >= format.size()) {
            out += '!';  // a lone % at the end
            break;
        }
        if (format[j] != '%') out += format[j];
        i = j;
    }
    return out;
}

struct FormatCase {
    const char* key;
    const char* conversions;
};

// The arguments each format is filled with, in the order the game passes them.
const FormatCase kFormats[] = {
    {"LEVEL_UP_TIP", "ddss"},   // level, award gold, fishery text, cannon text
    {"GUN_UNLOCK", "d"},        // cannon number
    {"TASK_TIPS1", "sd"},       // task name, award gold
    {"TASK_TIPS2", "sd"},       // task tip, award gold
    {"LOGIN_AWARD", "d"},       // today's gold
    {"PURCHASE_GOLD", "d"},     // gold a purchase credited
    {"PURCHASE_MAGIC1", "d"},   // lightning items a purchase credited
    {"PURCHASE_MAGIC2", "d"},   // magic nets
    {"PURCHASE_MAGIC3", "d"},   // ice items
    {"SCREENSHOT_SAVED", "s"},  // where the F12 picture went
    {"SHOT_COST", "d"},         // gold one shot of the cannon costs
    {"TASK_PROGRESS", "dd"},    // a mission card's count so far, its target
    {"TASK_REWARD", "d"},       // a mission card's award gold
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.key;
}

class StringFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(StringFormats, TakeExactlyTheGamesArgumentsInOrder) {
    const engine::Value* text = strings().find(GetParam().key);
    ASSERT_NE(text, nullptr) << GetParam().key;
    EXPECT_EQ(conversions(text->asString()), GetParam().conversions) << text->asString();
}

INSTANTIATE_TEST_SUITE_P(Keys, StringFormats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& testInfo) {
                             return std::string(testInfo.param.key);
                         });

TEST(Strings, ConversionsAreReadInOrderAndEscapesSkipped) {
    EXPECT_EQ(conversions("Level %d! %3d%% %s, %-5s"), "ddss");
    EXPECT_EQ(conversions("100%"), "!");
    EXPECT_EQ(conversions("plain"), "");
}

TEST(Strings, EveryTextIsNonEmptyAndOnlyFormatsHavePlaceholders) {
    ASSERT_FALSE(strings().empty()) << "strings.plist did not load";
    std::set<std::string> formats;
    for (const FormatCase& f : kFormats) formats.insert(f.key);
    for (const auto& [key, value] : strings()) {
        EXPECT_TRUE(value.isString()) << key;
        EXPECT_FALSE(value.asString().empty()) << key;
        // Line breaks are written as backslash-n; a raw one would be a typo.
        EXPECT_EQ(value.asString().find('\n'), std::string::npos) << key;
        if (!formats.count(key)) {
            EXPECT_EQ(value.asString().find('%'), std::string::npos)
                << key << " is shown as it is, so a % would be printed or misread";
        }
    }
}

TEST(Strings, EachLevelBandHasItsOwnTitle) {
    const char* bands[] = {"LEVEL!_3",   "LEVEL4_6",   "LEVEL7_9",   "LEVEL10_12",
                           "LEVEL13_15", "LEVEL16_19", "LEVEL20_22", "LEVEL23_26",
                           "LEVEL27_30", "LEVEL31_35", "LEVEL36_39", "LEVEL40"};
    std::set<std::string> titles;
    for (const char* key : bands) {
        const engine::Value* v = strings().find(key);
        ASSERT_NE(v, nullptr) << key;
        EXPECT_TRUE(titles.insert(v->asString()).second) << key << " repeats a title";
    }
}

}  // namespace
}  // namespace coral::test
