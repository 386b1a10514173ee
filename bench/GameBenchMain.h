#pragma once
// The main() of the game benchmarks: private settings and data folder (so the
// player data store never touches a real one), the built resources on the
// search path, the calling thread as the main thread, the given sprite sheets
// loaded, then Google Benchmark.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "app/DataEnvironment.h"
#include "engine/FileUtils.h"
#include "engine/MainThreadQueue.h"
#include "engine/SpriteFrameCache.h"

inline int runGameBenchmarks(int argc, char** argv, std::initializer_list<const char*> sheets,
                             benchmark::BenchmarkReporter* reporter = nullptr) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("coral-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("ENGINE_SETTINGS_FILE", (dir / "settings.plist").c_str(), 1);
    engine::FileUtils::getInstance().setWritablePath(dir.string());
    engine::FileUtils::getInstance().setSearchPaths({CORAL_RESOURCE_DIR});
    engine::MainThreadQueue::getInstance().bindToCurrentThread();
    DataEnvironment::sharedData()->setScaleX(1.0f);
    for (const char* sheet : sheets) {
        if (!engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (reporter) {
        benchmark::RunSpecifiedBenchmarks(reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
