// Cost of the sprite pixel test per overlapping pair, for the direct path
// (frames' alpha) and the render-and-read-back path, and their ratio, on two
// sets of pairs: large opaque ellipses (a fish and a net) and the smallest
// fish of the sheets against a bullet and a net. Every pair overlaps
// without either holding the other's anchor, so each call reaches the pixel
// step, as a net over a fish's fins does. Goals: ratio >= 50 on the
// ellipses, >= 30 on the smallest fish, and no disagreement on 100,000
// random pairs (BM_PixelTestAgreement).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "GameBenchMain.h"
#include "app/OZUtils.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;
using Method = OZUtils::CollisionMethod;

namespace {

// A w × h picture, opaque inside an ellipse per `cell` (cells tiled over the
// picture), with each opaque pixel kept with probability `density`.
RefPtr<engine::Texture2D> ellipses(int w, int h, int cellW, int cellH, float density,
                                   std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (float(x % cellW) + 0.5f) / float(cellW) * 2 - 1;
            const float dy = (float(y % cellH) + 0.5f) / float(cellH) * 2 - 1;
            if (dx * dx + dy * dy <= 1.0f && (density >= 1.0f || unit(random) < density)) {
                uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    return engine::Texture2D::createWithRGBA(rgba.data(), w, h);
}

// Whether the pair reaches the pixel step: boxes overlap, neither anchor
// inside the other's box.
bool reachesPixelStep(const Sprite* a, const Sprite* b) {
    const engine::Rect boxA = a->getBoundingBox(), boxB = b->getBoundingBox();
    return boxA.intersectsRect(boxB) && !boxA.containsPoint(b->getPosition()) &&
           !boxB.containsPoint(a->getPosition());
}

struct Pairs {
    RefPtr<engine::Layer> layer = engine::Layer::create();
    std::vector<std::pair<Sprite*, Sprite*>> pairs;

    // `second` placed at random around `first` (turned at random) until 64
    // pairs reach the pixel step.
    void fill(const std::function<Sprite*()>& makeFirst, const std::function<Sprite*()>& makeSecond,
              float reach, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        while (pairs.size() < 64) {
            Sprite* a = makeFirst();
            Sprite* b = makeSecond();
            a->setPosition(Vec2(200, 200));
            a->setRotation(unit(random) * 360.0f);
            b->setRotation(unit(random) * 360.0f);
            const float angle = unit(random) * 2.0f * float(M_PI);
            const float r = reach * (0.7f + 0.6f * unit(random));
            b->setPosition(Vec2(200 + r * std::cos(angle), 200 + r * std::sin(angle)));
            layer->addChild(a);
            layer->addChild(b);
            if (reachesPixelStep(a, b)) {
                pairs.emplace_back(a, b);
            } else {
                a->removeFromParent();
                b->removeFromParent();
            }
        }
    }
};

// A 120 × 60 fish and a 90 × 90 net, both opaque ellipses.
Pairs& ellipsePairs() {
    static Pairs p = [] {
        Pairs pairs;
        std::mt19937 random(7);
        const RefPtr<engine::Texture2D> fish = ellipses(120, 60, 120, 60, 1.0f, random);
        const RefPtr<engine::Texture2D> net = ellipses(90, 90, 90, 90, 1.0f, random);
        pairs.fill([&] { return Sprite::createWithTexture(fish); },
                   [&] { return Sprite::createWithTexture(net); }, 95.0f, 7);
        return pairs;
    }();
    return p;
}

// The smallest fish frame against a bullet (first half) and a net.
Pairs& smallFishPairs() {
    static Pairs p = [] {
        Pairs pairs;
        const auto fish = [] { return Sprite::createWithSpriteFrameName("fish01_01.png"); };
        pairs.fill(
            fish, [] { return Sprite::createWithSpriteFrameName("bullet01.png"); }, 30.0f, 11);
        std::vector<std::pair<Sprite*, Sprite*>> bullets;
        bullets.swap(pairs.pairs);
        pairs.fill(
            fish, [] { return Sprite::createWithSpriteFrameName("net01.png"); }, 60.0f, 12);
        bullets.resize(32);
        pairs.pairs.resize(32);
        pairs.pairs.insert(pairs.pairs.begin(), bullets.begin(), bullets.end());
        return pairs;
    }();
    return p;
}

Pairs& pairsOf(int set) {
    return set == 0 ? ellipsePairs() : smallFishPairs();
}

const char* nameOf(int set) {
    return set == 0 ? "ellipses" : "smallest fish";
}

void run(benchmark::State& state, Method method) {
    Pairs& p = pairsOf(int(state.range(0)));
    state.SetLabel(nameOf(int(state.range(0))));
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
    run(state, Method::Direct);
}
void BM_PixelTestRenderTexture(benchmark::State& state) {
    run(state, Method::RenderTexture);
}

// Both paths over the same pairs, each timed over the whole set in turn (so
// neither pays for the other's cache traffic); "ratio" is render-texture
// time / direct time.
void BM_PixelTestRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Pairs& p = pairsOf(int(state.range(0)));
    state.SetLabel(nameOf(int(state.range(0))));
    std::vector<char> direct(p.pairs.size()), rendered(p.pairs.size());
    double directTime = 0, renderedTime = 0;
    size_t disagreements = 0;
    const auto pass = [&](Method method, std::vector<char>& answers) {
        const auto start = Clock::now();
        for (size_t i = 0; i < p.pairs.size(); ++i) {
            answers[i] =
                OZUtils::isCollisionBetweenSprite(p.pairs[i].first, p.pairs[i].second, method);
        }
        benchmark::DoNotOptimize(answers.data());
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        directTime += pass(Method::Direct, direct);
        renderedTime += pass(Method::RenderTexture, rendered);
        for (size_t i = 0; i < p.pairs.size(); ++i) disagreements += direct[i] != rendered[i];
    }
    state.counters["disagreements"] = double(disagreements);
    const double n = double(state.iterations()) * double(p.pairs.size());
    state.counters["direct_us_per_pair"] = directTime / n * 1e6;
    state.counters["render_us_per_pair"] = renderedTime / n * 1e6;
    state.counters["ratio"] = directTime > 0 ? renderedTime / directTime : 0;
}

// 100,000 random pairs of sheet frames (every fish and net frame, and frames
// stored turned and trimmed in a ragged test sheet), at random sizes of
// frame, turns (a fifth of them right angles), flips, scales and offsets,
// each reaching the pixel step: both paths must give the same answer.
void BM_PixelTestAgreement(benchmark::State& state) {
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<RefPtr<engine::SpriteFrame>> frames;
    for (const std::string prefix : {"fish", "net"}) {
        for (int kind = 1; kind <= 19; ++kind) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d_01.png", prefix.c_str(), kind);
            if (prefix == "net") std::snprintf(name, sizeof name, "net%02d.png", kind);
            if (engine::SpriteFrame* frame =
                    engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
                frames.emplace_back(frame);
            }
        }
    }
    const RefPtr<engine::Texture2D> sheet = ellipses(160, 120, 40, 30, 0.85f, random);
    for (int i = 0; i < 8; ++i) {
        const float w = 8.0f + float(i) * 4.0f, h = 6.0f + float(i) * 3.0f;
        const float x = float(i % 4) * 40.0f, y = float(i / 4) * 60.0f;
        frames.emplace_back(engine::SpriteFrame::create(sheet, engine::Rect(x, y, w, h)));
        frames.emplace_back(engine::SpriteFrame::create(sheet, engine::Rect(x, y + 30.0f, h, w),
                                                        true, Vec2(1, -2),
                                                        engine::Size(w + 4.0f, h + 6.0f)));
    }
    RefPtr<engine::Layer> layer = engine::Layer::create();
    Sprite* a = Sprite::create();
    Sprite* b = Sprite::create();
    layer->addChild(a);
    layer->addChild(b);
    const auto pick = [&] {
        return frames[size_t(unit(random) * float(frames.size())) % frames.size()];
    };
    const auto turn = [&] {
        return unit(random) < 0.2f ? 90.0f * float(int(unit(random) * 4)) : unit(random) * 360.0f;
    };
    const auto place = [&](Sprite* s, Vec2 at) {
        s->setSpriteFrame(pick());
        s->setPosition(at);
        s->setRotation(turn());
        s->setScaleX(0.3f + unit(random) * 2.0f);
        s->setScaleY(unit(random) < 0.5f ? s->getScaleX() : 0.3f + unit(random) * 2.0f);
        s->setFlipX(unit(random) < 0.5f);
        s->setFlipY(unit(random) < 0.5f);
    };
    constexpr int kPairs = 100000;
    size_t disagreements = 0, touching = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            // Placed again until the pair reaches the pixel step.
            do {
                place(a, Vec2(300 + unit(random), 300 + unit(random)));
                const float angle = unit(random) * 2.0f * float(M_PI);
                const engine::Size size = a->getBoundingBox().size;
                const float r = (0.3f + unit(random) * 0.5f) * (size.width + size.height);
                place(b, Vec2(300 + r * std::cos(angle), 300 + r * std::sin(angle)));
            } while (!reachesPixelStep(a, b));
            const bool direct = OZUtils::isCollisionBetweenSprite(a, b, Method::Direct);
            const bool rendered = OZUtils::isCollisionBetweenSprite(a, b, Method::RenderTexture);
            disagreements += direct != rendered;
            touching += direct;
        }
    }
    const double n = double(state.iterations()) * kPairs;
    state.counters["pairs"] = n;
    state.counters["disagreements"] = double(disagreements);
    state.counters["touching"] = double(touching) / n;
}

}  // namespace

BENCHMARK(BM_PixelTestDirect)->Arg(0)->Arg(1);
BENCHMARK(BM_PixelTestRenderTexture)->Arg(0)->Arg(1);
BENCHMARK(BM_PixelTestRatio)->Arg(0)->Arg(1);
BENCHMARK(BM_PixelTestAgreement)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runGameBenchmarks(argc, argv,
                             {"fish01.plist", "fish02.plist", "fish03.plist", "net01.plist"});
}
