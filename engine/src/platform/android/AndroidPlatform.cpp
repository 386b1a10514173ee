// The Android engine: no SDL and no fontconfig. Render textures draw with
// the engine's software renderer; fonts are only the shipped files; sound
// plays silently until a device player (OpenSL ES or AAudio) exists.
#include "engine/Log.h"
#include "engine/SoftwareRenderer.h"
#include "platform/Platform.h"

namespace engine::platform {

TargetRenderer* makeTargetRenderer() {
    return SoftwareRenderer::create(1, 1).release();
}

std::unique_ptr<Renderer> makeSoftwareRenderer(int width, int height) {
    return SoftwareRenderer::create(width, height);
}

std::unique_ptr<AudioBackend> makeAudioBackend() {
    static bool told = false;
    if (!told) {
        told = true;
        logWarning("audio: no sound device player on this platform; music and effects play "
                   "silently");
    }
    return std::make_unique<SilentAudioBackend>();
}

SystemFont systemFontOfFamily(const std::string&, bool) {
    return {};
}

std::string systemDefaultFont() {
    return {};
}

std::string systemFontWith(char32_t) {
    return {};
}

}  // namespace engine::platform
