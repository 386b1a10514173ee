#pragma once
// A renderer that passes its drawing on to another with one deliberate
// fault, to show that a frame comparison notices real drawing faults.

#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace coral::test {

enum class DrawingFault {
    /// The largest draw that does not cover the whole output (a sprite,
    /// not the backdrop) is left out.
    MissingSprite,
    /// Alpha blending done as additive blending.
    AdditiveBlend,
    /// Everything after the first draw (the backdrop) moved right by
    /// `shift` pixels.
    ShiftedLayer,
    /// Vertex colours (tint, opacity) ignored: every vertex drawn white.
    VertexColourLost,
};

std::string describe(DrawingFault fault, float shift = 2.0f);

class FaultyRenderer final : public engine::Renderer {
  public:
    FaultyRenderer(engine::Renderer& target, DrawingFault fault, float shift = 2.0f)
        : _target(target), _fault(fault), _shift(shift) {}

    engine::Size getOutputSize() const override { return _target.getOutputSize(); }
    void beginFrame(const engine::Color4B& clearColor) override;
    void endFrame() override;
    void drawTriangles(engine::Texture2D* texture, const engine::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, engine::BlendMode blend) override;
    void pushClip(const engine::Rect& outputRect) override;
    void popClip() override;
    bool readPixels(const engine::Rect& outputRect, std::vector<uint8_t>& rgba) override {
        return _target.readPixels(outputRect, rgba);
    }

  private:
    struct Call {
        enum Kind { Draw, PushClip, PopClip } kind = Draw;
        engine::Texture2D* texture = nullptr;
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
        engine::BlendMode blend = engine::BlendMode::Alpha;
        engine::Rect clip;
    };

    engine::Renderer& _target;
    DrawingFault _fault;
    float _shift;
    // The frame is kept until its end, so the fault can pick its draw.
    std::vector<Call> _calls;
};

}  // namespace coral::test
