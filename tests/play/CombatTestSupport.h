#pragma once
// Shared set-up for the tests of shots, nets, catches, gold and magic items:
// a fresh first-run player, the shipped texts and the eight play sheets of
// the built resources, a recording sound player and a running scene with a
// play layer (960 × 640, UI scale 1 unless a test sets another).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZUtils.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Layer.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Scene.h"
#include "engine/SceneTestSupport.h"
#include "engine/Speed.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "fish/OZFishController.h"
#include "fish/OZFishNode.h"

namespace coral::test {

inline const char* const kPlaySheets[] = {"fish01.plist", "fish02.plist",  "fish03.plist",
                                          "net01.plist",  "magic01.plist", "8goldItem.plist",
                                          "laser.plist",  "bottom.plist"};

/// Whether the sprite shows the named sprite frame.
inline bool displaysFrame(const engine::Node* node, const std::string& frameName) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    return sprite && frame && sprite->isFrameDisplayed(frame);
}

/// One fish of `kind` spawned by `fishes` and held still at `position`:
/// its path motion is swapped for a long wait at speed 1, so freezing
/// and escaping still have a motion to change. Extra fish of the group
/// are taken away again.
inline OZFishNode* placeFish(OZFishController* fishes, AllFishType kind,
                             const engine::Vec2& position) {
    const size_t before = fishes->getAllFish().size();
    fishes->addFish(kind);
    std::vector<OZFishNode*> added;
    for (size_t i = before; i < fishes->getAllFish().size(); ++i) {
        added.push_back(fishes->getAllFish().at(i));
    }
    if (added.empty()) {
        ADD_FAILURE() << "no fish of kind " << kind;
        return nullptr;
    }
    for (size_t i = 1; i < added.size(); ++i) fishes->removeFish(added[i]);
    OZFishNode* fish = added.front();
    fish->stopActionByTag(OZFishNode::kPathActionTag);
    fish->setRotation(0);
    fish->setPosition(position);
    engine::Speed* still = engine::Speed::create(engine::DelayTime::create(1000.0f), 1.0f);
    still->setTag(OZFishNode::kPathActionTag);
    fish->runAction(still);
    return fish;
}

class CombatTest : public SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::setBackend(std::move(backend));
        resetPlayerData();
        OZUtils::setStringsFile(OZUtils::kStringsFile);
        DataEnvironment::sharedData()->setScaleX(1.0f);
        // Built now: building it reseeds the generator, which would upset
        // the seeds the tests choose.
        OZAudioManager::sharedManager();
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        cache.removeSpriteFrames();
        for (const char* sheet : kPlaySheets) {
            ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
        }
        scene = runNewScene();
        layer = engine::Layer::create();
        scene->addChild(layer);
    }

    void TearDown() override {
        SceneGraphTest::TearDown();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::AudioEngine::setBackend(nullptr);
    }

    /// round(seconds / dt) frames of dt.
    void advance(double seconds, float dt = 0.05f) {
        const long frames = std::lround(seconds / dt);
        for (long i = 0; i < frames; ++i) director().mainLoop(dt);
    }

    std::vector<std::string> effectsPlayed() const {
        return audio->filesOf(engine::AudioRequest::Kind::PlayEffect);
    }

    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    engine::RecordingAudioBackend* audio = nullptr;
};

}  // namespace coral::test
