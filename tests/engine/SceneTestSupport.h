#pragma once
// Shared pieces for the scene-graph tests: a fixture that resets the
// director around each test, a probe action and a renderer that records
// what it is asked to draw.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace coral::test {

class SceneGraphTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Director::getInstance().resetForTesting(); }
    void TearDown() override {
        engine::Director::getInstance().resetForTesting();
        engine::AutoreleasePool::getInstance().drain();
    }

    engine::Director& director() { return engine::Director::getInstance(); }

    /// A new scene made the running one (one frame of 0 s).
    engine::Scene* runNewScene() {
        engine::Scene* scene = engine::Scene::create();
        director().runWithScene(scene);
        director().mainLoop(0.0f);
        return scene;
    }
};

/// An interval action that records the t values it is given.
class ProbeAction : public engine::ActionInterval {
  public:
    static ProbeAction* create(float duration) {
        auto* action = new ProbeAction();
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    void update(float t) override { updates.push_back(t); }
    ProbeAction* copy() const override { return create(_duration); }

    std::vector<float> updates;
};

/// Keeps every triangle batch it is asked to draw.
class RecordingRenderer : public engine::Renderer {
  public:
    struct Batch {
        engine::Texture2D* texture;
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
        engine::BlendMode blend;
    };

    explicit RecordingRenderer(engine::Size size) : _size(size) {}
    engine::Size getOutputSize() const override { return _size; }
    void beginFrame(const engine::Color4B& clear) override {
        ++frames;
        batches.clear();
        clearColor = clear;
    }
    void endFrame() override {}
    void drawTriangles(engine::Texture2D* texture, const engine::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, engine::BlendMode blend) override {
        Batch batch{
            texture, std::vector<engine::Vertex>(vertices, vertices + vertexCount), {}, blend};
        if (indices) batch.indices.assign(indices, indices + indexCount);
        batches.push_back(std::move(batch));
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    bool readPixels(const engine::Rect& r, std::vector<uint8_t>& rgba) override {
        rgba.assign(static_cast<size_t>(r.size.width) * static_cast<size_t>(r.size.height) * 4, 0);
        return true;
    }

    int frames = 0;
    engine::Color4B clearColor;
    std::vector<Batch> batches;

  private:
    engine::Size _size;
};

}  // namespace coral::test
