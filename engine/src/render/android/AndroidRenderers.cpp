// The Android library has no SDL: render textures and software pictures draw
// with the engine's own software renderer.
#include "engine/SoftwareRenderer.h"
#include "render/PlatformRenderers.h"

namespace engine::platform {

TargetRenderer* makeTargetRenderer() {
    return SoftwareRenderer::create(1, 1).release();
}

std::unique_ptr<Renderer> makeSoftwareRenderer(int width, int height) {
    return SoftwareRenderer::create(width, height);
}

}  // namespace engine::platform
