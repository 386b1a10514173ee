/*
 * Checks the plist reader and writer against each other and against hand-written XML. Values go
 * out through writeString() and back through readString() and must come out equal, in the same key
 * order. A file that cannot be used gives a null value, while smaller faults inside a good one
 * cost only the entries concerned; either way one warning names the source. A log capture is
 * opened before the call under test so that its lines can be counted.
 */
#include "engine/Plist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/Log.h"
#include "support/TestPaths.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
namespace plist = engine::plist;

namespace {

// The reader does not depend on this prologue: shorter inputs further down leave it out and still
// load.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Binary mode keeps the bytes as given, with no newline translation. The temporary stream is
// closed before the path is returned.
std::string writeScratch(const std::string& dirName, const std::string& name,
                         const std::string& text) {
    std::string path = coral::test::makeScratchDir(dirName) + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::string> keysOf(const ValueMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(PlistTest, ReadsEveryTypeAndKeepsKeyOrder) {
    const std::string xml = std::string(kHeader) +
                            "<plist version=\"1.0\"><dict>\n"
                            "  <key>zeta</key><string>a &amp; b &lt;c&gt;</string>\n"
                            "  <key>alpha</key><integer>-42</integer>\n"
                            "  <key>mid</key><real>2.5</real>\n"
                            "  <key>yes</key><true/>\n"
                            "  <key>no</key><false/>\n"
                            "  <key>when</key><date>2024-05-01T10:00:00Z</date>\n"
                            "  <key>blob</key><data>\n  AAEC\n  Aw==\n</data>\n"
                            "  <key>list</key><array><integer>1</integer><string> x </string>"
                            "<array/></array>\n"
                            "  <key>empty</key><dict/>\n"
                            "  <key>spaces</key><string>  </string>\n"
                            "</dict></plist>\n";
    engine::ScopedLogCapture log;
    const Value v = plist::readString(xml, "inline");
    EXPECT_TRUE(log.lines().empty());
    ASSERT_TRUE(v.isMap());
    const ValueMap& m = v.asMap();
    // The keys are not in alphabetical order, so a map that sorted them would fail.
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"zeta", "alpha", "mid", "yes", "no", "when",
                                                   "blob", "list", "empty", "spaces"}));
    EXPECT_EQ(m.at("zeta"), Value("a & b <c>"));
    EXPECT_EQ(m.at("alpha"), Value(-42));
    EXPECT_EQ(m.at("mid"), Value(2.5));
    EXPECT_EQ(m.at("yes"), Value(true));
    EXPECT_EQ(m.at("no"), Value(false));
    EXPECT_EQ(m.at("when"), Value("2024-05-01T10:00:00Z"));
    // Base64 stays text: its line breaks and indents are dropped but nothing is decoded. Strings,
    // in contrast, keep their spaces, even when they hold nothing else.
    EXPECT_EQ(m.at("blob"), Value("AAECAw=="));
    EXPECT_EQ(m.at("list"), Value(ValueVector{Value(1), Value(" x "), Value(ValueVector{})}));
    EXPECT_EQ(m.at("empty"), Value(ValueMap{}));
    EXPECT_EQ(m.at("spaces"), Value("  "));
}

TEST(PlistTest, WriterRoundTripsAndEscapes) {
    ValueMap inner{{"deep", Value(ValueVector{Value(0.1), Value(-0.0), Value(1e300)})}};
    // The text mixes what XML finds hard. Markup characters need escaping, a bare return would be
    // read back as a newline, and control character 1 is not allowed in XML 1.0 at all, so the
    // writer must encode it in a way the reader undoes.
    const Value original(ValueMap{
        {"text", Value("<tag> & \"quotes\" ]]> tab\tnew\nline\rreturn \x01 ctrl \xc3\xa9")},
        {"key <&>", Value(7)},
        {"big", Value(9000000000LL)},
        {"real", Value(2.5)},
        {"whole", Value(3.0)},
        {"flag", Value(true)},
        {"off", Value(false)},
        {"empty list", Value(ValueVector{})},
        {"empty text", Value("")},
        {"inner", Value(inner)},
    });
    const std::string xml = plist::writeString(original);
    EXPECT_NE(xml.find("<!DOCTYPE plist"), std::string::npos);
    EXPECT_NE(xml.find("<integer>9000000000</integer>"), std::string::npos);
    EXPECT_NE(xml.find("<real>2.5</real>"), std::string::npos);
    // A whole float is written without a decimal point, so the tag alone keeps it from coming back
    // as an integer; the type check at the end relies on that.
    EXPECT_NE(xml.find("<real>3</real>"), std::string::npos);
    EXPECT_NE(xml.find("<true/>"), std::string::npos);
    EXPECT_NE(xml.find("<false/>"), std::string::npos);

    engine::ScopedLogCapture log;
    const Value back = plist::readString(xml, "round trip");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(back, original);
    EXPECT_EQ(keysOf(back.asMap()), keysOf(original.asMap()));
    EXPECT_EQ(back.asMap().at("whole").getType(), Value::Type::Float);
}

TEST(PlistTest, NullsAreSkippedAndNullTopLevelIsAnEmptyDict) {
    const Value withNulls(
        ValueMap{{"gone", Value()}, {"kept", Value(ValueVector{Value(), Value(1)})}});
    // A null entry takes its key with it, and in an array the later elements move up: [null, 1]
    // comes back as [1].
    EXPECT_EQ(plist::readString(plist::writeString(withNulls), "nulls"),
              Value(ValueMap{{"kept", Value(ValueVector{Value(1)})}}));
    EXPECT_EQ(plist::readString(plist::writeString(Value()), "null"), Value(ValueMap{}));
}

TEST(PlistTest, WriteFileAndReadBack) {
    const std::string path = coral::test::makeScratchDir("plist-write") + "/out.plist";
    const Value value(ValueMap{{"gold", Value(120)}, {"name", Value("reef")}});
    ASSERT_TRUE(plist::writeFile(path, value));
    EXPECT_EQ(plist::readFile(path), value);
    EXPECT_EQ(plist::readDictionary(path), value.asMap());
}

struct BadFile {
    // Also serves as directory, file and test name, so it must be unique and hold only letters,
    // digits or underscores, as GoogleTest demands of parameter names.
    const char* label;
    const char* contents;  // null: the file does not exist
    const char* problem;
};

class MalformedPlistTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(MalformedPlistTest, YieldsNullAndOneWarningNamingTheFile) {
    const BadFile& bad = GetParam();
    const std::string dir = coral::test::makeScratchDir(std::string("bad-") + bad.label);
    const std::string path = dir + "/" + bad.label + ".plist";
    if (bad.contents) std::ofstream(path, std::ios::binary) << bad.contents;

    engine::ScopedLogCapture log;
    EXPECT_TRUE(plist::readFile(path).isNull());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(bad.problem), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("[warning]"), std::string::npos);

    // The count starts over: readDictionary() on the same file must also log one line, not one for
    // the bad file and another for the lack of a dictionary.
    log.clear();
    EXPECT_TRUE(plist::readDictionary(path).empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

// "not XML" covers text the parser rejects, including a file cut off or left unclosed; "not a
// plist" covers well-formed XML whose root or top value does not fit.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedPlistTest,
    ::testing::Values(
        BadFile{"missing", nullptr, "not found"}, BadFile{"empty", "", "not XML"},
        BadFile{"text", "gold=100\n", "not XML"},
        BadFile{"truncated",
                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>gold</key><integ",
                "not XML"},
        BadFile{"unclosed", "<plist version=\"1.0\"><dict><key>gold</key><integer>5</integer>",
                "not XML"},
        BadFile{"otherroot", "<?xml version=\"1.0\"?><settings><gold>1</gold></settings>",
                "not a plist"},
        BadFile{"emptyplist", "<plist version=\"1.0\"></plist>", "not a plist"},
        BadFile{"unknowntop", "<plist><number>4</number></plist>", "not a plist"}),
    [](const ::testing::TestParamInfo<BadFile>& testInfo) {
        return std::string(testInfo.param.label);
    });

TEST(PlistTest, TopLevelThatIsNotADictGivesAnEmptyDictionary) {
    const std::string path = writeScratch("plist-array", "list.plist",
                                          "<plist><array><integer>1</integer></array></plist>");
    // An array is a valid top level for readFile(). The capture opens only afterwards, so the one
    // line counted comes from readDictionary() refusing the array.
    EXPECT_EQ(plist::readFile(path), Value(ValueVector{Value(1)}));
    engine::ScopedLogCapture log;
    EXPECT_TRUE(plist::readDictionary(path).empty());
    EXPECT_EQ(log.count(path), 1u);
}

TEST(PlistTest, FaultsInsideAValidPlistSkipOnlyTheBadEntries) {
    // "odd" has a value of unknown type, "lonely" is followed by another key instead of a value,
    // and the string has no key, so these three are dropped. Numbers are read as far as they go:
    // 12abc gives 12 and x gives 0.0. The single log line names the widget element, the first
    // fault in the text.
    const std::string xml =
        "<plist><dict>"
        "<key>a</key><integer>1</integer>"
        "<key>odd</key><widget/>"
        "<key>lonely</key>"
        "<key>b</key><integer>12abc</integer>"
        "<string>no key</string>"
        "<key>c</key><real>x</real>"
        "</dict></plist>";
    engine::ScopedLogCapture log;
    const Value v = plist::readString(xml, "partly-bad.plist");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("partly-bad.plist"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("<widget>"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(v, Value(ValueMap{{"a", Value(1)}, {"b", Value(12)}, {"c", Value(0.0)}}));
}

TEST(PlistTest, HostileNestingDoesNotCrash) {
    std::string xml = "<plist>";
    // Recursing once per level without a limit could exhaust the stack here. The reader must still
    // return an array and log just once.
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    for (int i = 0; i < 100000; ++i) xml += "</array>";
    xml += "</plist>";
    engine::ScopedLogCapture log;
    const Value v = plist::readString(xml, "deep.plist");
    EXPECT_TRUE(v.isArray());
    EXPECT_EQ(log.count("deep.plist"), 1u);
}

TEST(PlistTest, InfiniteAndTinyRealsRoundTrip) {
    const double inf = std::numeric_limits<double>::infinity();
    // Printing with six decimal places would turn 1e-300 into 0, and infinity has no digits at
    // all, so the writer and the reader must agree on a spelling for it.
    const Value back = plist::readString(
        plist::writeString(Value(ValueVector{Value(inf), Value(-inf), Value(1e-300)})), "reals");
    ASSERT_EQ(back.asArray().size(), 3u);
    EXPECT_EQ(back.asArray()[0].asDouble(), inf);
    EXPECT_EQ(back.asArray()[1].asDouble(), -inf);
    EXPECT_EQ(back.asArray()[2].asDouble(), 1e-300);
}

}  // namespace
