// StoreModel.plist: the products the store lists must be ones the host's
// purchase callback credits, with an icon and a fallback price each.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "AssetIndex.h"

namespace coral::test {
namespace {

// What one unit of each product credits when the host reports a purchase.
const std::map<std::string, std::string> kCreditTable = {
    {"com.fishing.glod1", "250 gold"},     {"com.fishing.glod2", "550 gold"},
    {"com.fishing.glod3", "1300 gold"},    {"com.fishing.glod4", "3100 gold"},
    {"com.fishing.glod5", "7500 gold"},    {"com.fishing.glod6", "36000 gold"},
    {"com.fishing.magic1", "6 lightning"}, {"com.fishing.magic2", "6 nets"},
    {"com.fishing.magic3", "6 ice"},
};

const engine::ValueVector& lists() {
    static const engine::Value v = readData("StoreModel.plist");
    return v.asArray();
}

std::set<std::string> idsOf(const engine::Value& list) {
    std::set<std::string> ids;
    for (const engine::Value& p : list.asArray()) ids.insert(p.asMap().at("purchaseId").asString());
    return ids;
}

TEST(Store, HasTheGoldToolAndOtherLists) {
    ASSERT_GE(lists().size(), 3u) << "the store reads three lists";
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(lists()[i].isArray()) << "list " << i;
}

TEST(Store, GoldAndToolListsOfferEveryCreditedProduct) {
    ASSERT_GE(lists().size(), 2u);
    EXPECT_EQ(idsOf(lists()[0]), (std::set<std::string>{"com.fishing.glod1", "com.fishing.glod2",
                                                        "com.fishing.glod3", "com.fishing.glod4",
                                                        "com.fishing.glod5", "com.fishing.glod6"}));
    EXPECT_EQ(idsOf(lists()[1]), (std::set<std::string>{"com.fishing.magic1", "com.fishing.magic2",
                                                        "com.fishing.magic3"}));
}

TEST(Store, EveryProductIsCreditedAndDrawable) {
    for (size_t i = 0; i < lists().size() && i < 3; ++i) {
        std::set<std::string> seen;
        for (const engine::Value& product : lists()[i].asArray()) {
            const engine::ValueMap& p = product.asMap();
            const std::string id = p.at("purchaseId").asString();
            SCOPED_TRACE("list " + std::to_string(i) + " product " + id);
            EXPECT_TRUE(kCreditTable.count(id)) << "the host credits nothing for it";
            EXPECT_TRUE(seen.insert(id).second) << "listed twice";
            EXPECT_FALSE(p.at("purchaseName").asString().empty());
            EXPECT_FALSE(p.at("purchaseIconNo").asString().empty());
            EXPECT_GT(engine::Value::parseDouble(p.at("purchase91dou").asString()), 0.0)
                << "fallback price '" << p.at("purchase91dou").asString() << "'";
        }
    }
}

TEST(StorePictures, EveryIconIsAnImageFile) {
    for (size_t i = 0; i < lists().size() && i < 3; ++i) {
        for (const engine::Value& product : lists()[i].asArray()) {
            const std::string icon = product.asMap().at("purchaseIconNo").asString();
            EXPECT_TRUE(isImageFile(icon)) << icon;
        }
    }
}

}  // namespace
}  // namespace coral::test
