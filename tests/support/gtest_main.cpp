// Shared main for every test program: a private settings file and data
// folder per process, the built resources on the search path, and the
// calling thread as the framework's main thread. CORAL_TEST_OFFSCREEN=software
// makes render textures draw with the engine's SoftwareRenderer (the Android
// library's) in place of the platform's.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/EngineServices.h"
#include "engine/SoftwareRenderer.h"
#include "support/TestServices.h"

#ifdef CORAL_TSAN_OPTIONS
// ThreadSanitizer's options (the suppressions for system libraries) for
// every test program of that build, however it is started; TSAN_OPTIONS
// still adds to them.
extern "C" const char* __tsan_default_options() {
    return CORAL_TSAN_OPTIONS;
}
#endif

namespace {
// Mesa's GL driver is unloaded when the last window closes; the caches it
// keeps for the process then look lost to the leak check at exit, in frames
// of a module it can no longer name (nor suppress). Loaded here first and
// never unloaded, the driver's own data keeps them reachable. A library
// that is not installed is skipped.
void keepGlDriversMapped() {
    for (const char* library :
         {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        (void)dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
}
}  // namespace

int main(int argc, char** argv) {
    keepGlDriversMapped();
    ::testing::InitGoogleTest(&argc, argv);
    // The framework's services live until the tests are done, then go in
    // reverse order (so a leak check at exit sees only what was lost).
    engine::EngineServices::Scope services;

    namespace fs = std::filesystem;
    const fs::path dataDir =
        fs::temp_directory_path() / ("coral-test-" + std::to_string(::getpid()));
    fs::create_directories(dataDir);
    setenv("ENGINE_SETTINGS_FILE", (dataDir / "settings.plist").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    coral::test::configureServices(dataDir.string());
    if (const char* offscreen = std::getenv("CORAL_TEST_OFFSCREEN");
        offscreen && std::string(offscreen) == "software") {
        // Kept to the end of the process, as the platform's renderer is.
        engine::TargetRenderer::overrideShared(engine::SoftwareRenderer::create(1, 1).release());
    }

    const int result = RUN_ALL_TESTS();
    engine::EngineServices::stop();
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
    return result;
}
