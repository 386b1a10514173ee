// One frame of the real play scene as a player sees it: the director's
// update (sea, bullets, nets, catches, the scene's tick) and the drawing of
// the whole screen on the software renderer, with the sea topped up to
// sixty fish or more and a shot fired every half second of game time
// (alternating over the sea). Reports the time per 1/60 s frame, on the
// software renderer and on the OpenGL ES renderer (an EGL pbuffer context).

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "GameBenchMain.h"
#include "PlaySceneBench.h"
#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "engine/Director.h"
#include "engine/EglPbuffer.h"
#include "engine/GLES2Renderer.h"
#include "engine/HeadlessShell.h"
#include "engine/SDLRenderer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "fish/OZFishController.h"
#include "play/GameScene.h"
#include "play/GameSceneProbe.h"
#include "play/OZFishLoadView.h"
#include "play/OZNetController.h"

namespace {

// Draw calls of the last frame, whichever renderer drew it.
unsigned drawCalls(engine::Renderer* renderer) {
    if (auto* sdl = dynamic_cast<engine::SDLRenderer*>(renderer)) {
        return sdl->getStats().geometryCalls;
    }
    if (auto* gles = dynamic_cast<engine::GLES2Renderer*>(renderer)) {
        return gles->getStats().drawCalls;
    }
    return 0;
}

void playFrames(benchmark::State& state, engine::Renderer* renderer) {
    engine::Director& director = engine::Director::getInstance();
    director.resetForTesting();
    engine::HeadlessShell shell(engine::Size(960, 640), renderer);
    GameScene* scene = enterPlayScene(shell);
    if (!scene) {
        state.SkipWithError("the play scene did not load");
        return;
    }
    OZFishController* fish = GameSceneProbe(scene).getFishController();
    const auto topUp = [&] {
        for (int tries = 0; tries < 40 && fish->getFishCount() < 60; ++tries) {
            fish->addFish(fish->getFishType());
        }
    };
    // Let the cannon settle and the sea fill.
    for (int i = 0; i < 1200; ++i) {
        topUp();
        shell.step();
    }
    const engine::Vec2 shots[] = {{200, 300}, {400, 350}, {600, 300}, {800, 350}, {300, 450},
                                  {500, 450}, {700, 450}, {250, 250}, {750, 250}, {480, 380}};
    long frame = 0, fishSeen = 0, bullets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        DataEnvironment::sharedData()->setCurGold(100000);  // never out of shots
        if (frame % 30 == 0) shell.tap(shots[(frame / 30) % 10]);
        state.ResumeTiming();
        shell.step();
        // GL queues its work: the frame counts once it is drawn.
        if (dynamic_cast<engine::GLES2Renderer*>(renderer)) glFinish();
        ++frame;
        fishSeen += fish->getFishCount();
        bullets += long(GameSceneProbe(scene).getNetController()->getAllBullet().size());
    }
    state.counters["fish"] =
        benchmark::Counter(static_cast<double>(fishSeen), benchmark::Counter::kAvgIterations);
    state.counters["bullets"] =
        benchmark::Counter(static_cast<double>(bullets), benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = drawCalls(renderer);
    director.resetForTesting();
    OZSceneManager::resetForTesting();
}

void BM_PlayFrameSoftware(benchmark::State& state) {
    std::unique_ptr<engine::SDLRenderer> renderer = engine::SDLRenderer::createOffscreen(960, 640);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    playFrames(state, renderer.get());
}
BENCHMARK(BM_PlayFrameSoftware)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_PlayFrameGLES2(benchmark::State& state) {
    std::string why;
    std::unique_ptr<engine::EglPbuffer> context = engine::EglPbuffer::create(960, 640, &why);
    if (!context) {
        state.SkipWithError(("no OpenGL ES context: " + why).c_str());
        return;
    }
    std::unique_ptr<engine::GLES2Renderer> renderer = engine::GLES2Renderer::create(960, 640);
    if (!renderer) {
        state.SkipWithError("no OpenGL ES renderer");
        return;
    }
    playFrames(state, renderer.get());
    renderer.reset();
    context->release();
}
BENCHMARK(BM_PlayFrameGLES2)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Prints the software / GLES2 frame time ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred) _times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto soft = _times.find("BM_PlayFrameSoftware/min_time:3.000");
        auto gles = _times.find("BM_PlayFrameGLES2/min_time:3.000");
        if (soft != _times.end() && gles != _times.end() && gles->second > 0) {
            std::printf("software / GLES2 frame time: %.2f\n", soft->second / gles->second);
        }
    }

  private:
    std::map<std::string, double> _times;
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return runGameBenchmarks(argc, argv, {}, &reporter);
}
