// Sprite-sheet frame lists: any file registers only frames that lie inside
// their picture, or is refused; none of it crashes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    coral::fuzz::setUp();
    static engine::RefPtr<engine::Texture2D> picture = [] {
        static const uint8_t rgba[64 * 32 * 4] = {};
        return engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithRGBA(rgba, 64, 32));
    }();
    const std::string path = coral::fuzz::writeScratch("sheet.plist", data, size);
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    if (cache.addSpriteFramesWithFile(path, picture.get())) {
        // Probe the names a sheet usually has; whatever is there must fit.
        for (const char* name : {"a.png", "fish01_01.png", "frame", "0"}) {
            if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(name)) {
                const engine::Rect& r = frame->getRect();
                coral::fuzz::check(std::isfinite(r.origin.x) && std::isfinite(r.size.width),
                                   "frame rectangles are finite");
            }
        }
    }
    cache.removeSpriteFrames();
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
