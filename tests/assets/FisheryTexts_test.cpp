// The fishery cards and the texts about fisheries tell the player the truth:
// each card's opening level is the level at which a level-up in play opens
// that fishery, the locked notice names the same levels, and every text
// calls a fishery by the card's name.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "../../assets/art/FisheryCards.h"
#include "AssetIndex.h"
#include "app/AppTestSupport.h"
#include "app/DataEnvironment.h"

namespace coral::test {
namespace {

std::string text(const std::string& key) {
    static const engine::Value table = readData("strings.plist");
    const engine::ValueMap& map = table.asMap();
    const engine::Value* value = map.find(key);
    return value ? value->asString() : std::string();
}

/// The first level at which the fishery is open when the player levels up
/// one level at a time in play (each level-up checks the openings once).
int levelOpeningByLevelUps(int fishery) {
    resetPlayerData();
    DataEnvironment* data = DataEnvironment::sharedData();
    for (int level = 1; level <= 40; ++level) {
        data->setCurLevel(level);
        data->checkFisheryOpen();
        if (data->fisheryIsOpen(fishery)) return level;
    }
    return -1;
}

TEST(FisheryTexts, CardsAndTheLockedNoticeGiveTheLevelALevelUpOpensEachFishery) {
    const std::string notice = text("FISHERY_TIP");
    ASSERT_FALSE(notice.empty());
    for (const art::FisheryCardText& card : art::kFisheryCards) {
        SCOPED_TRACE(card.name);
        if (card.fishery == 1) {
            EXPECT_EQ(card.opensAtLevel, 0) << "open from the start";
            continue;
        }
        EXPECT_EQ(card.opensAtLevel, levelOpeningByLevelUps(card.fishery));
        const std::regex named(card.name + std::string(" at (level )?") +
                               std::to_string(card.opensAtLevel) + "\\b");
        EXPECT_TRUE(std::regex_search(notice, named)) << notice;
    }
    resetPlayerData();
}

TEST(FisheryTexts, EveryFisheryTextUsesTheCardsName) {
    for (const art::FisheryCardText& card : art::kFisheryCards) {
        if (card.fishery == 1) continue;
        SCOPED_TRACE(card.name);
        const std::string n = std::to_string(card.fishery);
        for (const std::string& key : {"FISHERY" + n + "_UNLOCK", "ENTER_FISHERY" + n}) {
            const std::string said = text(key);
            EXPECT_NE(said.find(card.name), std::string::npos) << key << ": " << said;
        }
    }
}

}  // namespace
}  // namespace coral::test
