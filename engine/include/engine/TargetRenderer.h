#pragma once
// A renderer that can also draw into off-screen pictures of its own
// (targets), which render textures are made of. Main thread only.

#include "engine/Renderer.h"

namespace engine {

class TargetRenderer : public Renderer {
  public:
    /// An off-screen picture of a fixed size; what it holds is the
    /// renderer's business.
    class Target {
      public:
        virtual ~Target() = default;
    };

    /// A new target (cleared to transparent black), or null (logged).
    /// Destroy it with destroyTarget before the renderer goes.
    virtual Target* createTarget(int width, int height) = 0;
    virtual void destroyTarget(Target* target) = 0;
    /// Draws go to `target` until popTarget; targets nest. Each target has
    /// its own clip stack, starting empty.
    virtual void pushTarget(Target* target) = 0;
    virtual void popTarget() = 0;
    /// Clears the whole current target, ignoring the clip.
    virtual void clear(const Color4B& color) = 0;

    /// The process-wide renderer render textures draw with, made on first
    /// use and kept for the life of the process (so textures are copied to
    /// it once): SDL's software renderer on the desktop, the engine's own
    /// SoftwareRenderer where there is no SDL. Null (logged) only if it
    /// cannot be made.
    static TargetRenderer* shared();
    /// Makes `renderer` the shared one (null goes back to the platform's);
    /// render textures made afterwards draw with it. Returns the previous
    /// override. For tests that check render textures on another renderer.
    static TargetRenderer* overrideShared(TargetRenderer* renderer);
};

}  // namespace engine
