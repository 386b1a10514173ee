#pragma once
// A fixture for action tests: a clean director, nodes, and frames stepped
// through the director's action manager at fixed sizes.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace coral::test {

class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Director::getInstance().resetForTesting(); }
    void TearDown() override {
        engine::Director::getInstance().resetForTesting();
        engine::AutoreleasePool::getInstance().drain();
    }

    engine::ActionManager& manager() { return *engine::Director::getInstance().getActionManager(); }

    /// A node at `position`, kept alive by the fixture.
    engine::Node* makeNode(engine::Vec2 position = engine::Vec2()) {
        engine::Node* node = engine::Node::create();
        node->setPosition(position);
        _nodes.emplace_back(node);
        return node;
    }

    /// Starts the action on the node, unpaused, whether or not it is in a scene.
    engine::Action* run(engine::Action* action, engine::Node* node) {
        manager().addAction(action, node, false);
        return action;
    }

    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) manager().update(dt);
    }

  private:
    std::vector<engine::RefPtr<engine::Node>> _nodes;
};

}  // namespace coral::test
