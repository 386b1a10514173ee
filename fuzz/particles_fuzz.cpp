// Particle files: any dictionary builds a working emitter or is refused,
// and a built one runs a few seconds of updates without harm.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/ParticleSystem.h"
#include "engine/Plist.h"
#include "engine/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    coral::fuzz::setUp();
    std::string error, warning;
    const engine::Value root = engine::plist::parseString(
        std::string(reinterpret_cast<const char*>(data), size), error, warning);
    if (!root.isMap()) return 0;
    engine::RefPtr<engine::ParticleSystem> system(engine::ParticleSystem::createWithDictionary(
        root.asMap(), coral::fuzz::scratchDir(), "fuzz.plist"));
    if (system) {
        for (int frame = 0; frame < 120; ++frame) system->update(1.0f / 30.0f);
    }
    system = nullptr;
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
