#pragma once
// A picture in memory. The RGBA pixels stay on the CPU side (for pixel tests
// and re-upload); the renderer makes its own GPU copy on first draw.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D : public Ref {
  public:
    /// Copies width*height RGBA8 pixels, rows top down (straight alpha).
    static Texture2D* createWithRGBA(const uint8_t* rgba, int width, int height);
    /// Takes over decoded pixels; null (logged) when the image is empty.
    static Texture2D* createWithImage(ImageData image);
    /// Decodes an image file (PNG, JPEG, ...): a resource name (through the
    /// search paths) or a path. Null and one log line on failure.
    static Texture2D* createWithFile(const std::string& path);
    ~Texture2D() override;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    const std::vector<uint8_t>& getRGBA() const { return _rgba; }
    /// Alpha of one pixel (x right, y down from the top-left); 0 outside.
    uint8_t alphaAt(int x, int y) const;

    /// Linear filtering (default) or nearest-neighbour.
    void setAntiAliasTexParameters() { setSmooth(true); }
    void setAliasTexParameters() { setSmooth(false); }
    void setSmooth(bool smooth);
    bool isSmooth() const { return _smooth; }

    /// Replaces the pixels (same or new size); the GPU copy is remade.
    void updatePixels(const uint8_t* rgba, int width, int height);
    const std::string& getSourcePath() const { return _path; }
    void setSourcePath(const std::string& path) { _path = path; }

    /// Renderer-private GPU copies (one per renderer that drew this
    /// texture) and the pixel generation they were made from. Only
    /// renderers touch these.
    void* rendererHandle = nullptr;
    void* rendererOwner = nullptr;
    /// Bumped by every pixel change, so renderers know to re-upload.
    unsigned generation() const { return _generation; }
    /// Set by the renderer that owns rendererHandle, to free it.
    void (*destroyHandle)(void* handle) = nullptr;

    /// Other renderers keeping a copy of this texture (the GLES2 renderer)
    /// register here to hear, once, that it goes away. One hook per owner.
    using ReleaseHook = void (*)(void* owner, Texture2D* texture);
    void addReleaseHook(void* owner, ReleaseHook hook);
    void removeReleaseHook(void* owner);

  private:
    struct ReleaseListener {
        void* owner;
        ReleaseHook hook;
    };

    Texture2D() = default;
    std::vector<ReleaseListener> _releaseListeners;
    std::vector<uint8_t> _rgba;
    int _width = 0;
    int _height = 0;
    bool _smooth = true;
    unsigned _generation = 0;
    std::string _path;
};

}  // namespace engine
