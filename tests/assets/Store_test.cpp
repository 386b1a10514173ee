// StoreModel.plist: the products the store lists must be ones the host's
// purchase callback credits, with an icon and a fallback price each.

#include <gtest/gtest.h>

#include <set>

#include "AssetIndex.h"
#include "app/AdsAndroid.h"

namespace coral::test {
namespace {

// The ids the host's purchase callback credits, from the game's own table,
// split as the store shows them: gold first, then the magic items.
std::set<std::string> creditedIds(bool gold) {
    std::set<std::string> ids;
    for (const AdsAndroid::Product& p : AdsAndroid::products()) {
        if ((p.gold > 0) == gold) ids.insert(p.productId);
    }
    return ids;
}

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
    EXPECT_EQ(idsOf(lists()[0]), creditedIds(true));
    EXPECT_EQ(idsOf(lists()[1]), creditedIds(false));
    EXPECT_EQ(creditedIds(true).size(), 6u);
    EXPECT_EQ(creditedIds(false).size(), 3u);
}

TEST(Store, EveryProductIsCreditedAndDrawable) {
    for (size_t i = 0; i < lists().size() && i < 3; ++i) {
        std::set<std::string> seen;
        for (const engine::Value& product : lists()[i].asArray()) {
            const engine::ValueMap& p = product.asMap();
            const std::string id = p.at("purchaseId").asString();
            SCOPED_TRACE("list " + std::to_string(i) + " product " + id);
            EXPECT_NE(AdsAndroid::findProduct(id), nullptr) << "the host credits nothing for it";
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
