// One update's bullet pass over a full sea: twenty bullets spread over the
// screen against about sixty swimming fish, each pair going through the
// screen test and the sprite collision. The play scene runs it 20 times a
// second, so it must stay far below 50 ms (goal: under 2 ms).

#include <benchmark/benchmark.h>

#include "GameBenchMain.h"
#include "app/DataEnvironment.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "fish/OZFishController.h"
#include "play/OZCatchResolver.h"
#include "play/OZGunController.h"
#include "play/OZMoneyController.h"
#include "play/OZNetController.h"

namespace {

void BM_BulletPass(benchmark::State& state) {
    engine::Director& director = engine::Director::getInstance();
    director.resetForTesting();
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    auto fishes = engine::makeRef<OZFishController>(layer);
    fishes->setNoticeHandler(nullptr);
    auto nets = engine::makeRef<OZNetController>();
    layer->addChild(nets->getNetBatchNode(), 202);
    auto gun = engine::makeRef<OZGunController>();
    auto money = engine::makeRef<OZMoneyController>();
    srand48(1);
    for (int i = 0; i < 1200; ++i) {
        fishes->addFishGroup(0.05f);
        director.mainLoop(0.05f);
    }
    // Bullets frozen mid-flight across the screen.
    for (int i = 0; i < 20; ++i) {
        nets->addBullet(1 + i % 12, {480, 600}, -60.0f + 6.0f * static_cast<float>(i));
    }
    for (OZNetNode* bullet : nets->getAllBullet()) {
        bullet->stopAllActions();
        bullet->setPosition(static_cast<float>(lrand48() % 960),
                            static_cast<float>(lrand48() % 640));
    }

    OZCatchResolver::Context context;
    context.layer = layer;
    context.fishController = fishes;
    context.netController = nets;
    context.gunController = gun;
    context.moneyController = money;
    OZCatchResolver resolver(context);
    long hits = 0;
    for (auto _ : state) {
        resolver.collisionDetectionByBullet();
        for (OZNetNode* bullet : nets->getAllBullet()) {
            hits += bullet->getCatchStatus() == kNetBulletHit;
            bullet->setCatchStatus(kNetBulletFlying);
        }
    }
    state.counters["fish"] = fishes->getFishCount();
    state.counters["hits/pass"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
    director.resetForTesting();
}
BENCHMARK(BM_BulletPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runGameBenchmarks(argc, argv,
                             {"fish01.plist", "fish02.plist", "fish03.plist", "net01.plist"});
}
