/*
 * Runs the save-failure notice end to end: a setting is changed and flushed, frames are played,
 * and the shared popup's text is sampled after each frame. Saving is made to fail by putting a
 * directory at the path of the store's temporary file, and to work again by removing it. The
 * notice is installed once the scene runs and uninstalled before the scene is torn down.
 */
#include "app/OZSaveNotice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/OZTopPopup.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MainThreadQueue.h"
#include "engine/SceneTestSupport.h"
#include "engine/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

class OZSaveNoticeTest : public coral::test::SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        coral::test::resetPlayerData();
        OZUtils::setStringsFile(coral::test::resourceDir() + "/strings.plist");
        engine::MainThreadQueue::getInstance().drain();
        runNewScene();
        OZSaveNotice::install();
    }
    void TearDown() override {
        OZSaveNotice::uninstall();
        // With the error_code overload a failed removal cannot throw, so the rest of the teardown
        // still runs.
        std::error_code ignored;
        fs::remove(tempPath(), ignored);
        coral::test::resetPlayerData();
        SceneGraphTest::TearDown();
    }

    static std::string tempPath() {
        return engine::SettingsStore::getInstance().getFilePath() + ".tmp";
    }
    // Saves a change, then runs frames for `seconds`, noting every notice
    // text that shows.
    void saveAndPlay(float seconds) {
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        // The counter gives a new value on each call, so each flush has a change to write.
        store.setIntegerForKey("K_USER_GOLD", ++_gold);
        store.flush();
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            director().mainLoop(0.1f);
            const std::string text = OZTopPopup::sharedPopup()->getTextLabel()->getString();
            // Other notices may use the same popup, so only the two save texts count. The label
            // keeps its text after a notice ends, hence the isBusy() check below.
            const bool ours = text == OZUtils::getLocaleString(OZSaveNotice::kFailedKey) ||
                              text == OZUtils::getLocaleString(OZSaveNotice::kWorksAgainKey);
            if (ours && OZTopPopup::sharedPopup()->isBusy() &&
                (shown.empty() || shown.back() != text)) {
                shown.push_back(text);
            }
        }
    }

    std::vector<std::string> shown;
    int _gold = 0;
};

TEST_F(OZSaveNoticeTest, OneNoticeWhenSavingFailsAndOneWhenItWorksAgain) {
    saveAndPlay(1.0f);
    EXPECT_TRUE(shown.empty()) << "nothing to say while saving works";

    fs::create_directory(tempPath());  // every save now fails
    // Thirty failing saves over about 15 seconds, several times the three seconds one notice stays
    // up, must still give a single entry.
    for (int i = 0; i < 30; ++i) saveAndPlay(0.5f);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], OZUtils::getLocaleString(OZSaveNotice::kFailedKey));
    EXPECT_FALSE(shown[0].empty());

    fs::remove(tempPath());
    for (int i = 0; i < 10; ++i) saveAndPlay(0.5f);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], OZUtils::getLocaleString(OZSaveNotice::kWorksAgainKey));
}

}  // namespace
