// The Android library plays sound silently until a device player (OpenSL ES
// or AAudio) exists, and says so once.
#include "audio/PlatformAudio.h"
#include "engine/Log.h"

namespace engine::platform {

std::unique_ptr<AudioBackend> makeAudioBackend() {
    static bool told = false;
    if (!told) {
        told = true;
        logWarning(
            "audio: no sound device player on this platform; music and effects play "
            "silently");
    }
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace engine::platform
