// One frame of a full sea: the spawn tick plus every fish's swim animation
// and path motion, with about sixty fish on the layer. The play scene ticks
// at 20 Hz, so a frame should stay far below 50 ms (goal: under 1 ms).

#include <benchmark/benchmark.h>

#include "GameBenchMain.h"
#include "app/DataEnvironment.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "fish/OZFishController.h"

namespace {

void BM_SeaFrame(benchmark::State& state) {
    engine::Director& director = engine::Director::getInstance();
    director.resetForTesting();
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    auto* controller = new OZFishController(layer);
    srand48(1);
    // Fill the sea first (spawning stops above 60).
    for (int i = 0; i < 1200; ++i) {
        controller->addFishGroup(0.05f);
        director.mainLoop(0.05f);
    }
    for (auto _ : state) {
        controller->addFishGroup(0.05f);
        director.mainLoop(0.05f);
    }
    state.counters["fish"] = controller->getFishCount();
    controller->release();
    director.resetForTesting();
}
BENCHMARK(BM_SeaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runGameBenchmarks(argc, argv, {"fish01.plist", "fish02.plist", "fish03.plist"});
}
