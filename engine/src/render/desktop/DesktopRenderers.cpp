// The desktop's off-screen renderers: SDL's software renderer, for render
// textures and software pictures.
#include "engine/SDLRenderer.h"
#include "render/PlatformRenderers.h"

namespace engine::platform {

TargetRenderer* makeTargetRenderer() {
    return SDLRenderer::sharedOffscreen();
}

std::unique_ptr<Renderer> makeSoftwareRenderer(int width, int height) {
    return SDLRenderer::createOffscreen(width, height);
}

}  // namespace engine::platform
