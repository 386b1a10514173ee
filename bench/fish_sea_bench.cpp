// One frame of a full sea: the spawn tick plus every fish's swim animation
// and path motion, in a sea kept at 120 fish (topped up between frames,
// outside the timing): about 76 on screen, 60 or more in 39 frames of 40.
// The play scene ticks at 20 Hz, so a frame should stay far below 50 ms
// (goal: under 1 ms).

#include <benchmark/benchmark.h>

#include <algorithm>

#include "GameBenchMain.h"
#include "app/DataEnvironment.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "fish/OZFishController.h"
#include "fish/OZFishNode.h"

namespace {

// Fish whose box reaches the screen.
int fishOnScreen(engine::Node* layer) {
    const engine::Rect screen(0, 0, 960, 640);
    int count = 0;
    for (engine::Node* child : layer->getChildren()) {
        if (dynamic_cast<OZFishNode*>(child) && child->getBoundingBox().intersectsRect(screen)) {
            ++count;
        }
    }
    return count;
}

// Spawns groups (by the spawn table) until 120 fish are in the sea: on
// screen, or on their way in or out. The sea's own spawning stops above 60,
// so without this its count wanders with the draws; topping up by the fish
// on screen alone starts the newcomers too late (they take seconds to swim
// in) and let one frame in five drop below 60 on screen, against about one
// in forty this way ("below_60_share").
void topUp(OZFishController* controller, engine::Node*) {
    for (int tries = 0; tries < 40 && controller->getFishCount() < 120; ++tries) {
        controller->addFish(controller->getFishType());
    }
}

void BM_SeaFrame(benchmark::State& state) {
    engine::Director& director = engine::Director::getInstance();
    director.resetForTesting();
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    auto controller = engine::makeRef<OZFishController>(layer);
    controller->setNoticeHandler(nullptr);
    srand48(1);
    // Fill the sea first, long enough for the groups to swim in.
    for (int i = 0; i < 1200; ++i) {
        topUp(controller, layer);
        controller->addFishGroup(0.05f);
        director.mainLoop(0.05f);
    }
    int fewest = 1 << 30;
    long onScreen = 0;
    long framesBelow60 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        topUp(controller, layer);
        const int seen = fishOnScreen(layer);
        fewest = std::min(fewest, seen);
        onScreen += seen;
        if (seen < 60) ++framesBelow60;
        state.ResumeTiming();
        controller->addFishGroup(0.05f);
        director.mainLoop(0.05f);
    }
    state.counters["fish"] = controller->getFishCount();
    state.counters["on_screen_min"] = fewest;
    state.counters["below_60_share"] =
        static_cast<double>(framesBelow60) /
        static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["on_screen_mean"] =
        benchmark::Counter(static_cast<double>(onScreen), benchmark::Counter::kAvgIterations);
    controller = nullptr;
    director.resetForTesting();
}
BENCHMARK(BM_SeaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runGameBenchmarks(argc, argv, {"fish01.plist", "fish02.plist", "fish03.plist"});
}
