// The desktop plays sound through SDL2_mixer.
#include "audio/PlatformAudio.h"

namespace engine::platform {

std::unique_ptr<AudioBackend> makeAudioBackend() {
    return createMixerAudioBackend();
}

}  // namespace engine::platform
