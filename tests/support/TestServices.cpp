/*
 * Points the file, search path and main thread services at a test's set-up, and repeats that after
 * a restart.
 */
#include "support/TestServices.h"

#include "engine/EngineServices.h"
#include "engine/FileUtils.h"
#include "engine/MainThreadQueue.h"
#include "support/TestPaths.h"

namespace coral::test {

void configureServices(const std::string& dataDir) {
    engine::FileUtils::getInstance().setWritablePath(dataDir);
    engine::FileUtils::getInstance().setSearchPaths({resourceDir()});
    engine::MainThreadQueue::getInstance().bindToCurrentThread();
}

void restartServices() {
    // Read before stop, so that the fresh services can be given the same folder.
    const std::string dataDir = engine::FileUtils::getInstance().getWritablePath();
    engine::EngineServices::stop();
    engine::EngineServices::start();
    configureServices(dataDir);
}

}  // namespace coral::test
