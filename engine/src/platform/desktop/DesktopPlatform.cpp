// The desktop engine: SDL's software renderer for render textures and the
// SDL2_mixer player for sound.
#include "engine/SDLRenderer.h"
#include "platform/Platform.h"

namespace engine::platform {

TargetRenderer* makeTargetRenderer() {
    return SDLRenderer::sharedOffscreen();
}

std::unique_ptr<Renderer> makeSoftwareRenderer(int width, int height) {
    return SDLRenderer::createOffscreen(width, height);
}

std::unique_ptr<AudioBackend> makeAudioBackend() {
    return createMixerAudioBackend();
}

}  // namespace engine::platform
