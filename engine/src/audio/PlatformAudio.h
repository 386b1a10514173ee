#pragma once
// The sound player that differs between the desktop and Android builds.
// Each platform's folder (audio/desktop, audio/android) defines it; the build
// compiles exactly one of them.

#include <memory>

#include "engine/AudioEngine.h"

namespace engine::platform {

/// The sound player installed when the game first uses audio.
std::unique_ptr<AudioBackend> makeAudioBackend();

}  // namespace engine::platform
