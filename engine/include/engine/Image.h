#pragma once
// Reading and writing picture files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Decoded pixels: RGBA8, straight alpha, rows top down.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

/// The alpha of a picture: one byte per pixel, rows top down.
struct AlphaData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

/// Decodes an image file (PNG or JPEG, told apart by their first bytes) from a
/// path as given (no search paths). Logs nothing, so it may run on any
/// thread; on failure `error` (when given) says why.
[[nodiscard]] std::optional<ImageData> loadImage(const std::string& path,
                                                 std::string* error = nullptr);

/// Decodes only what a pixel test reads of an image file: its alpha (255
/// everywhere for a picture without one). Accepts and refuses exactly the
/// files loadImage does, with the same errors; any thread.
[[nodiscard]] std::optional<AlphaData> loadImageAlpha(const std::string& path,
                                                      std::string* error = nullptr);

/// The size of a PNG or JPEG picture read from its header alone, without
/// decoding it; false for other formats or a header that makes no sense.
[[nodiscard]] bool readImageSize(const std::string& path, int& width, int& height);

/// Writes RGBA8 pixels (rows top down) as a PNG file. The file is written
/// under a temporary name and renamed, so a failure never leaves half a
/// picture behind. False and one log line on failure.
[[nodiscard]] bool savePNG(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace engine
