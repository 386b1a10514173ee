#pragma once
// What the engine's desktop and Android builds do differently. Each
// platform's folder (platform/desktop, platform/android) defines these; the
// build compiles exactly one of them.

#include <memory>
#include <string>

#include "engine/AudioEngine.h"
#include "engine/TargetRenderer.h"

namespace engine::platform {

/// The renderer render textures draw with (made once, never destroyed).
TargetRenderer* makeTargetRenderer();

/// An off-screen software renderer of the size (null, logged, when the
/// size is not usable): SDL's on the desktop, the engine's on Android.
std::unique_ptr<Renderer> makeSoftwareRenderer(int width, int height);

/// The sound player installed when the game first uses audio.
std::unique_ptr<AudioBackend> makeAudioBackend();

/// Font files the system offers beyond those shipped with the game.
struct SystemFont {
    std::string file;
    bool fileIsBold = false;
};
/// An installed font of exactly this family (not a substitute), if any.
SystemFont systemFontOfFamily(const std::string& family, bool bold);
/// The system's own sans-serif font file, or "".
std::string systemDefaultFont();
/// An installed font file holding `cp`, or "".
std::string systemFontWith(char32_t cp);

}  // namespace engine::platform
