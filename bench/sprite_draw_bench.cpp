// 2,000 sprites a frame through the scene graph and the director, against
// the same quads sent straight to SDL_RenderGeometry on the same software
// renderer. Prints the ratio of the two (goal: at most 1.5).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/SDLRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr int kSheet = 256;  // an 8x8 sheet of 32x32 frames

std::vector<uint8_t> sheetPixels() {
    std::vector<uint8_t> rgba(static_cast<size_t>(kSheet) * kSheet * 4);
    for (int y = 0; y < kSheet; ++y) {
        for (int x = 0; x < kSheet; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kSheet + x) * 4];
            const int cx = x % 32 - 16;
            const int cy = y % 32 - 16;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = cx * cx + cy * cy < 256 ? 255 : 0;  // round fish-ish blobs
        }
    }
    return rgba;
}

// One scene of sprites on the sheet, and the very same quads for SDL.
struct Fixture {
    std::unique_ptr<SDLRenderer> renderer;
    RefPtr<Texture2D> texture;
    RefPtr<Scene> scene;
    SDL_Texture* rawTexture = nullptr;
    std::vector<SDL_Vertex> rawVertices;  // four per sprite

    Fixture() {
        renderer = SDLRenderer::createOffscreen(kWidth, kHeight);
        if (!renderer) std::abort();
        const std::vector<uint8_t> pixels = sheetPixels();
        texture = Texture2D::createWithRGBA(pixels.data(), kSheet, kSheet);

        Director& director = Director::getInstance();
        director.setFrameSize(Size(kWidth, kHeight));
        director.setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::NoBorder);
        director.setRenderer(renderer.get());
        scene = Scene::create();

        std::mt19937 random(1234);
        std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), angle(0, 360);
        std::uniform_int_distribution<int> frame(0, 63);
        const AffineTransform root = director.getDesignToOutputTransform(renderer->getOutputSize());
        for (int i = 0; i < kSprites; ++i) {
            const int f = frame(random);
            Sprite* sprite = Sprite::createWithTexture(
                texture.get(), Rect(float(f % 8 * 32), float(f / 8 * 32), 32, 32));
            sprite->setPosition(x(random), y(random));
            sprite->setRotation(angle(random));
            scene->addChild(sprite);

            const Sprite::Quad quad = sprite->getQuad();
            const AffineTransform toOutput = sprite->getNodeToParentTransform().concat(root);
            for (const Vertex& v : quad.corners) {
                const Vec2 p = toOutput.apply(v.position);
                rawVertices.push_back(
                    SDL_Vertex{{p.x, p.y}, {255, 255, 255, 255}, {v.texCoord.x, v.texCoord.y}});
            }
        }
        director.runWithScene(scene.get());
        director.mainLoop(0.0f);

        rawTexture = SDL_CreateTexture(renderer->getSDLRenderer(), SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STATIC, kSheet, kSheet);
        SDL_UpdateTexture(rawTexture, nullptr, pixels.data(), kSheet * 4);
        SDL_SetTextureBlendMode(rawTexture, SDL_BLENDMODE_BLEND);
    }

    ~Fixture() {
        Director::getInstance().resetForTesting();
        SDL_DestroyTexture(rawTexture);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_SceneGraph2000Sprites(benchmark::State& state) {
    Fixture& f = fixture();
    Director& director = Director::getInstance();
    for (auto _ : state) {
        director.mainLoop(1.0f / 60.0f);
    }
    state.counters["geometry_calls"] = f.renderer->getStats().geometryCalls;
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SceneGraph2000Sprites)->Unit(benchmark::kMillisecond);

void BM_RawGeometry2000Quads(benchmark::State& state) {
    Fixture& f = fixture();
    SDL_Renderer* sdl = f.renderer->getSDLRenderer();
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < kSprites; ++i) {
            SDL_RenderGeometry(sdl, f.rawTexture, &f.rawVertices[static_cast<size_t>(i) * 4], 4,
                               kIndices, 6);
        }
        SDL_RenderFlush(sdl);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_RawGeometry2000Quads)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of each run, to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            perIteration[run.benchmark_name()] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto scene = reporter.perIteration.find("BM_SceneGraph2000Sprites");
    const auto raw = reporter.perIteration.find("BM_RawGeometry2000Quads");
    if (scene != reporter.perIteration.end() && raw != reporter.perIteration.end() &&
        raw->second > 0.0) {
        std::printf("scene graph / raw SDL_RenderGeometry time ratio: %.3f (goal <= 1.5)\n",
                    scene->second / raw->second);
    }
    benchmark::Shutdown();
    return 0;
}
