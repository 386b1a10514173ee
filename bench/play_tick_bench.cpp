// One play tick of the real play scene: GameScene::updateGame(0.05 s) —
// play timers, spawning and the hit detection of bullets and nets — with
// sixty fish on screen, thirty bullets frozen mid-flight and ten open nets.
// Between ticks, outside the timed region, caught and surplus fish leave,
// the sea is topped up again, bullets that hit are replaced, the resolved
// nets give way to ten fresh open ones, and fish, bullets and nets are put
// back on one fixed layout over the screen, so every tick sees the same load.
//
// BM_PlayTick is the tick's cost with nothing measured inside it.
// BM_PlayTickPixelShare runs the same tick with OZUtils' pixel step tally
// set: the steady clock is read around every pixel step (the alpha test,
// run only for pairs whose boxes overlap and whose anchors did not already
// answer), and "pixel_share" is that time over the tick time of the same
// run. The clock reads add to both, so the share is slightly high; compare
// the two tick times to see what the reads cost.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "GameBenchMain.h"
#include "PlaySceneBench.h"
#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "app/OZUtils.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "fish/OZFishController.h"
#include "play/GameScene.h"
#include "play/GameSceneProbe.h"
#include "play/OZFishLoadView.h"
#include "play/OZNetController.h"

namespace {

constexpr int kFish = 60;
constexpr int kBullets = 30;
constexpr int kNets = 10;

engine::Vec2 somewhereOnScreen() {
    return {static_cast<float>(40 + lrand48() % 880), static_cast<float>(100 + lrand48() % 500)};
}

// Puts the sea, the bullets and the nets back to the benchmark's load. The
// layout is the same every time (one seed): fish, bullets and nets keep
// their places by their order, so misses do not pile up in empty water.
void refill(OZFishController* fish, OZNetController* nets) {
    srand48(7);
    int kept = 0;
    for (OZFishNode* one : fish->getAllFish().snapshot()) {
        if (one->isCatch() || kept >= kFish) {
            fish->removeFish(one);
        } else {
            ++kept;
        }
    }
    for (int tries = 0; tries < 4 * kFish && fish->getFishCount() < kFish; ++tries) {
        fish->addFish(fish->getFishType());
    }
    for (OZFishNode* one : fish->getAllFish()) {
        one->stopAllActions();
        one->setPosition(somewhereOnScreen());
    }
    for (int i = int(nets->getAllBullet().size()); i < kBullets; ++i) {
        nets->addBullet(1 + i % 7, {480, 600}, -60.0f + 4.0f * static_cast<float>(i));
    }
    for (OZNetNode* bullet : nets->getAllBullet()) {
        bullet->stopAllActions();
        bullet->setPosition(somewhereOnScreen());
    }
    for (OZNetNode* net : nets->getAllNet().snapshot()) nets->removeNet(net);
    for (int i = 0; i < kNets; ++i) nets->showNetWithType(1 + i % 7, somewhereOnScreen());
    DataEnvironment::sharedData()->setCurGold(100000);  // the low-gold timer stays off
}

void playTicks(benchmark::State& state, bool tallyPixelSteps) {
    engine::Director& director = engine::Director::getInstance();
    director.resetForTesting();
    engine::HeadlessShell shell(engine::Size(960, 640));
    GameScene* scene = enterPlayScene(shell);
    if (!scene) {
        state.SkipWithError("the play scene did not load");
        return;
    }
    OZFishController* fish = GameSceneProbe(scene).getFishController();
    OZNetController* nets = GameSceneProbe(scene).getNetController();
    // Let the sea fill and swim into place before the ticks are taken alone.
    for (int i = 0; i < 1200; ++i) {
        for (int tries = 0; tries < 40 && fish->getFishCount() < kFish; ++tries) {
            fish->addFish(fish->getFishType());
        }
        shell.step();
    }

    OZUtils::PixelStepTally tally;
    if (tallyPixelSteps) OZUtils::setPixelStepTally(&tally);
    long fishSeen = 0, bulletsSeen = 0, netsSeen = 0;
    std::chrono::nanoseconds tickTime{0};
    for (auto _ : state) {
        state.PauseTiming();
        refill(fish, nets);
        fishSeen += fish->getFishCount();
        bulletsSeen += long(nets->getAllBullet().size());
        netsSeen += long(nets->getAllNet().size());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        scene->updateGame(GameScene::kUpdateInterval);
        tickTime += std::chrono::steady_clock::now() - start;
    }
    OZUtils::setPixelStepTally(nullptr);
    using Counter = benchmark::Counter;
    state.counters["fish"] = Counter(static_cast<double>(fishSeen), Counter::kAvgIterations);
    state.counters["bullets"] = Counter(static_cast<double>(bulletsSeen), Counter::kAvgIterations);
    state.counters["nets"] = Counter(static_cast<double>(netsSeen), Counter::kAvgIterations);
    if (tallyPixelSteps && tickTime.count() > 0) {
        state.counters["pixel_share"] =
            static_cast<double>(tally.time.count()) / static_cast<double>(tickTime.count());
        state.counters["pixel_steps"] =
            Counter(static_cast<double>(tally.steps), Counter::kAvgIterations);
    }
    director.resetForTesting();
    OZSceneManager::resetForTesting();
}

void BM_PlayTick(benchmark::State& state) {
    playTicks(state, false);
}
BENCHMARK(BM_PlayTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PlayTickPixelShare(benchmark::State& state) {
    playTicks(state, true);
}
BENCHMARK(BM_PlayTickPixelShare)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return runGameBenchmarks(argc, argv, {});
}
