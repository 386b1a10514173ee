/*
 * Checks how the engine's shared services start, stop and start again. Stopping first ends the
 * scenes, then runs the registered teardown functions from newest to oldest while the services can
 * still be reached, and leaves no counted object alive. A later start begins with empty caches,
 * and asking for a service while none are running starts them all. The tests stop services that
 * the whole process shares.
 */
#include "engine/EngineServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessShell.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/TestServices.h"

namespace {

using namespace engine;

// Writes into the log when it leaves the stage, and whether the services
// it reaches were still there.
class LoggingScene : public Scene {
  public:
    static LoggingScene* create(std::vector<std::string>* log) {
        LoggingScene* scene = createObject<LoggingScene>();
        if (scene) scene->_log = log;
        return scene;
    }
    void onExit() override {
        _log->push_back(EngineServices::running() ? "scene exit" : "scene exit, services gone");
        Scene::onExit();
    }

  private:
    std::vector<std::string>* _log = nullptr;
};

class EngineServicesTest : public ::testing::Test {
  protected:
    // Every test here stops the services, so they are brought back after each one for the tests
    // that follow.
    void TearDown() override { coral::test::restartServices(); }
};

TEST_F(EngineServicesTest, StopEndsTheScenesThenRunsTheTeardownsNewestFirstWhileTheServicesRun) {
    std::vector<std::string> log;
    {
        HeadlessShell shell;
        Director::getInstance().runWithScene(LoggingScene::create(&log));
        shell.step();
    }
    // The returned function keeps its own copy of the name, since the parameter is gone by the
    // time stop() calls it. The log is held by reference and must outlive that call.
    auto teardown = [&log](const std::string& name) {
        return [&log, name] {
            // The director is still there, with no scene left.
            const bool sceneGone = Director::getInstance().getRunningScene() == nullptr;
            log.push_back(name + (sceneGone ? "" : " (a scene still runs)"));
        };
    };
    EngineServices::addTeardown("first", teardown("first"));
    EngineServices::addTeardown("second", teardown("second"));

    EngineServices::stop();

    EXPECT_FALSE(EngineServices::running());
    // The scene's exit comes first and without the "services gone" ending. The teardowns follow in
    // reverse order of registration, and neither one reports a running scene.
    EXPECT_EQ(log, (std::vector<std::string>{"scene exit", "second", "first"}));
}

TEST_F(EngineServicesTest, AStoppedSessionLeavesNoObjectAliveAndTheNextStartsEmpty) {
    {
        HeadlessShell shell;
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::create("Ac.png");
        ASSERT_NE(sprite, nullptr);
        scene->addChild(sprite);
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("8goldItem.plist"));
        // A timer, an animation, an object still waiting in the pool.
        Director::getInstance().getScheduler()->schedule([](float) {}, scene, "tick", 0.1f, false);
        auto* animation = Animation::create();
        AnimationCache::getInstance().addAnimation(animation, "idle");
        Sprite::create("Ac.png");
        Director::getInstance().runWithScene(scene);
        shell.step();
        ASSERT_GT(TextureCache::getInstance().getTextureCount(), 0u);
    }
    // Guards the check after the stop: if nothing had been alive here, a count of zero would prove
    // nothing.
    ASSERT_GT(Ref::liveCount(), 0u);

    EngineServices::stop();

    EXPECT_EQ(Ref::liveCount(), 0u);
    EngineServices::start();
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
    EXPECT_EQ(Director::getInstance().getRunningScene(), nullptr);
    // The name was registered before the stop, so finding nothing shows that the new session did
    // not inherit the old cache.
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("idle"), nullptr);
}

TEST_F(EngineServicesTest, ALookupWithNoServicesRunningStartsThem) {
    EngineServices::stop();
    ASSERT_FALSE(EngineServices::running());

    FileUtils& files = FileUtils::getInstance();

    EXPECT_TRUE(EngineServices::running());
    // Compares addresses: both ways of asking must lead to the same object, not to a second copy.
    EXPECT_EQ(&files, &EngineServices::get().fileUtils());
    EXPECT_EQ(&Director::getInstance(), &EngineServices::get().director());
}

}  // namespace
