#pragma once
// A picture in memory. The renderer makes its own copy on first draw. A
// picture read from a file need not keep its RGBA pixels once the renderer
// has them: releasePixels() keeps only a one-byte alpha mask (what pixel
// tests read), and the pixels are decoded from the file again when someone
// asks for them (another renderer, a re-upload after a lost context).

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
    /// A picture of a file whose pixels are decoded only when first asked
    /// for (its size comes from the header). Falls back to decoding now
    /// when the header cannot be read alone.
    static Texture2D* createWithFileDeferred(const std::string& path);
    /// A picture of the file at `path` (a full path) known by its alpha
    /// alone, as loadImageAlpha decoded it: it holds the mask, and its
    /// pixels are decoded from the file when first asked for. Null (logged)
    /// when the sizes do not add up.
    static Texture2D* createWithAlpha(AlphaData alpha, const std::string& path);
    ~Texture2D() override;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    /// The RGBA pixels, decoded from the file again if they were released
    /// (main thread). A file that can no longer be read gives transparent
    /// pixels of the same size, and a log line.
    const std::vector<uint8_t>& getRGBA() const;
    /// Alpha of one pixel (x right, y down from the top-left); 0 outside.
    uint8_t alphaAt(int x, int y) const;
    /// One alpha byte per pixel, rows top down (made on first use).
    const uint8_t* getAlphaMask() const;

    /// Frees the RGBA pixels of a picture read from a file, keeping its
    /// alpha mask; pixels made in memory are kept (there is no file to read
    /// them back from).
    void releasePixels();
    /// Whether the RGBA pixels are in memory now.
    bool holdsPixels() const { return !_rgba.empty(); }

    /// Linear filtering (default) or nearest-neighbour.
    void setAntiAliasTexParameters() { setSmooth(true); }
    void setAliasTexParameters() { setSmooth(false); }
    void setSmooth(bool smooth);
    bool isSmooth() const { return _smooth; }

    /// Replaces the pixels (same or new size); the GPU copy is remade.
    void updatePixels(const uint8_t* rgba, int width, int height);
    const std::string& getSourcePath() const { return _path; }
    /// The file the pixels came from; what releasePixels() reads back.
    void setSourcePath(const std::string& path) {
        _path = path;
        _fromFile = !path.empty();
    }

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
    // Mutable: released pixels are decoded again on demand, the mask is
    // made on first use; neither changes what the picture is.
    mutable std::vector<uint8_t> _rgba;
    mutable std::vector<uint8_t> _alpha;
    int _width = 0;
    int _height = 0;
    bool _smooth = true;
    unsigned _generation = 0;
    std::string _path;
    bool _fromFile = false;  // the pixels are the file's, so they can be read back
};

}  // namespace engine
