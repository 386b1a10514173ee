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

/// A read-back request in whole output pixels, and the part of it that
/// lies on the output (the rest reads as transparent black).
struct ReadBackArea {
    int x = 0, y = 0, width = 0, height = 0;  // the request
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;       // the part on the output
    bool onOutput() const { return x1 > x0 && y1 > y0; }
    /// Copies the part on the output, given as rows of (x1 - x0) RGBA
    /// pixels `stride` bytes apart, top row first (or bottom row first, as
    /// GL reads them), to its place in `rgba`.
    void place(const uint8_t* rows, size_t stride, bool bottomUp, std::vector<uint8_t>& rgba) const;
};

/// Starts every renderer's readPixels alike: rounds `outputRect` to whole
/// pixels, clips it to an output of outputWidth x outputHeight and sizes
/// `rgba` to the request in transparent black (empty for an empty
/// request). False, with `rgba` empty and a line naming `renderer`, for a
/// request wider or taller than 16384 pixels or of more than `maxPixels`.
bool beginReadBack(const char* renderer, const Rect& outputRect, int outputWidth, int outputHeight,
                   std::vector<uint8_t>& rgba, ReadBackArea& area,
                   long long maxPixels = 16384LL * 16384LL);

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
