#pragma once
// A renderer that draws on the CPU into RGBA pictures in memory: needs no
// window, no GPU and no library. Render textures draw with it where there is
// no SDL (the Android library). Main thread only.
//
// It fills triangles as SDL's software rasteriser does, so the two agree on
// which pixels a triangle covers and which texel each pixel takes: corners
// truncated to whole pixels, pixel centres tested against integer edge
// functions with the top-left rule, texels from integer barycentric
// interpolation (the far texel edge pulled in by one), nearest sampling,
// and triangles whose texture runs across their axes split around their
// centre. Colours are vertex colour times texel, blended with straight
// alpha (alpha, additive, none) as SDL blends. One difference: SDL copies a
// picture drawn as an unturned rectangle with its rectangle blitter (texels
// one for one at the picture's own size), where this renderer keeps to the
// triangle rule everywhere.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/TargetRenderer.h"

namespace engine {

class SoftwareRenderer final : public TargetRenderer {
  public:
    /// Null (logged) for a size that is not positive or too large.
    static std::unique_ptr<SoftwareRenderer> create(int width, int height);
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    /// The size of the current target (the pushed one, else the main picture).
    Size getOutputSize() const override;
    /// Clears the main picture and resets its clip stack.
    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override {}
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override;
    void pushClip(const Rect& outputRect) override;
    void popClip() override;
    /// Reads the current target; pixels outside it read as transparent black.
    bool readPixels(const Rect& outputRect, std::vector<uint8_t>& rgba) override;
    void clear(const Color4B& color) override;

    Target* createTarget(int width, int height) override;
    void destroyTarget(Target* base) override;
    void pushTarget(Target* base) override;
    void popTarget() override;

  private:
    struct Picture;
    class PictureTarget;
    struct Output {
        Picture* picture = nullptr;
        std::vector<Rect> clips;  // intersected, top is current
    };

    SoftwareRenderer() = default;
    Picture& current() const;
    /// The clip of the current output in whole pixels; false when empty.
    bool clipBounds(int& x0, int& y0, int& x1, int& y1) const;
    void fillTriangle(const Texture2D* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                      BlendMode blend);

    std::unique_ptr<Picture> _main;
    std::vector<PictureTarget*> _targets;
    std::vector<Output> _outputs;  // [0] is the main picture
};

}  // namespace engine
