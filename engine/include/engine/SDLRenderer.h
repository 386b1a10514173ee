#pragma once
// The Renderer on top of SDL2's 2-D renderer: a window (accelerated with a
// software fallback) or an off-screen surface (SDL's software renderer,
// needs no display). Main thread only.
//
// Consecutive triangles with the same texture and blend mode are sent to SDL
// as one geometry call; any state change (texture, blend, clip, target,
// read-back, end of frame) sends what is pending first, so drawing order is
// kept exactly.
//
// Each texture gets its own SDL copy per renderer on first draw; it is
// re-made when the texture's pixels change (generation) and freed when
// either the texture or the renderer goes away, whichever comes first.

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/TargetRenderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SDLRenderer final : public TargetRenderer {
  public:
    /// A renderer for the window: accelerated with vsync, else software.
    /// Null (logged) when SDL gives neither.
    static std::unique_ptr<SDLRenderer> createForWindow(SDL_Window* window);
    /// A software renderer drawing into its own RGBA surface. Null (logged)
    /// for a size that is not positive or too large.
    static std::unique_ptr<SDLRenderer> createOffscreen(int width, int height);
    /// The process-wide software renderer that render textures draw with.
    /// Made on first use and kept for the life of the process, so textures
    /// are uploaded to it once. Null (logged) only if SDL cannot make one.
    static SDLRenderer* sharedOffscreen();

    ~SDLRenderer() override;
    SDLRenderer(const SDLRenderer&) = delete;
    SDLRenderer& operator=(const SDLRenderer&) = delete;

    /// The size of the current target (the pushed Target, else the window or
    /// surface).
    Size getOutputSize() const override;
    /// Clears the main output and resets the clip stack.
    void beginFrame(const Color4B& clearColor) override;
    /// Sends pending triangles; a window renderer then shows the frame.
    void endFrame() override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override;
    void pushClip(const Rect& outputRect) override;
    void popClip() override;
    /// Reads the current target. Pixels outside it read as transparent black.
    bool readPixels(const Rect& outputRect, std::vector<uint8_t>& rgba) override;

    /// Clears the whole current target, ignoring the clip.
    void clear(const Color4B& color) override;

    // Off-screen targets ------------------------------------------------------
    /// A new target (cleared to transparent black), or null (logged).
    /// Destroy it with destroyTarget before the renderer goes.
    Target* createTarget(int width, int height) override;
    void destroyTarget(Target* base) override;
    /// Draws go to the target `base` until popTarget; targets nest. Each target has its
    /// own clip stack, starting empty.
    void pushTarget(Target* base) override;
    void popTarget() override;

    bool isSoftware() const { return _software; }
    SDL_Renderer* getSDLRenderer() const { return _renderer; }

    struct Stats {
        unsigned geometryCalls = 0;
        unsigned triangles = 0;
    };
    /// Counts since the last beginFrame (for benchmarks and diagnostics).
    const Stats& getStats() const { return _stats; }
    /// Textures this renderer holds a copy of now.
    size_t getTextureCount() const { return _textures.size(); }

    /// Frees this renderer's SDL copy of a texture (called when the texture
    /// is destroyed).
    void forgetTexture(Texture2D* texture, SDL_Texture* handle);

  private:
    class SDLTarget;
    struct OutputState {
        SDLTarget* target = nullptr;
        std::vector<Rect> clips;  // intersected, top is current
    };

    SDLRenderer() = default;
    bool initWithRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface,
                          bool software);
    SDL_Texture* textureFor(Texture2D* texture);
    SDL_Texture* whiteTexture();
    void appendTriangle(const Vertex* vertices, int base, int i0, int i1, int i2, bool split);
    void flush();
    void applyClip();
    void bindTarget(SDLTarget* target);
    void ensureFrameTarget();

    SDL_Renderer* _renderer = nullptr;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // owned, off-screen only
    bool _software = false;
    // Window renderers draw each frame into this texture and copy it to the
    // window at endFrame, so a screenshot taken after the frame still reads
    // the frame (the back buffer is undefined after presenting).
    SDLTarget* _frameTarget = nullptr;
    // Flat-colour geometry is drawn with this 1x1 white texture, so it joins
    // the same batches and blends like textured geometry.
    SDL_Texture* _whiteTexture = nullptr;

    std::vector<OutputState> _outputs;  // [0] is the main output
    bool _clipEmpty = false;

    // Pending geometry: one texture (or none) and one blend mode.
    std::vector<Vertex> _pendingVertices;
    std::vector<int> _pendingIndices;
    SDL_Texture* _pendingTexture = nullptr;
    BlendMode _pendingBlend = BlendMode::Alpha;

    std::unordered_set<Texture2D*> _textures;  // textures holding a copy of ours
    std::vector<SDLTarget*> _targets;
    Stats _stats;
};

}  // namespace engine
