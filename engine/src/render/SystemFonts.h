#pragma once
// Font files the system offers beyond those shipped with the game: found
// through fontconfig on the desktop (render/desktop), none on Android
// (render/android); the build compiles exactly one of them.

#include <string>

namespace engine::platform {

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
