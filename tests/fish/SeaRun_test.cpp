// Ten simulated minutes of a sea in a headless scene of its own, ticked as
// the play scene ticks it, with a fixed seed and a fixed clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "FishTestSupport.h"
#include "app/DataEnvironment.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "fish/OZFishController.h"
#include "support/ScopedState.h"

namespace {

class SeaRun : public coral::test::SceneGraphTest {};

// The counts come from a static call and belong to no single controller, so groups left behind by
// an earlier test in the same process would show up here. That is why the test asserts this before
// its own sea starts as well as after the sea is cleared.
bool noLiveGroups() {
    for (int path = 0; path < kPathTypeCount; ++path) {
        if (OZFishPathManager::getLiveGroupCount(path) != 0) return false;
    }
    return true;
}

// Counts by type, so a child of the layer that is not a fish is left out.
size_t fishChildren(engine::Node* layer) {
    return std::count_if(layer->getChildren().begin(), layer->getChildren().end(),
                         [](engine::Node* child) { return dynamic_cast<OZFishNode*>(child); });
}

TEST_F(SeaRun, TenMinutesKeepTheCountTrueAndClearingLeavesNoLiveGroups) {
    coral::test::loadFishSheets();
    ASSERT_TRUE(noLiveGroups());
    DataEnvironment::sharedData()->setScaleX(1.0f);
    DataEnvironment::sharedData()->setCurFishery(4);
    // The shared data outlives this test, so the fishery is put back to 1 on leaving the scope.
    const coral::test::OnScopeExit firstFishery(
        [] { DataEnvironment::sharedData()->setCurFishery(1); });
    const coral::test::ScopedClock clock;
    engine::Clock::setFixedLocal(2013, 2, 4);
    srand48(20130204);

    engine::HeadlessShell shell({960, 640});
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    director().runWithScene(scene);
    auto controller = engine::makeRef<OZFishController>(layer);
    // The lambda keeps a plain pointer. The local reference above keeps the controller alive, and
    // the tick is unscheduled before that reference goes.
    layer->schedule([controller = controller.get()](float dt) { controller->addFishGroup(dt); },
                    "tick", 0.05f);

    int most = 0;
    bool countMatched = true;
    bool clearedWithoutGroups = false;
    bool sawFormation = false;
    for (int frame = 0; frame < 12000; ++frame) {  // 600 s
        shell.step(0.05f);
        const int count = controller->getFishCount();
        most = std::max(most, count);
        // Once false this stays false, so a mismatch in a single frame still fails the check after
        // the loop, without a failure message for every frame.
        countMatched = countMatched && count == static_cast<int>(fishChildren(layer)) &&
                       count == static_cast<int>(controller->getAllFish().size());
        if (controller->isFormationActive() && !sawFormation) {
            sawFormation = true;
            // The sea was cleared of every group before the formation came.
            clearedWithoutGroups = noLiveGroups();
        }
    }
    EXPECT_TRUE(countMatched) << "the count is the number of fish on the layer";
    EXPECT_GE(most, 50) << "the sea fills up";
    EXPECT_LE(most, 60 + 7) << "spawning stops above 60 (a group adds at most 7)";
    EXPECT_TRUE(sawFormation);
    EXPECT_TRUE(clearedWithoutGroups);
    EXPECT_FLOAT_EQ(controller->getPeriod(), 450.0f) << "one cycle done, in the second";
    EXPECT_EQ(controller->getFishCount(), static_cast<int>(fishChildren(layer)));

    // Clear the sea for good: no more ticks, every fish driven off.
    layer->unschedule("tick");
    controller->escapeAllFish();
    // These 2400 steps of 0.05 s give the fleeing fish time to leave and be removed. After that
    // the layer must hold no child of any kind, which is stricter than holding no fish.
    shell.advance(120.0f, 0.05f);
    EXPECT_EQ(controller->getFishCount(), 0);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_TRUE(noLiveGroups());
}

}  // namespace
