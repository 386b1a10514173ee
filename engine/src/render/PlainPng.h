#pragma once
// A direct decoder for the PNG files this game ships: 8-bit RGB or RGBA,
// not interlaced, with no chunk that changes the colours. It inflates the
// image data in one call and undoes the row filters itself, and can undo
// them for the alpha alone (what a pixel test reads), which is most of a
// sheet's decoding time saved when nothing draws the colours.
//
// Anything else (palettes, grey, 16 bits, interlacing, gamma or colour
// profiles, a transparency key, a bad checksum, data of the wrong length)
// is declined, and the caller hands the file to libpng, which decodes it or
// says what is wrong. So every picture this path accepts comes out exactly
// as libpng's RGBA decoding would give it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::plainpng {

enum class Output {
    Rgba,   // four bytes a pixel, straight alpha
    Alpha,  // one byte a pixel (255 for a picture without alpha)
};

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

/// Decodes the PNG file held in `bytes`. False when the file is not one
/// this path takes (see above); `decoded` is then left empty. The size
/// check is the caller's: `acceptSize` is asked before anything is
/// allocated.
bool decode(const uint8_t* bytes, size_t size, Output output,
            bool (*acceptSize)(long long, long long), Decoded& decoded);

}  // namespace engine::plainpng
