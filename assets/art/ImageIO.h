#pragma once
// Writing pictures and text files. Every writer goes through a temporary
// file and a rename, so an interrupted build never leaves half a picture.
// On failure they return false and set `error` to a one-line reason.

#include <string>

#include "Canvas.h"

namespace art {

[[nodiscard]] bool savePng(const Canvas& canvas, const std::string& path, std::string& error);
/// Opaque pictures only: alpha is dropped (composited over black).
[[nodiscard]] bool saveJpg(const Canvas& canvas, const std::string& path, int quality,
                           std::string& error);
[[nodiscard]] bool saveText(const std::string& text, const std::string& path, std::string& error);

}  // namespace art
