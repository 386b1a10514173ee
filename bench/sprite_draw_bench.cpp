// 2,000 sprites a frame through the scene graph and the director, against
// the same quads sent straight to SDL_RenderGeometry on the same software
// renderer, batched against batched and per sprite against per sprite.
// Prints the ratio of each pair (goal: at most 1.3).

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
#include "engine/MainThreadQueue.h"
#include "engine/SDLRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

// Four benchmarks draw the same 2,000 sprites, through the director or by direct SDL calls, as one
// batch or one by one. They share a fixture, built on first use, that holds two sprite layers and
// a raw copy of the quads computed from the same transforms. The reporter collects the time per
// iteration while the benchmarks run, and main then divides each scene graph time by its raw
// partner. Changing how sprites are placed on one side only would make the ratios meaningless.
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
            // Distance is measured from the middle of each 32x32 cell, with 256 as the squared
            // radius of 16. The cell's corner pixel gives 256 + 256 = 512 and is transparent; its
            // centre gives 0 and is opaque.
            p[3] = cx * cx + cy * cy < 256 ? 255 : 0;  // round fish-ish blobs
        }
    }
    return rgba;
}

// Two layers of the same 2,000 sprites in one scene, one shown at a time:
// "batched" has every sprite on one sheet (the renderer joins them into a
// few calls), "per sprite" alternates two sheets so each sprite is its own
// call. The raw side sends the very same quads to SDL the same way: one
// SDL_RenderGeometry call for the whole sheet, or one call per sprite
// alternating the two textures.
struct Fixture {
    // Declared first so that it is destroyed last, after the scene and the textures below it.
    std::unique_ptr<SDLRenderer> renderer;
    RefPtr<Texture2D> textures[2];
    RefPtr<Scene> scene;
    Node* layers[2] = {};  // batched, per sprite
    SDL_Texture* rawTextures[2] = {};
    std::vector<SDL_Vertex> rawVertices;  // four per sprite
    std::vector<int> rawIndices;          // six per sprite, for the one call

    Fixture() {
        renderer = SDLRenderer::createOffscreen(kWidth, kHeight);
        if (!renderer) std::abort();
        const std::vector<uint8_t> pixels = sheetPixels();
        for (auto& texture : textures) {
            texture = Texture2D::createWithRGBA(pixels.data(), kSheet, kSheet);
        }

        Director& director = Director::getInstance();
        director.setFrameSize(Size(kWidth, kHeight));
        director.setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::NoBorder);
        director.setRenderer(renderer.get());
        scene = Scene::create();
        for (Node*& layer : layers) {
            layer = Node::create();
            scene->addChild(layer);
        }

        // The fixed seed gives the same layout on every run, so timings of different runs compare
        // like with like.
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), angle(0, 360);
        std::uniform_int_distribution<int> frame(0, 63);
        const AffineTransform root = director.getDesignToOutputTransform(renderer->getOutputSize());
        for (int i = 0; i < kSprites; ++i) {
            const int f = frame(random);
            // The frame number counts along the rows of the sheet: frame 19 is column 3, row 2, so
            // its rectangle starts at (96, 64).
            const Rect rect(float(f % 8 * 32), float(f / 8 * 32), 32, 32);
            // Drawn once per sprite, outside the layer loop, so both layers get the same position
            // and angle.
            const float px = x(random), py = y(random), turn = angle(random);
            for (int l = 0; l < 2; ++l) {
                Sprite* sprite =
                    Sprite::createWithTexture(textures[l == 0 ? 0 : i % 2].get(), rect);
                sprite->setPosition(px, py);
                sprite->setRotation(turn);
                layers[l]->addChild(sprite);
                // The quads are recorded from the first layer only. The second has the same
                // geometry, and both textures have the same size and pixels, so one vertex list
                // serves both raw benchmarks.
                if (l != 0) continue;
                const Sprite::Quad quad = sprite->getQuad();
                // The sprite's own transform comes first, then the one from design to output. The
                // layer and the scene are not part of this chain, so moving or scaling either
                // would part the raw quads from the drawn ones.
                const AffineTransform toOutput = sprite->getNodeToParentTransform().concat(root);
                for (const Vertex& v : quad.corners) {
                    const Vec2 p = toOutput.apply(v.position);
                    rawVertices.push_back(
                        SDL_Vertex{{p.x, p.y}, {255, 255, 255, 255}, {v.texCoord.x, v.texCoord.y}});
                }
                // Two triangles that share the edge between corners 1 and 2. Sprite 1 starts at
                // vertex 4 and adds 4, 5, 6, 6, 5, 7.
                for (int k : {0, 1, 2, 2, 1, 3}) rawIndices.push_back(i * 4 + k);
            }
        }
        director.runWithScene(scene.get());
        // One frame with no time passing, so the work of the first frame stays out of the timings.
        director.mainLoop(0.0f);

        for (SDL_Texture*& raw : rawTextures) {
            raw = SDL_CreateTexture(renderer->getSDLRenderer(), SDL_PIXELFORMAT_RGBA32,
                                    SDL_TEXTUREACCESS_STATIC, kSheet, kSheet);
            SDL_UpdateTexture(raw, nullptr, pixels.data(), kSheet * 4);
            SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
        }
    }

    void show(int layer) {
        layers[0]->setVisible(layer == 0);
        layers[1]->setVisible(layer == 1);
    }

    // The director was given a bare pointer to the renderer, so it is reset before the members go.
    // The raw textures are freed here because their SDL renderer still exists until the body ends.
    ~Fixture() {
        Director::getInstance().resetForTesting();
        for (SDL_Texture* raw : rawTextures) SDL_DestroyTexture(raw);
    }
};

Fixture& fixture() {
    // Built on the first call and kept until the program exits, so repeated calls of a benchmark
    // reuse it and setup stays outside the timed loops.
    static Fixture instance;
    return instance;
}

void sceneGraph(benchmark::State& state, int layer) {
    Fixture& f = fixture();
    // The layers are shared state, so each scene graph run has to choose its own before timing.
    f.show(layer);
    Director& director = Director::getInstance();
    for (auto _ : state) {
        director.mainLoop(1.0f / 60.0f);
    }
    state.counters["geometry_calls"] = f.renderer->getStats().geometryCalls;
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_SceneGraphBatched(benchmark::State& state) {
    sceneGraph(state, 0);
}
BENCHMARK(BM_SceneGraphBatched)->Unit(benchmark::kMillisecond);

void BM_RawGeometryBatched(benchmark::State& state) {
    Fixture& f = fixture();
    SDL_Renderer* sdl = f.renderer->getSDLRenderer();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, f.rawTextures[0], f.rawVertices.data(),
                           static_cast<int>(f.rawVertices.size()), f.rawIndices.data(),
                           static_cast<int>(f.rawIndices.size()));
        // SDL may queue draw commands; the flush makes it carry them out inside the timed loop.
        SDL_RenderFlush(sdl);
    }
    state.counters["geometry_calls"] = 1;
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_RawGeometryBatched)->Unit(benchmark::kMillisecond);

void BM_SceneGraphPerSprite(benchmark::State& state) {
    sceneGraph(state, 1);
}
BENCHMARK(BM_SceneGraphPerSprite)->Unit(benchmark::kMillisecond);

void BM_RawGeometryPerSprite(benchmark::State& state) {
    Fixture& f = fixture();
    SDL_Renderer* sdl = f.renderer->getSDLRenderer();
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < kSprites; ++i) {
            // The indices count from the sprite's own first vertex, so one set of six serves every
            // call: sprite 3 passes vertex 12 onward with the second texture.
            SDL_RenderGeometry(sdl, f.rawTextures[i % 2],
                               &f.rawVertices[static_cast<size_t>(i) * 4], 4, kIndices, 6);
        }
        SDL_RenderFlush(sdl);
    }
    state.counters["geometry_calls"] = kSprites;
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_RawGeometryPerSprite)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of each run, to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows such as mean and median are skipped, as are runs without iterations,
            // which would divide by zero. A later run of the same name replaces the earlier one,
            // so with repetitions the last counts.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            perIteration[run.benchmark_name()] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
    // Done before any benchmark can build the fixture and start using the director on this thread.
    MainThreadQueue::getInstance().bindToCurrentThread();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"Batched", "PerSprite"}) {
        const auto scene = reporter.perIteration.find(std::string("BM_SceneGraph") + kind);
        const auto raw = reporter.perIteration.find(std::string("BM_RawGeometry") + kind);
        // A filter on the command line can leave out either half of a pair; then no ratio is
        // printed for it. Times of 2.6 and 2.0 would print 1.300.
        if (scene != reporter.perIteration.end() && raw != reporter.perIteration.end() &&
            raw->second > 0.0) {
            std::printf("%s: scene graph / raw SDL_RenderGeometry time ratio: %.3f (goal <= 1.3)\n",
                        kind, scene->second / raw->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
