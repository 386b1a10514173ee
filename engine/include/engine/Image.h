#pragma once
// Writing pictures to files.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes RGBA8 pixels (rows top down) as a PNG file. False and one log
/// line on failure.
[[nodiscard]] bool savePNG(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace engine
