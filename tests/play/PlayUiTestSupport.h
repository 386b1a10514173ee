#pragma once
// Shared set-up for the tests of the play scene's small views: a fresh
// player, a chosen UI scale factor, the play sheets of the built resources
// and a running scene to put views in.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/DataEnvironment.h"
#include "engine/AudioEngine.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Scene.h"
#include "engine/SceneTestSupport.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace coral::test {

/// Registers one play sheet of the built resources.
inline void loadPlaySheet(const char* plist) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist)) << plist;
}

/// Whether the sprite shows the named sprite frame.
inline bool showsFrame(const engine::Node* node, const std::string& frameName) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    return sprite && frame && sprite->isFrameDisplayed(frame);
}

class PlayUiTest : public SceneGraphTest {
  protected:
    static constexpr float kScale = 1.5f;

    void SetUp() override {
        SceneGraphTest::SetUp();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::setBackend(std::move(backend));
        resetPlayerData();
        // The shipped text table: the play screens show its texts.
        OZUtils::setStringsFile(OZUtils::kStringsFile);
        DataEnvironment::sharedData()->setScaleX(kScale);
        loadPlaySheet("bottom.plist");
        loadPlaySheet("8goldItem.plist");
        scene = runNewScene();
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

    /// Effects played since the fixture began, in order.
    std::vector<std::string> effectsPlayed() const {
        return audio->filesOf(engine::AudioRequest::Kind::PlayEffect);
    }

    engine::Scene* scene = nullptr;
    engine::RecordingAudioBackend* audio = nullptr;
};

}  // namespace coral::test
