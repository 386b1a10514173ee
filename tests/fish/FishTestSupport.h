#pragma once
// Shared pieces for the fish tests: a running scene with a layer, the real
// fish sheets or small frames made in code, and a stand-in path motion.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/DataEnvironment.h"
#include "engine/ActionInterval.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SceneTestSupport.h"
#include "engine/Speed.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "fish/OZFishNode.h"

namespace coral::test {

/// The three fish sheets of the built resources, alone in the frame cache.
inline void loadFishSheets() {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    for (const char* sheet : {"fish01.plist", "fish02.plist", "fish03.plist"}) {
        ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
    }
}

/// Frames of one size under the given names, on a small blank texture.
inline void registerFrames(const std::vector<std::string>& names, engine::Size size) {
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 255);
    engine::Texture2D* texture = engine::Texture2D::createWithRGBA(pixels.data(), w, h);
    for (const std::string& name : names) {
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, size.width, size.height), false,
                                        engine::Vec2(), size),
            name);
    }
}

/// The first seed from 1 up for which `holds` is true of the draws that
/// follow srand48(seed); the generator is left seeded with it.
inline long seedWhere(const std::function<bool()>& holds) {
    for (long seed = 1; seed < 100000; ++seed) {
        srand48(seed);
        if (holds()) {
            srand48(seed);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

/// A scene with a layer, run by the director; the UI scale factor is 1.
class FishSceneTest : public SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        DataEnvironment::sharedData()->setScaleX(1.0f);
        _scene = runNewScene();
        _layer = engine::Layer::create();
        _scene->addChild(_layer);
    }

    /// round(seconds / dt) frames of dt.
    void advance(double seconds, float dt = 0.05f) {
        const long frames = std::lround(seconds / dt);
        for (long i = 0; i < frames; ++i) director().mainLoop(dt);
    }

    /// A fish on the layer with a stand-in path motion of the given factor.
    OZFishNode* addSwimmingFish(AllFishType kind, float speed) {
        OZFishNode* fish = OZFishNode::create();
        fish->kind = kind;
        fish->setSpriteFrame(OZFishNode::firstFrameName(kind));
        engine::Speed* motion = engine::Speed::create(engine::DelayTime::create(1000.0f), speed);
        motion->setTag(OZFishNode::kPathActionTag);
        fish->runAction(motion);
        _layer->addChild(fish);
        return fish;
    }

    engine::Scene* _scene = nullptr;
    engine::Layer* _layer = nullptr;
};

}  // namespace coral::test
