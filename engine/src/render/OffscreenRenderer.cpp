/*
 * Creates renderers that draw without a window, either in software or with OpenGL ES 2 on a
 * pbuffer, and converts between renderer kinds and their option names. The OpenGL ES path makes
 * the pbuffer first, then the GL renderer, and wraps both in one object that forwards drawing
 * calls. That object restores its context at the start of a frame and before a read.
 */
#include "engine/OffscreenRenderer.h"

#include <GLES2/gl2.h>

#include "engine/EglPbuffer.h"
#include "engine/GLES2Renderer.h"
#include "engine/Log.h"
#include "render/PlatformRenderers.h"

namespace engine {

namespace {

// The OpenGL ES 2 renderer with a pbuffer context of its own, made current
// again whenever a frame starts or is read (another context may have been
// made current on the thread in between).
class PbufferRenderer final : public Renderer {
  public:
    PbufferRenderer(std::unique_ptr<EglPbuffer> pbuffer, std::unique_ptr<GLES2Renderer> gles)
        : _pbuffer(std::move(pbuffer)), _gles(std::move(gles)) {}
    ~PbufferRenderer() override {
        // The renderer deletes its GL objects in its own context, or, when
        // that cannot be made current, forgets them.
        if (!_pbuffer->isCurrent() && !_pbuffer->makeCurrent()) _gles->contextLost();
        // The GL renderer goes before the pbuffer, because deleting GL objects needs the context
        // that the pbuffer holds.
        _gles.reset();
        _pbuffer->release();
    }

    Size getOutputSize() const override { return _gles->getOutputSize(); }
    void beginFrame(const Color4B& clearColor) override {
        if (!_pbuffer->isCurrent()) _pbuffer->makeCurrent();
        _gles->beginFrame(clearColor);
    }
    void endFrame() override { _gles->endFrame(); }
    // Drawing, clipping and endFrame() do not check the context; they rely on beginFrame() having
    // made it current, so no other context may take over the thread mid-frame.
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override {
        _gles->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }
    void pushClip(const Rect& outputRect) override { _gles->pushClip(outputRect); }
    void popClip() override { _gles->popClip(); }
    bool readPixels(const Rect& outputRect, std::vector<uint8_t>& rgba) override {
        if (!_pbuffer->isCurrent()) _pbuffer->makeCurrent();
        return _gles->readPixels(outputRect, rgba);
    }

  private:
    std::unique_ptr<EglPbuffer> _pbuffer;
    std::unique_ptr<GLES2Renderer> _gles;
};

}  // namespace

const char* rendererKindName(RendererKind kind) {
    return kind == RendererKind::GLES2 ? "gles2" : "software";
}

// The match is exact and case-sensitive: "gles2" is accepted, "GLES2" is not. On failure `kind`
// keeps its old value and `error` holds the message.
bool parseRendererKind(const std::string& name, RendererKind& kind, std::string& error) {
    for (const RendererKind candidate : {RendererKind::Software, RendererKind::GLES2}) {
        if (name == rendererKindName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    error = "--renderer wants software or gles2, not '" + name + "'";
    return false;
}

std::unique_ptr<Renderer> createOffscreenRenderer(RendererKind kind, int width, int height) {
    // The software path returns before the size check below, so its size is passed on unchecked.
    if (kind == RendererKind::Software) return platform::makeSoftwareRenderer(width, height);
    if (width <= 0 || height <= 0) {
        logError("off-screen OpenGL ES: size %dx%d is not usable", width, height);
        return nullptr;
    }
    std::string why;
    std::unique_ptr<EglPbuffer> pbuffer = EglPbuffer::create(width, height, &why);
    if (!pbuffer) {
        logError("off-screen OpenGL ES: no %dx%d pbuffer context (%s)", width, height, why.c_str());
        return nullptr;
    }
    std::unique_ptr<GLES2Renderer> gles = GLES2Renderer::create(width, height);
    // Returning here also destroys the pbuffer, which the local unique_ptr still owns.
    if (!gles) return nullptr;
    // glGetString() can return null, and null must not reach the %s below, hence the "?".
    const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logInfo("off-screen frames drawn with OpenGL ES 2 on %s", device ? device : "?");
    return std::make_unique<PbufferRenderer>(std::move(pbuffer), std::move(gles));
}

}  // namespace engine
