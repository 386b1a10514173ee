/*
 * Checks how the store's products are read from a property list into gold, tool and other lists.
 * The malformed-file cases and the host-price case pass their XML through the fixture's load(),
 * which writes it to a scratch file, points the model class at that file, creates the model and
 * keeps what was logged. The tests then compare the ids in each list and the log lines, so a fault
 * must cost only the entry or list it touches and be reported once. The store file path and the
 * settings are shared by the whole process, so the fixture resets them around each test.
 */
#include "screens/OZStoreModelData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "engine/Log.h"

namespace coral::test::panel {
namespace {

// Builds one product entry. An empty id, icon or price leaves its key out altogether, which is how
// the malformed cases make a product with a missing field; the name and description are written in
// every case.
std::string product(const std::string& id, const std::string& icon, const std::string& price) {
    std::string xml = "<dict>";
    if (!id.empty()) xml += "<key>purchaseId</key><string>" + id + "</string>";
    xml += "<key>purchaseName</key><string>Name " + id + "</string>";
    xml += "<key>purchaseDes</key><string>About " + id + "</string>";
    if (!icon.empty()) xml += "<key>purchaseIconNo</key><string>" + icon + "</string>";
    if (!price.empty()) xml += "<key>purchase91dou</key><string>" + price + "</string>";
    return xml + "</dict>";
}

// Wraps the body as the single top-level value, so a case can also pass something other than an
// array.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
}

/// The ids of a list, in order.
std::vector<std::string> ids(const engine::RefVector<OZStoreModel>& list) {
    std::vector<std::string> out;
    for (const OZStoreModel* model : list) out.push_back(model->getPurchaseId());
    return out;
}

class StoreModelDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests reuse ids such as g1, once with a host price and once expecting none, so
        // settings from an earlier test must not reach this one.
        engine::SettingsStore::getInstance().clear();
        dir = makeScratchDir("store-model");
    }
    void TearDown() override {
        // The path is set through a static function, so it would outlive this test and point the
        // next one at a scratch file.
        OZStoreModelData::setStoreFile("");
        engine::SettingsStore::getInstance().clear();
        engine::AutoreleasePool::getInstance().drain();
    }
    /// Writes the store file and reads it, keeping the log lines.
    OZStoreModelData* load(const std::string& xml) {
        const std::string path = dir + "/StoreModel.plist";
        // The stream is a temporary: it is closed and flushed at the end of this statement, before
        // create() reads the file.
        std::ofstream(path) << xml;
        OZStoreModelData::setStoreFile(path);
        engine::ScopedLogCapture capture;
        OZStoreModelData* data = OZStoreModelData::create();
        // Copied into the fixture because the capture ends with this function.
        log = capture.lines();
        return data;
    }

    std::string dir;
    std::vector<std::string> log;
};

TEST_F(StoreModelDataTest, ReadsTheShippedFileInOrderWithHostPricesFirst) {
    // Only the second product gets a host price. Below, glod1 must therefore show 1 from the file
    // while glod2 shows 6.00.
    AdsAndroid::setPrice("com.fishing.glod2", "6.00");
    OZStoreModelData* data = OZStoreModelData::create();
    EXPECT_EQ(
        ids(data->getGoldList()),
        (std::vector<std::string>{"com.fishing.glod1", "com.fishing.glod2", "com.fishing.glod3",
                                  "com.fishing.glod4", "com.fishing.glod5", "com.fishing.glod6"}));
    EXPECT_EQ(ids(data->getToolList()),
              (std::vector<std::string>{"com.fishing.magic1", "com.fishing.magic2",
                                        "com.fishing.magic3"}));
    EXPECT_TRUE(data->getOtherList().empty());
    EXPECT_EQ(ids(data->getList(OZStoreModelData::kToolTab)), ids(data->getToolList()));
    // A number that belongs to no tab gives an empty list instead of failing.
    EXPECT_TRUE(data->getList(4).empty());

    const OZStoreModel* first = data->getGoldList()[0];
    EXPECT_EQ(first->getPurchaseIconNo(), "store_gold1.png");
    EXPECT_FALSE(first->getPurchaseName().empty());
    EXPECT_FALSE(first->getPurchaseDes().empty());
    EXPECT_EQ(first->getPurchasePrice(), "1") << "the file's fallback price";
    EXPECT_EQ(data->getGoldList()[1]->getPurchasePrice(), "6.00") << "the host's price";

    // Every product the store sells is one the host's purchase callback credits.
    for (const auto* list : {&data->getGoldList(), &data->getToolList()}) {
        for (const OZStoreModel* model : *list) {
            EXPECT_NE(AdsAndroid::findProduct(model->getPurchaseId()), nullptr)
                << model->getPurchaseId();
        }
    }
}

// One faulty file, the ids that must survive in each list, and a piece of the message that names
// the fault.
struct MalformedCase {
    const char* name;
    std::string xml;
    std::vector<std::vector<std::string>> lists;  // gold, tool, other ids
    const char* logged;                           // a text the one log line holds
};

class StoreModelMalformedTest : public StoreModelDataTest,
                                public ::testing::WithParamInterface<MalformedCase> {};

// Each case holds exactly one fault, so a second log line would mean that the fault was reported
// twice or that sound data was rejected. The model itself must exist even when nothing could be
// read.
TEST_P(StoreModelMalformedTest, KeepsWhatItCanUseAndSaysWhatIsWrong) {
    const MalformedCase& c = GetParam();
    OZStoreModelData* data = load(c.xml);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(ids(data->getGoldList()), c.lists[0]);
    EXPECT_EQ(ids(data->getToolList()), c.lists[1]);
    EXPECT_EQ(ids(data->getOtherList()), c.lists[2]);
    ASSERT_EQ(log.size(), 1u) << "one line per fault";
    EXPECT_NE(log[0].find("StoreModel.plist"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
}

// The cases go from the outside in: a file that cannot be parsed, a wrong top-level type, a
// missing or mistyped list, then products lacking one field. In the product cases a complete
// neighbour follows the faulty entry, so g2 or t2 surviving shows that reading goes on after the
// skip. An empty list is not a fault: several cases contain them and still expect one line.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreModelMalformedTest,
    ::testing::Values(
        MalformedCase{"NotAPlist", "this is not xml", {{}, {}, {}}, "StoreModel.plist"},
        MalformedCase{"TopLevelDict", plist("<dict/>"), {{}, {}, {}}, "not an array"},
        MalformedCase{"TwoLists",
                      plist("<array><array>" + product("g1", "a.png", "1") + "</array><array>" +
                            product("t1", "b.png", "2") + "</array></array>"),
                      {{"g1"}, {"t1"}, {}},
                      "2 of the 3"},
        MalformedCase{"ListNotAnArray",
                      plist("<array><array>" + product("g1", "a.png", "1") +
                            "</array><string>x</string><array/></array>"),
                      {{"g1"}, {}, {}},
                      "tool list is not an array"},
        MalformedCase{"ProductWithoutId",
                      plist("<array><array>" + product("", "a.png", "1") +
                            product("g2", "b.png", "2") + "</array><array/><array/></array>"),
                      {{"g2"}, {}, {}},
                      "purchaseId"},
        MalformedCase{"ProductWithoutIcon",
                      plist("<array><array/><array>" + product("t1", "", "1") +
                            product("t2", "b.png", "2") + "</array><array/></array>"),
                      {{}, {"t2"}, {}},
                      "purchaseIconNo"},
        MalformedCase{"ProductWithoutAnyPrice",
                      plist("<array><array>" + product("g1", "a.png", "") +
                            product("g2", "b.png", "2") + "</array><array/><array/></array>"),
                      {{"g2"}, {}, {}},
                      "purchase91dou"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The file has the same gap as in ProductWithoutAnyPrice, where g1 is dropped. Here the host knows
// a price, so g1 is kept and nothing is logged.
TEST_F(StoreModelDataTest, AHostPriceStandsInForAMissingFallback) {
    AdsAndroid::setPrice("g1", "3.50");
    OZStoreModelData* data = load(
        plist("<array><array>" + product("g1", "a.png", "") + "</array><array/><array/></array>"));
    ASSERT_EQ(ids(data->getGoldList()), std::vector<std::string>{"g1"});
    EXPECT_EQ(data->getGoldList()[0]->getPurchasePrice(), "3.50");
    EXPECT_TRUE(log.empty());
}

TEST_F(StoreModelDataTest, AMissingFileGivesEmptyLists) {
    // Goes around load(), which would create the file it points to.
    OZStoreModelData::setStoreFile(dir + "/absent.plist");
    engine::ScopedLogCapture capture;
    OZStoreModelData* data = OZStoreModelData::create();
    EXPECT_TRUE(data->getGoldList().empty());
    EXPECT_TRUE(data->getToolList().empty());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("absent.plist"), std::string::npos);
}

}  // namespace
}  // namespace coral::test::panel
