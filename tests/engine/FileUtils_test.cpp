/*
 * Checks how resource names are turned into full paths and how files are written. Names are tried
 * against the search folders in order, and the answers, including misses, are remembered until
 * something drops them. Most tests build their own FileUtils; the lookup test changes the shared
 * one and puts its folders back. The write tests show that a save replaces the old file completely
 * or leaves it untouched. All files live in scratch folders.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "support/ScopedState.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// Creates the folders above the file first. The stream is a temporary, so the file is closed, with
// its text written out, when the statement ends.
void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileUtilsTest, SearchPathsResolveInOrder) {
    const std::string dir = coral::test::makeScratchDir("search");
    writeText(dir + "/first/shared.txt", "first");
    writeText(dir + "/second/shared.txt", "second");
    writeText(dir + "/second/only.txt", "only");

    FileUtils files;
    files.setSearchPaths({dir + "/first"});
    files.addSearchPath(dir + "/second");
    // shared.txt exists in both folders and the one listed first wins. only.txt is missing there,
    // so the search goes on to the second.
    EXPECT_EQ(files.getStringFromFile("shared.txt"), "first");
    EXPECT_EQ(files.getStringFromFile("only.txt"), "only");
    EXPECT_EQ(files.fullPathForFilename("only.txt"), dir + "/second/only.txt");
    EXPECT_EQ(files.fullPathForFilename(dir + "/second/shared.txt"), dir + "/second/shared.txt");
    EXPECT_TRUE(files.isFileExist("only.txt"));

    EXPECT_EQ(files.fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files.fullPathForFilename(dir + "/missing.txt"), "");
    EXPECT_EQ(files.fullPathForFilename(""), "");
    EXPECT_EQ(files.fullPathForFilename("first"), "") << "a folder is not a resource file";
    // A missing file gives no value at all, which a caller can tell apart from a file that is
    // empty.
    EXPECT_FALSE(files.getStringFromFile("missing.txt").has_value());
}

// Resource answers, found or missing, are kept until the folders change, a
// file is written there through the engine, or they are dropped; user data
// outside the resource folders is looked at every time.
TEST(FileUtilsTest, ResourceLookupsAreKeptUntilTheFoldersChangeOrAFileIsWrittenThere) {
    const std::string dir = coral::test::makeScratchDir("lookups");
    const std::string res = dir + "/res";
    writeText(res + "/kept.txt", "kept");
    // The shared object is used because writeFileAtomically is a free function that is handed no
    // FileUtils, and its effect on remembered lookups is checked below.
    FileUtils& files = FileUtils::getInstance();
    // Copies the folders now and puts them back when the test is left, even if the ASSERT below
    // ends it early.
    const coral::test::OnScopeExit restore(
        [&files, saved = files.getSearchPaths()] { files.setSearchPaths(saved); });
    files.setSearchPaths({res});

    // These first lookups fill the memory with one find and two misses, which the later checks
    // rely on.
    EXPECT_EQ(files.fullPathForFilename("kept.txt"), res + "/kept.txt");
    EXPECT_EQ(files.fullPathForFilename("late.txt"), "");
    EXPECT_FALSE(files.isFileExist(res + "/late.txt"));
    const std::string userFile = dir + "/data/user.txt";
    EXPECT_EQ(files.fullPathForFilename(userFile), "");

    // Changes the disk with plain file calls, which the engine does not notice, so the remembered
    // answers are now out of date on purpose.
    writeText(res + "/late.txt", "late");
    fs::remove(res + "/kept.txt");
    writeText(userFile, "user");
    EXPECT_EQ(files.fullPathForFilename("late.txt"), "") << "the miss is kept";
    EXPECT_FALSE(files.isFileExist(res + "/late.txt")) << "the miss is kept";
    EXPECT_EQ(files.fullPathForFilename("kept.txt"), res + "/kept.txt") << "the find is kept";
    EXPECT_EQ(files.fullPathForFilename(userFile), userFile) << "user data is not kept";

    files.forgetLookups();
    EXPECT_EQ(files.fullPathForFilename("late.txt"), res + "/late.txt");
    EXPECT_TRUE(files.isFileExist(res + "/late.txt"));
    EXPECT_EQ(files.fullPathForFilename("kept.txt"), "");

    EXPECT_EQ(files.fullPathForFilename("written.txt"), "");
    // Unlike the plain writes above, a write through the engine drops the miss remembered one line
    // earlier, with no call to forgetLookups.
    ASSERT_TRUE(engine::writeFileAtomically(res + "/written.txt", "w"));
    EXPECT_EQ(files.fullPathForFilename("written.txt"), res + "/written.txt");

    const std::string more = dir + "/more";
    writeText(more + "/extra.txt", "extra");
    EXPECT_EQ(files.fullPathForFilename("extra.txt"), "");
    files.addSearchPath(more);
    EXPECT_EQ(files.fullPathForFilename("extra.txt"), more + "/extra.txt");
    writeText(res + "/again.txt", "again");
    // extra.txt is still on disk and was found a moment ago, but its folder is no longer listed,
    // so the remembered find must go too.
    files.setSearchPaths({res});
    EXPECT_EQ(files.fullPathForFilename("again.txt"), res + "/again.txt");
    EXPECT_EQ(files.fullPathForFilename("extra.txt"), "");
}

TEST(FileUtilsTest, RelativeFoldersResolveFromTheWorkingFolderTheyWereGivenIn) {
    const std::string dir = coral::test::makeScratchDir("relative-search");
    writeText(dir + "/run/Resources/a.png", "picture");
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back however the test ends.
    const coral::test::OnScopeExit back([before] { fs::current_path(before); });
    fs::current_path(dir + "/run");

    FileUtils files;
    files.setSearchPaths({"Resources"});
    // Names the same folder by a roundabout path. The result must still come out in its plain
    // form.
    files.addSearchPath("./Resources/../Resources");
    files.setWritablePath("data");
    const std::string found = files.fullPathForFilename("a.png");
    // A found path resolves to itself: it is not nested under the folder again.
    EXPECT_EQ(found, dir + "/run/Resources/a.png");
    EXPECT_EQ(files.fullPathForFilename(found), found);
    EXPECT_EQ(files.getWritablePath(), dir + "/run/data/");

    fs::current_path(dir);  // a later change of working folder changes nothing
    EXPECT_EQ(files.fullPathForFilename("a.png"), found);
    EXPECT_EQ(files.getStringFromFile("a.png"), "picture");
}

TEST(FileUtilsTest, WritablePathFollowsXdgAndIsCreated) {
    const std::string dir = coral::test::makeScratchDir("xdg");
    const coral::test::ScopedEnv dataHome("XDG_DATA_HOME", (dir + "/data").c_str());

    FileUtils files;
    files.setAppName("coral-test-app");
    const std::string path = files.getWritablePath();
    // The path is the data folder from the environment, then the app name, with a slash at the end
    // so a file name can be added directly.
    EXPECT_EQ(path, dir + "/data/coral-test-app/");
    EXPECT_TRUE(fs::is_directory(path));

    // An explicit path replaces both the environment's folder and the app name.
    files.setWritablePath(dir + "/override");
    EXPECT_EQ(files.getWritablePath(), dir + "/override/");
    EXPECT_TRUE(fs::is_directory(dir + "/override"));
}

TEST(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const std::string dir = coral::test::makeScratchDir("atomic");
    const std::string path = dir + "/nested/save.dat";
    // The nested folder does not exist yet, so the write has to create it.
    ASSERT_TRUE(engine::writeFileAtomically(path, "old"));
    // The length is given because the text holds a zero byte: three letters, the zero and four
    // letters make 8. Without it the string would end after "new".
    ASSERT_TRUE(engine::writeFileAtomically(path, std::string("new\0data", 8)));
    EXPECT_EQ(readText(path), std::string("new\0data", 8));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(FileUtilsTest, AtomicWriteFailureKeepsTheOldFileAndLogs) {
    const std::string dir = coral::test::makeScratchDir("atomic-fail");
    const std::string path = dir + "/save.dat";
    ASSERT_TRUE(engine::writeFileAtomically(path, "old"));
    // A folder where the temporary file must go makes the write fail.
    fs::create_directories(path + ".tmp");

    // Starts after the first, successful write, so the single line counted below can only come
    // from the failed one.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(engine::writeFileAtomically(path, "new"));
    EXPECT_EQ(log.count(path), 1u);
    EXPECT_EQ(readText(path), "old");
}

}  // namespace
