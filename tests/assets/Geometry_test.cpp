// The shapes the game's code relies on: sheets whose frames lie inside
// their pictures, digit strips cut into exact cells, fish animations
// that the game can find frame by frame, and pictures whose sizes set the
// screens' scale factors.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>

#include "AssetIndex.h"

namespace coral::test {
namespace {

const SheetIndex& sheets() {
    return SheetIndex::built();
}

/// A frame of the play sheets, or else an image file of that name.
std::optional<Size> pictureSize(const std::string& name) {
    if (const Frame* f = sheets().find(name)) return f->size;
    return imageSize(resource(name));
}

class PlaySheet : public testing::TestWithParam<std::string> {};

TEST_P(PlaySheet, FramesLieInsideItsOwnPicture) {
    const Sheet& s = sheets().sheet(GetParam());
    ASSERT_TRUE(s.loaded) << s.problem;
    ASSERT_TRUE(s.pictureSize) << GetParam() << ".png";
    if (!s.textureFileName.empty()) {
        EXPECT_EQ(s.textureFileName, GetParam() + ".png");
    }
    for (const auto& [name, f] : s.frames) {
        EXPECT_GT(f.size.width, 0) << name;
        EXPECT_GT(f.size.height, 0) << name;
        EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.area.width <= s.pictureSize->width &&
                    f.y + f.area.height <= s.pictureSize->height)
            << name << " reaches outside " << GetParam() << ".png";
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, PlaySheet, testing::ValuesIn(SheetIndex::playSheets()));

TEST(PlaySheets, NoFrameNameIsInTwoSheets) {
    // The sheets are registered one after another; a repeated name would
    // silently show whichever picture came last.
    std::map<std::string, std::string> owner;
    for (const std::string& s : SheetIndex::playSheets()) {
        for (const auto& [name, f] : sheets().sheet(s).frames) {
            const auto [it, fresh] = owner.emplace(name, s);
            EXPECT_TRUE(fresh) << name << " is in " << it->second << " and " << s;
        }
    }
}

TEST(DigitStrips, GoldDigitsAreTenStackedCellsOf21_5By33_4) {
    const auto size = imageSize(resource("nubmer_gold.png"));
    ASSERT_TRUE(size) << "nubmer_gold.png";
    // The wheels cut the window (0, d * 33.4, 21.5, 33.4) for digit d.
    EXPECT_GE(size->width, 21.5);
    EXPECT_LT(size->width, 23.0);
    EXPECT_DOUBLE_EQ(size->height, 334.0);
}

TEST(DigitStrips, PrizeDigitsAreTenCellsOf34By40SideBySide) {
    const auto size = pictureSize("prizenum.png");
    ASSERT_TRUE(size) << "prizenum.png";
    EXPECT_DOUBLE_EQ(size->width, 340.0);
    EXPECT_DOUBLE_EQ(size->height, 40.0);
}

TEST(DigitStrips, DigitFramesFitTheirSpacing) {
    // Counts and levels place digits 18 units apart (14.4 at scale 0.8).
    std::optional<double> height;
    for (int d = 0; d <= 9; ++d) {
        const std::string name = "000" + std::to_string(d) + ".png";
        const Frame* f = sheets().find(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_LE(f->size.width, 19.0) << name;
        if (!height) height = f->size.height;
        EXPECT_DOUBLE_EQ(f->size.height, *height) << name << " sits on a different baseline";
    }
}

std::string fishName(int kind, const char* middle, int i) {
    char buf[48];
    // Indexes below 10 are written with a leading zero ("_05", "_catch_05");
    // swim frames from 10 on drop it ("_10") while catch frames keep it ("_catch_010").
    if (std::string(middle) == "_catch_") {
        std::snprintf(buf, sizeof buf, "fish%02d_catch_0%d.png", kind, i);
    } else if (i < 10) {
        std::snprintf(buf, sizeof buf, "fish%02d_0%d.png", kind, i);
    } else {
        std::snprintf(buf, sizeof buf, "fish%02d_%d.png", kind, i);
    }
    return buf;
}

/// The game takes frames 1, 2, 3 ... until a name is missing; returns how
/// many it finds.
int sequenceLength(int kind, const char* middle) {
    const std::vector<std::string> fish = {"fish01", "fish02", "fish03"};
    int n = 0;
    while (sheets().find(fishName(kind, middle, n + 1), fish)) ++n;
    return n;
}

class FishKind : public testing::TestWithParam<int> {};

TEST_P(FishKind, SwimAndCatchSequencesAreUnbroken) {
    const int kind = GetParam();
    const int swim = sequenceLength(kind, "_");
    const int caught = sequenceLength(kind, "_catch_");
    EXPECT_GE(swim, 6);
    EXPECT_GE(caught, 4);

    // Every frame of the kind's naming must be one the game reaches: a name
    // after a gap, or a mis-padded index, would never be shown.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "fish%02d_", kind);
    const std::regex swimName(std::string(prefix) + "(\\d+)\\.png");
    const std::regex catchName(std::string(prefix) + "catch_(\\d+)\\.png");
    for (const char* s : {"fish01", "fish02", "fish03"}) {
        for (const auto& [name, f] : sheets().sheet(s).frames) {
            std::smatch m;
            if (std::regex_match(name, m, swimName)) {
                const int i = std::stoi(m[1]);
                EXPECT_TRUE(i >= 1 && i <= swim && name == fishName(kind, "_", i))
                    << name << " lies outside the swim sequence 1.." << swim;
            } else if (std::regex_match(name, m, catchName)) {
                const std::string digits = m[1];
                const bool padded = digits.size() > 1 && digits[0] == '0';
                const int i = padded ? std::stoi(digits.substr(1)) : 0;
                EXPECT_TRUE(padded && i >= 1 && i <= caught && name == fishName(kind, "_catch_", i))
                    << name << " lies outside the catch sequence 1.." << caught;
            }
        }
    }

    // The first frame sets the fish's size for hit tests; the others must
    // match it or the fish would jump as it swims.
    const Frame* first = sheets().find(fishName(kind, "_", 1));
    ASSERT_NE(first, nullptr);
    for (int i = 2; i <= swim; ++i) {
        const Frame* f = sheets().find(fishName(kind, "_", i));
        EXPECT_DOUBLE_EQ(f->size.width, first->size.width) << fishName(kind, "_", i);
        EXPECT_DOUBLE_EQ(f->size.height, first->size.height) << fishName(kind, "_", i);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FishKind, testing::Range(1, 20));

TEST(FishFrames, PufferfishHasSixBigFrames) {
    const std::vector<std::string> fish = {"fish01", "fish02", "fish03"};
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "fish08_no_0" + std::to_string(i) + ".png";
        EXPECT_NE(sheets().find(name, fish), nullptr) << name;
    }
    EXPECT_GE(sequenceLength(8, "_"), 6) << "leaving the big state plays swim frames 1..6";
}

/// "laser3_", 1..n -> laser3_01.png ... (from 10 on without the zero).
std::vector<std::string> laserFrames(const std::vector<std::pair<std::string, int>>& groups) {
    std::vector<std::string> out;
    for (const auto& [prefix, count] : groups) {
        for (int i = 1; i <= count; ++i) {
            out.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
        }
    }
    return out;
}

TEST(LaserFrames, ChargeAndBeamListsAreComplete) {
    const std::vector<std::string> charge = laserFrames({{"laser1_", 10}, {"laser2_", 4}});
    const std::vector<std::string> beam = laserFrames({{"laser3_", 10},
                                                       {"laser4_", 3},
                                                       {"laser5_", 1},
                                                       {"laser6_", 3},
                                                       {"laser7_", 1},
                                                       {"laser8_", 3}});
    for (const std::string& name : charge) EXPECT_NE(sheets().find(name), nullptr) << name;
    double widest = 0;
    for (const std::string& name : beam) {
        const Frame* f = sheets().find(name);
        ASSERT_NE(f, nullptr) << name;
        widest = std::max(widest, f->size.width);
    }
    // The widest beam frame is the beam's hit width.
    EXPECT_GT(widest, 8.0);
}

TEST(CannonFrames, RestAndRecoilFramesMatch) {
    std::vector<std::pair<std::string, std::string>> pairs = {{"jg_pao1.png", "jg_pao2.png"}};
    for (int gun = 1; gun <= 12; ++gun) {
        pairs.emplace_back("gun_" + std::to_string(gun) + "1.png",
                           "gun_" + std::to_string(gun) + "2.png");
    }
    for (const auto& [rest, recoil] : pairs) {
        const Frame* a = sheets().find(rest);
        const Frame* b = sheets().find(recoil);
        ASSERT_NE(a, nullptr) << rest;
        ASSERT_NE(b, nullptr) << recoil;
        // The shot swaps the two frames; a size change would shift the barrel.
        EXPECT_DOUBLE_EQ(a->size.width, b->size.width) << rest;
        EXPECT_DOUBLE_EQ(a->size.height, b->size.height) << rest;
    }
}

TEST(ScreenPictures, SizesThatSetScaleFactorsMatchTheDesign) {
    // s = W / width of bgblur01.jpg scales every screen, and the mission
    // screen scales by task_bg.png: both drawn for the 960 x 640 design.
    const auto menu = imageSize(resource("bgblur01.jpg"));
    ASSERT_TRUE(menu) << "bgblur01.jpg";
    EXPECT_DOUBLE_EQ(menu->width, 960.0);
    const auto tasks = pictureSize("task_bg.png");
    ASSERT_TRUE(tasks) << "task_bg.png";
    EXPECT_DOUBLE_EQ(tasks->width, 960.0);
    EXPECT_DOUBLE_EQ(tasks->height, 640.0);
}

TEST(ScreenPictures, NoticePanelLeavesRoomForItsText) {
    // The notice's text label is centred 250 units in.
    const auto panel = imageSize(resource("FinishPanel.png"));
    ASSERT_TRUE(panel) << "FinishPanel.png";
    EXPECT_GT(panel->width, 250.0);
}

}  // namespace
}  // namespace coral::test
