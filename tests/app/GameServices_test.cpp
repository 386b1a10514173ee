#include "GameServices.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "app/DataEnvironment.h"
#include "app/OZEventBus.h"
#include "app/OZSceneManager.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EngineServices.h"
#include "engine/HeadlessShell.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "support/TestServices.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTimingTaskManager.h"

namespace {

class GameServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A first run of the program: nothing started, nothing saved.
        coral::test::restartServices();
        engine::SettingsStore::getInstance().clear();
        engine::SettingsStore::getInstance().flush();
        OZUtils::setStringsFile(OZUtils::kStringsFile);
        OZSceneManager::resetForTesting();
        engine::Clock::setSource([] { return std::time_t(1700000000); });
    }
    void TearDown() override {
        engine::Clock::setSource(nullptr);
        OZSceneManager::resetForTesting();
        coral::test::restartServices();
    }
};

TEST_F(GameServicesTest, AWholeSessionStopsBeforeTheFrameworkAndLeavesNothingAlive) {
    // Registered before the game starts: teardowns run newest first, so this
    // one sees what the game's stop left.
    struct Seen {
        bool ran = false;
        bool gameRunning = true;
        size_t textures = 0;
    } seen;
    engine::EngineServices::addTeardown("probe", [&seen] {
        seen.ran = true;
        seen.gameRunning = GameServices::running();
        seen.textures = engine::TextureCache::getInstance().getTextureCount();
    });
    {
        AppDelegate app;
        installGame(app);
        engine::HeadlessShell shell;
        shell.launch(app);
        shell.advance(1.0f);
        ASSERT_NE(engine::Director::getInstance().getRunningScene(), nullptr);
        // Every slot of the owner in use.
        ASSERT_NE(OZTopPopup::sharedPopup(), nullptr);
        ASSERT_NE(DataEnvironment::sharedData(), nullptr);
        ASSERT_NE(OZTaskDataModel::sharedInstance(), nullptr);
        ASSERT_NE(OZTimingTaskManager::sharedInstance(), nullptr);
        GameServices& services = GameServices::get();
        ASSERT_TRUE(services.taskManager);
        ASSERT_TRUE(services.eventBus);
        shell.step();
    }
    ASSERT_TRUE(GameServices::running());
    ASSERT_GT(engine::Ref::liveCount(), 0u);

    engine::EngineServices::stop();

    EXPECT_TRUE(seen.ran);
    EXPECT_FALSE(seen.gameRunning);
    // The pictures the menu used are still cached then: only the framework's
    // own teardown empties the cache, after.
    EXPECT_GT(seen.textures, 0u);
    EXPECT_FALSE(GameServices::running());
    EXPECT_EQ(engine::Ref::liveCount(), 0u);
}

TEST_F(GameServicesTest, StoppingTheGameEmptiesEverySlotAndTheNextLookupStartsAfresh) {
    DataEnvironment* first = DataEnvironment::sharedData();
    first->addGold(5);
    const int gold = first->getCurGold();
    OZTaskDataModel* model = OZTaskDataModel::sharedInstance();
    ASSERT_NE(model, nullptr);

    GameServices::stop();

    EXPECT_FALSE(GameServices::running());
    EXPECT_TRUE(engine::EngineServices::running());
    GameServices& again = GameServices::get();
    EXPECT_FALSE(again.dataEnvironment);
    EXPECT_FALSE(again.taskDataModel);
    EXPECT_FALSE(again.topPopup);
    // The new store is built from what the old one saved.
    EXPECT_EQ(DataEnvironment::sharedData()->getCurGold(), gold);
}

}  // namespace
