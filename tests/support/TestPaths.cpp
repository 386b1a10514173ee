/*
 * Builds the paths tests read from and write to, from the environment, compile-time macros and the
 * writable path.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>

#include "engine/FileUtils.h"

namespace coral::test {

std::string resourceDir() {
    if (const char* env = std::getenv("CORAL_RESOURCE_DIR"); env && *env) return env;
    return CORAL_RESOURCE_DIR;
}

std::string fixturePath(const std::string& name) {
    return std::string(CORAL_TEST_SOURCE_DIR) + "/fixtures/" + name;
}

std::string makeScratchDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(engine::FileUtils::getInstance().getWritablePath()) / "scratch" / name;
    std::error_code ignored;
    // Clears what an earlier call with this name left; an error here is ignored, while
    // create_directories throws.
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    return dir.string();
}

}  // namespace coral::test
