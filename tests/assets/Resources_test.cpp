// Every name on assets/required.txt exists in the built resources as what
// the game needs it to be.

#include <gtest/gtest.h>

#include <filesystem>

#include "AssetIndex.h"

namespace coral::test {
namespace {

TEST(RequiredList, EveryLineIsUnderstood) {
    const RequiredList& list = requiredList();
    // Each malformed line adds its own failure without stopping the test, so one run shows them
    // all.
    for (const std::string& e : list.errors) ADD_FAILURE() << "assets/required.txt " << e;
    EXPECT_FALSE(list.items.empty());
}

/// Why `r` is not satisfied, or "" when it is.
std::string unmet(const Requirement& r) {
    // Each branch below returns on every path, so the end is reached only by a kind that none of
    // them handles.
    const SheetIndex& sheets = SheetIndex::built();
    if (r.kind == "sheet") {
        const Sheet& s = sheets.sheet(r.name);
        // Loading is checked first, so that a sheet that failed to load is reported with its own
        // problem and not as one without frames.
        if (!s.loaded) return s.problem.empty() ? "no such sheet" : s.problem;
        if (s.frames.empty()) return "the sheet has no frames";
        if (!s.pictureSize) return r.name + ".png is not a PNG picture";
        return "";
    }
    if (r.kind == "frame") {
        // Only the group's sheets are searched; a frame of that name in another play sheet does
        // not count.
        return sheets.find(r.name, r.sheets) ? "" : "not a frame of the " + r.group + " sheets";
    }
    if (r.kind == "frame-or-image") {
        if (sheets.find(r.name, r.sheets) || isImageFile(r.name)) return "";
        return "neither a frame of the " + r.group + " sheets nor an image file";
    }
    if (r.kind == "image") return isImageFile(r.name) ? "" : "not an image file";
    if (r.kind == "particle" || r.kind == "data") {
        std::vector<std::string> warnings;
        const engine::Value v = readData(r.name, &warnings);
        if (v.isNull()) return "does not load as a property list";
        // A file that loads but made the reader log something still fails, and the first log line
        // is given as the reason.
        if (!warnings.empty()) return "loads with complaints: " + warnings.front();
        return "";
    }
    if (r.kind == "sound") {
        std::error_code ec;
        const auto size = std::filesystem::file_size(resource(r.name), ec);
        // With an error code `file_size` does not throw but returns the largest possible value, so
        // `size > 0` alone would accept a missing file.
        return !ec && size > 0 ? "" : "no such file";
    }
    if (r.kind == "textkey") {
        // Static, so the strings are parsed once and not again for each key.
        static const engine::Value strings = readData("strings.plist");
        return strings.asMap().find(r.name) ? "" : "missing from strings.plist";
    }
    return "unknown kind";
}

class RequiredNames : public testing::TestWithParam<std::string> {};

TEST_P(RequiredNames, ExistAsWhatTheyMustBe) {
    // Counts the matching entries, since a kind with none would otherwise pass without checking
    // anything.
    int checked = 0;
    for (const Requirement& r : requiredList().items) {
        if (r.kind != GetParam()) continue;
        ++checked;
        const std::string why = unmet(r);
        EXPECT_EQ(why, "") << r.kind << " " << r.name << " (required.txt line " << r.line << ")";
    }
    EXPECT_GT(checked, 0) << "required.txt lists no " << GetParam();
}

// Entries are visited only when their kind is one of these values, so a new kind needs a value
// here as well as a branch in `unmet`.
INSTANTIATE_TEST_SUITE_P(Kinds, RequiredNames,
                         testing::Values("sheet", "frame", "frame-or-image", "image", "particle",
                                         "sound", "data", "textkey"),
                         [](const testing::TestParamInfo<std::string>& testInfo) {
                             // Hyphens are not allowed in test names: "frame-or-image" becomes
                             // "frame_or_image".
                             std::string n = testInfo.param;
                             for (char& c : n) c = c == '-' ? '_' : c;
                             return n;
                         });

}  // namespace
}  // namespace coral::test
