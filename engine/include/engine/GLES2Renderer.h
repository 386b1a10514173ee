#pragma once
// The Renderer on OpenGL ES 2: draws into whatever context is current on the
// calling thread (the Android host's surface, a desktop window's GLES
// context, an EGL pbuffer in tests). Main (render) thread only.
//
// It follows the SDL renderer's rules so the two agree pixel for pixel
// within rounding: straight (not premultiplied) alpha, vertex colour times
// texel, the same blend equations (alpha, additive, none), texture
// coordinates clamped to the texture, flat colour drawn as a white texel.
// Consecutive triangles with the same texture and blend mode go out as one
// draw call.
//
// Each texture is uploaded once (again when its pixels change). When the
// context is lost (a recreated surface), contextLost() forgets every GL
// object without touching GL; the next draws upload again from the
// textures' pixels.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class GLES2Renderer final : public Renderer {
  public:
    /// A renderer for the current context, whose default framebuffer is
    /// width x height pixels. Null (logged) for a size that is not positive.
    static std::unique_ptr<GLES2Renderer> create(int width, int height);

    ~GLES2Renderer() override;
    GLES2Renderer(const GLES2Renderer&) = delete;
    GLES2Renderer& operator=(const GLES2Renderer&) = delete;

    /// The surface changed size.
    void setOutputSize(int width, int height);
    Size getOutputSize() const override;
    void beginFrame(const Color4B& clearColor) override;
    /// Sends pending triangles; the host (or window) presents the frame.
    void endFrame() override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override;
    void pushClip(const Rect& outputRect) override;
    void popClip() override;
    /// Reads the default framebuffer (top-left origin, rows top down).
    /// Pixels outside it read as transparent black.
    bool readPixels(const Rect& outputRect, std::vector<uint8_t>& rgba) override;

    /// The context went away with every object in it: forget them, without
    /// calling GL. A new current context is set up on the next frame.
    void contextLost();

    struct Stats {
        unsigned drawCalls = 0;
        unsigned triangles = 0;
        unsigned uploads = 0;  // since creation or the last contextLost
    };
    /// Draw counts since the last beginFrame; uploads as noted.
    const Stats& getStats() const { return _stats; }

  private:
    struct GLTexture {
        unsigned name = 0;  // 0 when making it failed for this generation
        unsigned generation = 0;
        bool current = false;  // made for `generation` in the current context
        bool smooth = true;
        int width = 0;
        int height = 0;
    };
    struct GLVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };

    GLES2Renderer() = default;
    bool ensureContextObjects();
    unsigned textureFor(Texture2D* texture);
    unsigned whiteTexture();
    void flush();
    void applyClip();
    void forget(Texture2D* texture);
    static void onTextureReleased(void* owner, Texture2D* texture);

    int _width = 0;
    int _height = 0;
    bool _ready = false;     // program and buffers exist in the current context
    bool _unusable = false;  // setting up failed (logged once) until contextLost
    unsigned _program = 0;
    unsigned _buffer = 0;
    unsigned _indexBuffer = 0;
    int _sizeUniform = -1;
    int _samplerUniform = -1;
    unsigned _white = 0;

    std::unordered_map<Texture2D*, GLTexture> _textures;
    std::vector<Rect> _clips;
    bool _clipEmpty = false;

    std::vector<GLVertex> _pendingVertices;
    std::vector<uint16_t> _pendingIndices;
    unsigned _pendingTexture = 0;
    BlendMode _pendingBlend = BlendMode::Alpha;
    Stats _stats;
};

}  // namespace engine
