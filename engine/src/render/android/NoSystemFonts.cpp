// The Android library has no fontconfig: fonts are only the shipped files.
#include "render/SystemFonts.h"

namespace engine::platform {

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
