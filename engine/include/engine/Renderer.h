#pragma once
// The one drawing interface the scene graph talks to. The SDL renderer
// implements it for a window and for an off-screen surface alike; a null
// renderer (draws nothing) serves logic-only tests.
//
// Vertex positions are output pixels with y down (the director's root
// transform maps design space, y up, onto them).

#include <cstdint>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;  // 0..1
};

enum class BlendMode { Alpha, Additive, None };

/// True when a triangle's texture runs across its position axes (u changes
/// with y only and v with x only, as for sheet frames stored turned 90°).
/// The software renderer splits such triangles; code that must predict its
/// coverage asks the same question.
bool isTextureTransposed(const Vertex& a, const Vertex& b, const Vertex& c);

/// Whether an indexed triangle list can be drawn: at least one triangle and
/// every index inside the vertices; a bad index is logged, naming `renderer`.
bool indexedTrianglesValid(const char* renderer, const int* indices, int indexCount,
                           int vertexCount);

class Renderer {
  public:
    virtual ~Renderer() = default;

    /// Output size in pixels.
    virtual Size getOutputSize() const = 0;
    virtual void beginFrame(const Color4B& clearColor) = 0;
    virtual void endFrame() = 0;
    /// Triangles; `texture` may be null for flat colour. `indices` may be
    /// null (then every three vertices make a triangle).
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, BlendMode blend) = 0;
    /// Intersects the clip with an output-pixel rectangle (x, y = top left).
    virtual void pushClip(const Rect& outputRect) = 0;
    virtual void popClip() = 0;
    /// RGBA8 pixels of an output rectangle (top-left origin), rows top down.
    virtual bool readPixels(const Rect& outputRect, std::vector<uint8_t>& rgba) = 0;
    /// Whether the frames drawn show anywhere. When they do not, the
    /// director skips drawing (and the node visits) of its frames; a
    /// screenshot still draws the frame it takes.
    virtual bool showsFrames() const { return true; }
};

/// Draws nothing; reads back transparent black.
class NullRenderer : public Renderer {
  public:
    explicit NullRenderer(Size size = {960, 640}) : _size(size) {}
    Size getOutputSize() const override { return _size; }
    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(Texture2D*, const Vertex*, int, const int*, int, BlendMode) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    bool readPixels(const Rect& r, std::vector<uint8_t>& rgba) override {
        rgba.assign(static_cast<size_t>(r.size.width) * static_cast<size_t>(r.size.height) * 4, 0);
        return true;
    }
    bool showsFrames() const override { return false; }

  private:
    Size _size;
};

}  // namespace engine
