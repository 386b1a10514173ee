/*
 * Pins down how a Value converts between types, compares, copies and changes into a container, and
 * how ValueMap keeps its entries. Parsing and printing run as tables of cases, where each row
 * becomes its own test; the remaining rules are written out one by one. Conversions do not fail:
 * unreadable text gives zero, and numbers out of range stop at the nearest limit.
 */
#include "engine/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

struct IntCase {
    const char* text;
    int expected;
};

class ParseIntTest : public ::testing::TestWithParam<IntCase> {};

// Runs each text through the static parser and through a string Value, so the two routes cannot
// drift apart.
TEST_P(ParseIntTest, ReadsLikeAtoiAndSaturates) {
    EXPECT_EQ(Value::parseInt(GetParam().text), GetParam().expected)
        << '"' << GetParam().text << '"';
    EXPECT_EQ(Value(GetParam().text).asInt(), GetParam().expected);
}

// Leading white space and one sign are accepted, and reading stops at the first character that
// does not fit: "12.9" gives 12, and "- 5" gives 0 because a space follows the sign. The rows
// around 2147483647 and -2147483648 check the last value that fits and the first that does not.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntTest,
    ::testing::Values(IntCase{"42", 42}, IntCase{"  -17x", -17}, IntCase{"+5", 5},
                      IntCase{"\t\n 7", 7}, IntCase{"12.9", 12}, IntCase{"abc", 0}, IntCase{"", 0},
                      IntCase{"- 5", 0}, IntCase{"+", 0}, IntCase{"2147483647", INT_MAX},
                      IntCase{"-2147483648", INT_MIN}, IntCase{"2147483648", INT_MAX},
                      IntCase{"99999999999999999999999", INT_MAX},
                      IntCase{"-99999999999999999999999", INT_MIN}, IntCase{"0007", 7}));

struct DoubleCase {
    const char* text;
    double expected;
};

class ParseDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(ParseDoubleTest, ReadsPlainDecimalsOnly) {
    EXPECT_DOUBLE_EQ(Value::parseDouble(GetParam().text), GetParam().expected)
        << '"' << GetParam().text << '"';
}

// An exponent without digits is ignored, so "3e" is 3. Words such as "inf" and hexadecimal are not
// numbers here: "0x10" yields the 0 before the x. Too large a value becomes the largest finite
// double, never infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDoubleTest,
    ::testing::Values(DoubleCase{"2.5", 2.5}, DoubleCase{" -0.25e2", -25.0}, DoubleCase{".5", 0.5},
                      DoubleCase{"7.", 7.0}, DoubleCase{"3e", 3.0}, DoubleCase{"1.5kg", 1.5},
                      DoubleCase{"abc", 0.0}, DoubleCase{"", 0.0}, DoubleCase{"inf", 0.0},
                      DoubleCase{"nan", 0.0}, DoubleCase{"0x10", 0.0},
                      DoubleCase{"1e999", std::numeric_limits<double>::max()},
                      DoubleCase{"-1e999", -std::numeric_limits<double>::max()}));

struct StringCase {
    Value value;
    const char* expected;
};

class AsStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(AsStringTest, PrintsShortestForm) {
    EXPECT_EQ(GetParam().value.asString(), GetParam().expected);
}

// A float has to print as a float: 0.1f widened to double would show extra digits instead of
// "0.1". Whole doubles lose their fraction, and null and arrays print as empty text.
INSTANTIATE_TEST_SUITE_P(
    Values, AsStringTest,
    ::testing::Values(StringCase{Value(2.5), "2.5"}, StringCase{Value(2.5f), "2.5"},
                      StringCase{Value(0.5f), "0.5"}, StringCase{Value(0.1f), "0.1"},
                      StringCase{Value(0.1), "0.1"}, StringCase{Value(3.0), "3"},
                      StringCase{Value(-0.75), "-0.75"}, StringCase{Value(1e20), "1e+20"},
                      StringCase{Value(-7), "-7"}, StringCase{Value(5000000000LL), "5000000000"},
                      StringCase{Value(true), "true"}, StringCase{Value(false), "false"},
                      StringCase{Value(), ""}, StringCase{Value(ValueVector{Value(1)}), ""},
                      StringCase{Value("text"), "text"}));

struct BoolCase {
    const char* text;
    bool expected;
};

class StringAsBoolTest : public ::testing::TestWithParam<BoolCase> {};

TEST_P(StringAsBoolTest, Reads) {
    EXPECT_EQ(Value(GetParam().text).asBool(), GetParam().expected)
        << '"' << GetParam().text << '"';
}

// Text is false when it is empty, "false" or reads as the number zero in some spelling, such as "
// 0.0" or "-0". Other words count as true, as "yes" shows, and so does a fraction like "0.5" that
// would truncate to 0 as an int.
INSTANTIATE_TEST_SUITE_P(Texts, StringAsBoolTest,
                         ::testing::Values(BoolCase{"true", true}, BoolCase{"false", false},
                                           BoolCase{"", false}, BoolCase{"0", false},
                                           BoolCase{" 0.0", false}, BoolCase{"-0", false},
                                           BoolCase{"1", true}, BoolCase{"2", true},
                                           BoolCase{"yes", true}, BoolCase{"0.5", true}));

TEST(ValueTest, NumericConversionsSaturateAndTruncate) {
    EXPECT_EQ(Value(-3.9).asInt(), -3);
    // A plain C++ cast of an out-of-range double or NaN to int is undefined, so the conversion has
    // to check the range first; NaN becomes 0.
    EXPECT_EQ(Value(1e12).asInt(), INT_MAX);
    EXPECT_EQ(Value(-1e12).asInt(), INT_MIN);
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(1e30).asInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Value(5000000000LL).asInt(), INT_MAX);
    EXPECT_EQ(Value(5000000000LL).asInt64(), 5000000000LL);
    // Text too long for 64 bits stops at the 64-bit limit, not at the int limit.
    EXPECT_EQ(Value("-9999999999999999999999").asInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_FLOAT_EQ(Value(" 2.25 ").asFloat(), 2.25f);
    EXPECT_DOUBLE_EQ(Value(7).asDouble(), 7.0);
    EXPECT_EQ(Value().asInt(), 0);
    EXPECT_FALSE(Value().asBool());
    EXPECT_FALSE(Value(0.0).asBool());
    EXPECT_TRUE(Value(-1).asBool());
}

TEST(ValueTest, EqualityIsTypeStrict) {
    EXPECT_EQ(Value(1), Value(1));
    // The same number in another type is a different value, and false is not the same as null.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value(false), Value());
    EXPECT_EQ(Value(), Value::Null);
    EXPECT_EQ(Value(ValueVector{Value(1), Value("a")}), Value(ValueVector{Value(1), Value("a")}));
    // Order counts in arrays, unlike in maps.
    EXPECT_NE(Value(ValueVector{Value(1), Value("a")}), Value(ValueVector{Value("a"), Value(1)}));
}

TEST(ValueTest, CopiesAreDeep) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value(2)})}});
    Value copy = original;
    // The non-const accessors return references into the copy, so this changes a nested array in
    // place. If the copy shared its containers, the original's list would grow to 3 as well.
    copy.asMap()["list"].asArray().push_back(Value(3));
    copy.asMap()["extra"] = Value(true);
    EXPECT_EQ(original.asMap().at("list").asArray().size(), 2u);
    EXPECT_FALSE(original.asMap().contains("extra"));
}

TEST(ValueTest, AssigningFromOwnChildIsSafe) {
    Value v(ValueVector{Value(ValueMap{{"k", Value("inner")}}), Value(2)});
    // The right side lives inside the array that the assignment throws away, so the child must be
    // secured before the old content is freed.
    v = v.asArray()[0];
    ASSERT_TRUE(v.isMap());
    EXPECT_EQ(v.asMap().at("k").asString(), "inner");

    Value w(ValueVector{Value(ValueVector{Value(5)})});
    // Moving has the same hazard: the source would vanish along with the outer array.
    w = std::move(w.asArray()[0]);
    ASSERT_TRUE(w.isArray());
    EXPECT_EQ(w.asArray().at(0).asInt(), 5);
}

TEST(ValueTest, ContainerAccessOnOtherTypes) {
    const Value text("abc");
    // Reading a const Value as the wrong container gives an empty one and leaves the Value as it
    // is.
    EXPECT_TRUE(text.asArray().empty());
    EXPECT_TRUE(text.asMap().empty());

    Value number(4);
    // Non-const access converts the Value for good: the 4 is dropped for an array, and below that
    // array is dropped for a map. Use const access to look without changing.
    number.asArray().push_back(Value("x"));
    EXPECT_TRUE(number.isArray());
    EXPECT_EQ(number.asArray().size(), 1u);
    number.asMap()["a"] = Value(1);
    EXPECT_TRUE(number.isMap());
    EXPECT_EQ(number.asMap().at("a").asInt(), 1);
}

// Lists the keys as iteration yields them, so order can be compared without regard to the values.
std::vector<std::string> keysOf(const ValueMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(ValueMapTest, EnumeratesInInsertionOrder) {
    ValueMap map;
    map.set("c", Value(1));
    map.set("a", Value(2));
    map["b"] = Value(3);
    map.set("a", Value(20));  // keeps its place
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(map.at("a").asInt(), 20);

    // The first erase reports that the key was there, the second that it was not. Setting the key
    // again puts it at the end, not back in its old place.
    EXPECT_TRUE(map.erase("c"));
    EXPECT_FALSE(map.erase("c"));
    map.set("c", Value(4));
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"a", "b", "c"}));
    // Lookups still land on the right entries after the shift.
    EXPECT_EQ(map.at("a").asInt(), 20);
    EXPECT_EQ(map.at("b").asInt(), 3);
    EXPECT_EQ(map.at("c").asInt(), 4);
}

TEST(ValueMapTest, MissingKeys) {
    ValueMap map{{"x", Value(1)}};
    // There are three ways to meet a missing key: find returns a null pointer, at returns a null
    // Value without inserting, and operator[] adds an entry.
    EXPECT_EQ(map.find("y"), nullptr);
    EXPECT_TRUE(map.at("y").isNull());
    EXPECT_FALSE(map.contains("y"));
    EXPECT_TRUE(map["y"].isNull());  // operator[] inserts
    EXPECT_TRUE(map.contains("y"));
    map.clear();
    EXPECT_TRUE(map.empty());
    // Checks that the lookup is emptied too, since a stale entry would still find "x" after clear.
    EXPECT_EQ(map.find("x"), nullptr);
}

TEST(ValueMapTest, EqualityIgnoresOrder) {
    ValueMap a{{"x", Value(1)}, {"y", Value("t")}};
    ValueMap b{{"y", Value("t")}, {"x", Value(1)}};
    EXPECT_EQ(a, b);
    b.set("x", Value(2));
    EXPECT_NE(a, b);
    b.set("x", Value(1));
    // A key that holds null still counts as an entry, so the maps differ in size even though
    // at("z") would give null for both.
    b.set("z", Value());
    EXPECT_NE(a, b);
}

TEST(ValueObjectTest, CreateIsAutoreleasedAndCarriesTheValue) {
    engine::ValueObject* object = engine::ValueObject::create(Value("payload"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getValue().asString(), "payload");
    EXPECT_TRUE(engine::AutoreleasePool::getInstance().contains(object));
    // The one reference is the pool's, so a caller that wants to keep the object must retain it
    // before the pool drains.
    EXPECT_EQ(object->getReferenceCount(), 1u);
    // Releases the object here, so it does not linger in the shared pool for later tests; the
    // pointer must not be used after this.
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace
