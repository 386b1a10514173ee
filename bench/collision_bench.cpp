// Cost of the sprite pixel test per overlapping pair, for the direct path
// (frames' alpha) and the render-and-read-back path, and their ratio.
// Every pair overlaps without either holding the other's anchor, so each
// call reaches the pixel step, as a net over a fish's fins does.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/OZUtils.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;

namespace {

// An opaque ellipse filling a w × h picture, like a fish or a net.
RefPtr<engine::Texture2D> ellipse(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            if (dx * dx + dy * dy <= 1.0f) {
                uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    return engine::Texture2D::createWithRGBA(rgba.data(), w, h);
}

struct Pairs {
    RefPtr<engine::Layer> layer = engine::Layer::create();
    std::vector<std::pair<Sprite*, Sprite*>> pairs;

    Pairs() {
        const RefPtr<engine::Texture2D> fish = ellipse(120, 60);
        const RefPtr<engine::Texture2D> net = ellipse(90, 90);
        srand48(7);
        for (int i = 0; i < 64; ++i) {
            Sprite* a = Sprite::createWithTexture(fish);
            Sprite* b = Sprite::createWithTexture(net);
            a->setPosition(Vec2(200, 200));
            a->setRotation(float(drand48() * 360));
            // Off to a corner: the boxes overlap, the anchors stay outside.
            const float angle = float(drand48() * 2 * M_PI);
            b->setPosition(Vec2(200 + 95 * std::cos(angle), 200 + 95 * std::sin(angle)));
            layer->addChild(a);
            layer->addChild(b);
            pairs.emplace_back(a, b);
        }
    }
};

Pairs& pairs() {
    static Pairs p;
    return p;
}

void run(benchmark::State& state, OZUtils::CollisionMethod method) {
    Pairs& p = pairs();
    size_t i = 0, touching = 0;
    for (auto _ : state) {
        const auto& [a, b] = p.pairs[i++ % p.pairs.size()];
        const bool hit = OZUtils::isCollisionBetweenSprite(a, b, method);
        touching += hit;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["touching"] = double(touching) / double(state.iterations());
}

void BM_PixelTestDirect(benchmark::State& state) {
    run(state, OZUtils::CollisionMethod::Direct);
}
void BM_PixelTestRenderTexture(benchmark::State& state) {
    run(state, OZUtils::CollisionMethod::RenderTexture);
}

// Both paths over the same pairs; "ratio" is render-texture time / direct time.
void BM_PixelTestRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Pairs& p = pairs();
    double direct = 0, rendered = 0;
    size_t disagreements = 0;
    for (auto _ : state) {
        for (const auto& [a, b] : p.pairs) {
            auto t0 = Clock::now();
            const bool d =
                OZUtils::isCollisionBetweenSprite(a, b, OZUtils::CollisionMethod::Direct);
            auto t1 = Clock::now();
            const bool r =
                OZUtils::isCollisionBetweenSprite(a, b, OZUtils::CollisionMethod::RenderTexture);
            auto t2 = Clock::now();
            benchmark::DoNotOptimize(d);
            benchmark::DoNotOptimize(r);
            disagreements += d != r;
            direct += std::chrono::duration<double>(t1 - t0).count();
            rendered += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    state.counters["disagreements"] = double(disagreements);
    const double n = double(state.iterations()) * double(p.pairs.size());
    state.counters["direct_us_per_pair"] = direct / n * 1e6;
    state.counters["render_us_per_pair"] = rendered / n * 1e6;
    state.counters["ratio"] = direct > 0 ? rendered / direct : 0;
}

}  // namespace

BENCHMARK(BM_PixelTestDirect);
BENCHMARK(BM_PixelTestRenderTexture);
BENCHMARK(BM_PixelTestRatio);
BENCHMARK_MAIN();
