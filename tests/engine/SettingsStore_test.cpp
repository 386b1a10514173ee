/*
 * Exercises the one process-wide settings store against a plist file in a scratch folder. Changes
 * stay in memory until a flush, which writes a temporary file and renames it over the real one; a
 * hook between those two steps lets a test fail or delay the write. A reload drops what is in
 * memory and reads the file again, so a flush followed by a reload stands for a restart. Because
 * the store outlives each test, the fixture gives it a new path beforehand and empties it
 * afterwards. Save results reach a listener, straight from a flush or through the main thread's
 * queue after a background write.
 */
#include "engine/SettingsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Plist.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using engine::SettingsStore;
using engine::Value;

namespace {

std::string readText(const std::string& path) {
    // Binary mode keeps the bytes as they are, so copies can be compared exactly. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is named after the running test, so tests do not read each other's files.
        dir = coral::test::makeScratchDir(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = dir + "/settings.plist";
        store().setFilePath(path);
    }

    void TearDown() override {
        // The hook has to go first: one that still returned false would make the flush below fail
        // and leave changes pending in the shared store.
        engine::setAtomicWriteHookForTesting(nullptr);
        engine::Clock::setSource(nullptr);
        store().clear();
        // Writes the emptied state to this test's own file, so that nothing is pending when the
        // path changes; switching files saves pending changes first.
        store().flush();
        // Hands the store back to the file named by the environment. Without the variable it keeps
        // the scratch path.
        if (const char* env = std::getenv("ENGINE_SETTINGS_FILE")) store().setFilePath(env);
    }

    static SettingsStore& store() { return SettingsStore::getInstance(); }

    std::string dir;
    std::string path;
};

TEST_F(SettingsStoreTest, MissingKeysReadAsDefaults) {
    EXPECT_FALSE(store().hasKey("gold"));
    EXPECT_EQ(store().getIntegerForKey("gold"), 0);
    EXPECT_EQ(store().getIntegerForKey("gold", 250), 250);
    EXPECT_FALSE(store().getBoolForKey("sound"));
    EXPECT_TRUE(store().getBoolForKey("sound", true));
    EXPECT_FLOAT_EQ(store().getFloatForKey("volume"), 0.0f);
    EXPECT_FLOAT_EQ(store().getFloatForKey("volume", 0.75f), 0.75f);
    EXPECT_EQ(store().getStringForKey("name"), "");
    EXPECT_EQ(store().getStringForKey("name", "angler"), "angler");
    EXPECT_FALSE(fs::exists(path)) << "reading must not create the file";
}

TEST_F(SettingsStoreTest, FlushAndReloadRoundTrip) {
    store().setIntegerForKey("gold", 1234);
    store().setIntegerForKey("debt", -7);
    store().setBoolForKey("sound", true);
    store().setBoolForKey("music", false);
    store().setFloatForKey("volume", 0.3f);
    // The ampersand and angle brackets have meaning in XML, so this value survives only if it is
    // escaped on writing and unescaped on reading.
    store().setStringForKey("name", "Reef & <Co>");
    ASSERT_TRUE(store().flush());

    // Drops the values held in memory, so the checks below see what came from the file.
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("gold"), 1234);
    EXPECT_EQ(store().getIntegerForKey("debt"), -7);
    EXPECT_TRUE(store().getBoolForKey("sound"));
    // The default is the opposite of the stored value, so a lost key would read as true and be
    // noticed.
    EXPECT_FALSE(store().getBoolForKey("music", true));
    EXPECT_FLOAT_EQ(store().getFloatForKey("volume"), 0.3f);
    EXPECT_EQ(store().getStringForKey("name"), "Reef & <Co>");

    // The file is a plain plist holding each value with its own type.
    const engine::ValueMap saved = engine::plist::readDictionary(path);
    EXPECT_EQ(saved.at("gold"), Value(1234));
    EXPECT_EQ(saved.at("sound"), Value(true));
    EXPECT_EQ(saved.at("volume").getType(), Value::Type::Float);
    EXPECT_EQ(saved.at("name"), Value("Reef & <Co>"));
}

// Time stamps past 2038 need more than an int; values an int setter wrote
// read back unchanged through the wide getter.
TEST_F(SettingsStoreTest, WideIntegersRoundTripAndReadNarrowOnesAsTheyAre) {
    // Larger than 2147483647, the most a 32-bit int holds, so any narrow step on the way to the
    // file or back would change it. Its negative is below the int range in the same way.
    const int64_t after2038 = 4102444800;  // 2100-01-01
    store().setInteger64ForKey("day", after2038);
    store().setInteger64ForKey("before", -after2038);
    store().setIntegerForKey("old", 1710460800);
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_EQ(store().getInteger64ForKey("day"), after2038);
    EXPECT_EQ(store().getInteger64ForKey("before"), -after2038);
    EXPECT_EQ(store().getInteger64ForKey("old"), 1710460800);
    EXPECT_EQ(store().getInteger64ForKey("missing", 7), 7);
}

TEST_F(SettingsStoreTest, ValuesConvertBetweenTypesAndSettingReplacesTheType) {
    store().setStringForKey("level", "12abc");
    // A string reads as the number it starts with: "12abc" gives 12, and the rest is ignored.
    EXPECT_EQ(store().getIntegerForKey("level"), 12);
    store().setIntegerForKey("level", 3);
    EXPECT_EQ(store().getStringForKey("level"), "3");
    store().setStringForKey("level", "four");
    ASSERT_TRUE(store().flush());
    // The key held a string, then an integer, then a string again; the file must show the type of
    // the last setter.
    EXPECT_EQ(engine::plist::readDictionary(path).at("level"), Value("four"));
    store().setFloatForKey("ratio", 2.5f);
    // The fraction is cut off, so 2.5 reads as 2.
    EXPECT_EQ(store().getIntegerForKey("ratio"), 2);
    EXPECT_EQ(store().getStringForKey("ratio"), "2.5");
    store().setBoolForKey("flag", true);
    EXPECT_EQ(store().getIntegerForKey("flag"), 1);
}

TEST_F(SettingsStoreTest, NonScalarValuesInTheFileReadAsDefaults) {
    // Written past the store, since this puts a list under a key, which the scalar setters used
    // here do not do.
    ASSERT_TRUE(engine::plist::writeFile(
        path, Value(engine::ValueMap{{"list", Value(engine::ValueVector{Value(5)})}})));
    store().reload();
    EXPECT_TRUE(store().hasKey("list"));
    // The key exists but a list has no scalar reading, so the caller's default is returned even
    // though hasKey says true.
    EXPECT_EQ(store().getIntegerForKey("list", 9), 9);
    EXPECT_EQ(store().getStringForKey("list", "d"), "d");
}

TEST_F(SettingsStoreTest, FlushWritesOnlyWhenSomethingChanged) {
    store().setIntegerForKey("gold", 5);
    ASSERT_TRUE(store().flush());
    // With the file gone, any write would bring it back, so its absence shows that a flush wrote
    // nothing. Such a flush still returns true.
    fs::remove(path);

    ASSERT_TRUE(store().flush());
    EXPECT_FALSE(fs::exists(path)) << "nothing changed, nothing written";
    store().setIntegerForKey("gold", 5);
    ASSERT_TRUE(store().flush());
    EXPECT_FALSE(fs::exists(path)) << "the same value is no change";

    store().setIntegerForKey("gold", 6);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(engine::plist::readDictionary(path).at("gold"), Value(6));

    // Removing a key counts as a change, so the next flush writes the file without it.
    store().removeKey("gold");
    ASSERT_TRUE(store().flush());
    EXPECT_FALSE(engine::plist::readDictionary(path).contains("gold"));
}

TEST_F(SettingsStoreTest, CrashBetweenWriteAndRenameLeavesTheOldFile) {
    store().setIntegerForKey("gold", 100);
    store().setStringForKey("items", "net");
    ASSERT_TRUE(store().flush());
    const std::string before = readText(path);

    // Static so that the lambda can use it without a capture. It outlives the test, hence the
    // clear before use.
    static std::string tempSeen;
    tempSeen.clear();
    engine::setAtomicWriteHookForTesting([](const std::string& temp) {
        tempSeen = temp;
        // By now the temporary file is complete; returning false ends the save before the rename.
        return false;  // the process "dies" here
    });
    store().setIntegerForKey("gold", 200);
    EXPECT_FALSE(store().flush());
    engine::setAtomicWriteHookForTesting(nullptr);

    // The new state reached only the temporary file; the real one is untouched.
    ASSERT_FALSE(tempSeen.empty());
    EXPECT_EQ(engine::plist::readDictionary(tempSeen).at("gold"), Value(200));
    EXPECT_EQ(readText(path), before);

    // After the restart the old file loads cleanly.
    engine::ScopedLogCapture log;
    // The unsaved 200 is thrown away here and the 100 comes back from the file.
    store().reload();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store().getIntegerForKey("gold"), 100);
    EXPECT_EQ(store().getStringForKey("items"), "net");

    // And the next save goes through.
    store().setIntegerForKey("gold", 300);
    // The temporary file left behind by the failed save must not get in the way of this one.
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("gold"), 300);
}

TEST_F(SettingsStoreTest, FailedFlushKeepsTheChangesForTheNextFlush) {
    store().setIntegerForKey("gold", 1);
    engine::setAtomicWriteHookForTesting([](const std::string&) { return false; });
    EXPECT_FALSE(store().flush());
    engine::setAtomicWriteHookForTesting(nullptr);
    // No setter is called in between. A flush writes only when there are changes, so the value
    // reaches the file only if the failed flush left them pending.
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(engine::plist::readDictionary(path).at("gold"), Value(1));
}

// Counted inside the hook, which can run on the writer's thread as well as the test's, so it is
// atomic. At namespace scope the lambda needs no capture.
std::atomic<int> gSlowWrites{0};

TEST_F(SettingsStoreTest, ABackgroundWriteLandsBeforeTheFlushAfterIt) {
    // Each write lingers before its rename, so the background one is still
    // under way when the flush is asked for.
    engine::setAtomicWriteHookForTesting([](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++gSlowWrites;
        return true;
    });
    gSlowWrites = 0;
    // The store's counter carries on from test to test, so only the difference is compared.
    const long writesBefore = store().writeCount();
    store().setIntegerForKey("gold", 1);
    store().flushInBackground();
    // Changed while the first write may still be in its 50 ms wait. The flush must let that write
    // finish and then save 2, or the older 1 could be renamed into place last.
    store().setIntegerForKey("gold", 2);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(gSlowWrites.load(), 2) << "the flush returned before both writes were done";
    EXPECT_EQ(engine::plist::readDictionary(path).at("gold"), Value(2))
        << "the older background write landed last";
    EXPECT_EQ(store().writeCount() - writesBefore, 2);
    EXPECT_FALSE(store().isDirty());

    // Nothing changed: no write is asked for.
    store().flushInBackground();
    // Nothing was queued, so the wait succeeds and the count stays at 2.
    EXPECT_TRUE(store().waitForBackgroundWrites());
    EXPECT_EQ(store().writeCount() - writesBefore, 2);
}

TEST_F(SettingsStoreTest, AFailedBackgroundWriteIsReportedInTheNextFrameAndKeepsTheChanges) {
    std::vector<std::pair<bool, std::thread::id>> told;
    // The listener holds a reference to a local vector, so it has to be removed before the test
    // returns. Noting the thread id shows where it was called.
    store().setSaveStatusListener([&told](bool saved, const std::string&) {
        told.emplace_back(saved, std::this_thread::get_id());
    });
    engine::ScopedLogCapture log;
    engine::MainThreadQueue& queue = engine::MainThreadQueue::getInstance();
    queue.drain();  // what earlier work left there
    engine::setAtomicWriteHookForTesting([](const std::string&) { return false; });
    store().setIntegerForKey("gold", 7);
    store().flushInBackground();

    // The writer tells the main thread through its queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for the writer without running the queue, so the check that follows can show that
    // nothing was reported early. The deadline turns a lost report into a failed check and not a
    // hang.
    while (queue.pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(told.empty()) << "reported before the main thread ran its queue";
    queue.drain();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].first);
    EXPECT_EQ(told[0].second, std::this_thread::get_id());
    EXPECT_EQ(log.count("not saved"), 1u);
    EXPECT_TRUE(store().isDirty()) << "the changes are not on disk";

    // The next save point writes them.
    engine::setAtomicWriteHookForTesting(nullptr);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(engine::plist::readDictionary(path).at("gold"), Value(7));
    // A flush on this thread reports directly: the second entry is there without another drain.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[1].first);
    store().setSaveStatusListener(nullptr);
}

TEST_F(SettingsStoreTest, FailingSavesAreReportedOncePerReasonAndOnRecovery) {
    std::vector<std::pair<bool, std::string>> told;
    store().setSaveStatusListener(
        [&told](bool saved, const std::string& reason) { told.emplace_back(saved, reason); });
    engine::ScopedLogCapture log;
    auto saveChange = [n = 0]() mutable {
        // A new number each time keeps the store changed, so each flush really tries to write. The
        // counter runs on through all three rounds: 20 + 5 + 5 = 30, the value checked at the end.
        store().setIntegerForKey("gold", ++n);
        return store().flush();
    };

    // The temporary file's place is taken by a folder: every save fails
    // the same way.
    fs::create_directory(path + ".tmp");
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(saveChange());
    EXPECT_EQ(log.count("not saved"), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].first);
    EXPECT_NE(told[0].second.find(".tmp"), std::string::npos) << told[0].second;

    // Another reason is worth one more line.
    store().setFilePath(dir + "/taken/settings.plist");
    fs::remove(path + ".tmp");
    std::ofstream(dir + "/taken") << "a file where the folder should be";
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(saveChange());
    EXPECT_EQ(log.count("not saved"), 2u);
    EXPECT_EQ(told.size(), 2u);

    // Working again is said once; later saves are silent.
    fs::remove(dir + "/taken");
    // With the blocking file gone, the save creates the missing folder itself.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(saveChange());
    EXPECT_EQ(log.count("saved again"), 1u);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_TRUE(told[2].first);
    EXPECT_EQ(engine::plist::readDictionary(dir + "/taken/settings.plist").at("gold"), Value(30));
    store().setSaveStatusListener(nullptr);
}

struct DamagedCase {
    // Becomes part of the test's name, so it may contain only letters, digits and underscores.
    const char* label;
    const char* contents;
};

class DamagedSettingsTest : public SettingsStoreTest,
                            public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettingsTest, IsMovedAsideAndTheStoreStartsEmpty) {
    { std::ofstream(path, std::ios::binary) << GetParam().contents; }
    // A fixed clock makes the name of the moved file predictable, since it ends in the current
    // time in seconds.
    engine::Clock::setSource([] { return std::time_t{1700000000}; });
    const std::string aside = path + ".damaged-1700000000";

    engine::ScopedLogCapture log;
    store().reload();
    EXPECT_FALSE(store().hasKey("gold"));
    EXPECT_EQ(store().getIntegerForKey("gold", 50), 50);
    // One message must name both the damaged file and the place it was moved to.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(aside), std::string::npos) << log.lines()[0];

    // The file is moved and not copied, so the old path is free for the next save.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(readText(aside), GetParam().contents) << "the damaged file is kept as it was";

    store().setIntegerForKey("gold", 7);
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("gold"), 7);
    EXPECT_EQ(readText(aside), GetParam().contents);
}

// An empty file counts as damaged too, and so does a well-formed plist whose top level is an
// array, because the store needs a dictionary there.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsTest,
    ::testing::Values(DamagedCase{"garbage", "gold=100 <<<"}, DamagedCase{"empty", ""},
                      DamagedCase{"truncated", "<?xml version=\"1.0\"?><plist><dict><key>go"},
                      DamagedCase{"notadict",
                                  "<plist><array><integer>1</integer></array></plist>"}),
    [](const ::testing::TestParamInfo<DamagedCase>& testInfo) {
        return std::string(testInfo.param.label);
    });

TEST_F(SettingsStoreTest, SecondDamageInTheSameSecondKeepsBothCopies) {
    engine::Clock::setSource([] { return std::time_t{1700000000}; });
    engine::ScopedLogCapture log;
    { std::ofstream(path) << "first"; }
    store().reload();
    { std::ofstream(path) << "second"; }
    // The clock stands still, so the plain name is already taken by the first copy and the second
    // gets "-1" added.
    store().reload();
    EXPECT_EQ(readText(path + ".damaged-1700000000"), "first");
    EXPECT_EQ(readText(path + ".damaged-1700000000-1"), "second");
    // The searched text is also the start of the second name, so a count of two means one message
    // for each damaged file.
    EXPECT_EQ(log.count(".damaged-1700000000"), 2u);
}

TEST_F(SettingsStoreTest, SwitchingFilesSavesPendingChangesFirst) {
    store().setIntegerForKey("gold", 42);
    const std::string other = dir + "/other.plist";
    // No flush is called here; the switch itself has to save 42 to the old file before the new one
    // is loaded.
    store().setFilePath(other);
    EXPECT_EQ(store().getFilePath(), other);
    EXPECT_FALSE(store().hasKey("gold"));
    EXPECT_EQ(engine::plist::readDictionary(path).at("gold"), Value(42));
}

TEST_F(SettingsStoreTest, ClearEmptiesTheFileAtTheNextFlush) {
    store().setIntegerForKey("gold", 42);
    ASSERT_TRUE(store().flush());
    store().clear();
    EXPECT_FALSE(store().hasKey("gold"));
    ASSERT_TRUE(store().flush());
    // The file is rewritten as an empty dictionary, not deleted.
    EXPECT_TRUE(engine::plist::readDictionary(path).empty());
    EXPECT_TRUE(fs::exists(path));
}

}  // namespace
