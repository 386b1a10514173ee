/*
 * Gives the fuzz targets their common process set-up, scratch files and failure check. setUp must
 * run first, because it fills in the folder name that scratchDir and writeScratch use; check ends
 * the process with abort() instead of returning an error.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace coral::fuzz {

namespace {
std::string g_scratch;
}

void setUp() {
    // Targets call this for each input; a non-empty name marks the work as done.
    if (!g_scratch.empty()) return;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    engine::FileUtils::getInstance().setSearchPaths({CORAL_RESOURCE_DIR});
    std::error_code ec;
    const std::string base = std::filesystem::is_directory("/dev/shm", ec)
                                 ? std::string("/dev/shm")
                                 : std::filesystem::temp_directory_path().string();
    g_scratch = base + "/coral-fuzz-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(g_scratch, ec);
    engine::FileUtils::getInstance().setWritablePath(g_scratch);
    // atexit takes a plain function, so the lambda captures nothing and reads the global, which
    // was constructed earlier and so outlives this handler.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_scratch, ignored);
    });
}

const std::string& scratchDir() {
    return g_scratch;
}

std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = g_scratch + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace coral::fuzz
