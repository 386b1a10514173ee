// Formation files: any file lays out only fish of kinds 1..19 at finite
// points, or nothing.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fish/OZFormationLayout.h"

// Each input overwrites the same scratch file, which is then loaded twice, once per value of the
// reverse flag. An input that yields no slots passes, since there is nothing to check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    coral::fuzz::setUp();
    const std::string path = coral::fuzz::writeScratch("groupPath1.plist", data, size);
    const auto width = [](AllFishType kind) { return 20.0f + 5.0f * static_cast<float>(kind); };
    for (bool reverse : {false, true}) {
        for (const OZFormationSlot& slot :
             OZFormationLayout::load(path, reverse, 1.0f, engine::Size(960, 640), width)) {
            coral::fuzz::check(slot.kind >= kFirstFishType && slot.kind <= kLastFishType,
                               "only fish kinds 1..19 are laid out");
            coral::fuzz::check(std::isfinite(slot.position.x) && std::isfinite(slot.position.y),
                               "fish start at finite points");
        }
    }
    return 0;
}
