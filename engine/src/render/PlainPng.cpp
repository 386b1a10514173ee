#include "PlainPng.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace engine::plainpng {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Chunks that leave the decoded pixels as they are: libpng's RGBA decoding
// reads nothing from them. Any other chunk may change the colours (gamma,
// profiles, a transparency key) and sends the file to libpng.
bool harmlessAncillary(std::string_view type) {
    return type == "bKGD" || type == "pHYs" || type == "tEXt" || type == "zTXt" || type == "iTXt" ||
           type == "tIME";
}

struct Layout {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA)
    // The image data: one span when it sits in one chunk, else joined.
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    std::vector<uint8_t> joined;
};

// Walks the chunks, checking each one's CRC. False for anything this path
// does not take.
bool readLayout(const uint8_t* bytes, size_t size, Layout& layout) {
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return false;
    size_t at = 8;
    bool header = false, ended = false, dataDone = false;
    std::vector<std::pair<const uint8_t*, size_t>> spans;
    while (!ended) {
        if (size - at < 12) return false;
        const uint32_t length = bigEndian(bytes + at);
        if (length > size - at - 12) return false;
        const uint8_t* type = bytes + at + 4;
        const uint8_t* body = type + 4;
        if (libdeflate_crc32(0, type, size_t(length) + 4) != bigEndian(body + length)) {
            return false;
        }
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (!header) {
            if (name != "IHDR" || length != 13) return false;
            layout.width = bigEndian(body);
            layout.height = bigEndian(body + 4);
            const uint8_t depth = body[8], colour = body[9];
            const uint8_t method = body[10], filter = body[11], interlace = body[12];
            if (depth != 8 || (colour != 2 && colour != 6) || method != 0 || filter != 0 ||
                interlace != 0) {
                return false;
            }
            layout.channels = colour == 6 ? 4 : 3;
            header = true;
        } else if (name == "IDAT") {
            if (dataDone) return false;  // image data must come in one run
            spans.emplace_back(body, length);
        } else {
            if (!spans.empty()) dataDone = true;
            if (name == "IEND") {
                ended = true;
            } else if (!harmlessAncillary(name)) {
                return false;
            }
        }
        at += size_t(length) + 12;
    }
    if (spans.empty()) return false;
    if (spans.size() == 1) {
        layout.data = spans[0].first;
        layout.dataSize = spans[0].second;
        return true;
    }
    size_t total = 0;
    for (const auto& span : spans) total += span.second;
    layout.joined.resize(total);
    size_t offset = 0;
    for (const auto& span : spans) {
        if (span.second) std::memcpy(layout.joined.data() + offset, span.first, span.second);
        offset += span.second;
    }
    layout.data = layout.joined.data();
    layout.dataSize = total;
    return true;
}

inline uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Undoes one row's filter. Element i of the row is in[i * Stride]; out and
// prior (the row above, already undone; zeros for the first row) hold one
// byte per element, and `left` is the distance to the element on the left
// (the bytes of a pixel for whole rows, 1 for one channel). False for a
// filter type PNG does not define.
template <int Stride>
bool unfilterRow(uint8_t type, const uint8_t* in, const uint8_t* prior, uint8_t* out, size_t n,
                 size_t left) {
    const size_t head = left < n ? left : n;
    switch (type) {
        case 0:
            for (size_t i = 0; i < n; ++i) out[i] = in[i * Stride];
            return true;
        case 1:
            for (size_t i = 0; i < head; ++i) out[i] = in[i * Stride];
            for (size_t i = head; i < n; ++i) out[i] = uint8_t(in[i * Stride] + out[i - left]);
            return true;
        case 2:
            for (size_t i = 0; i < n; ++i) out[i] = uint8_t(in[i * Stride] + prior[i]);
            return true;
        case 3:
            for (size_t i = 0; i < head; ++i) out[i] = uint8_t(in[i * Stride] + (prior[i] >> 1));
            for (size_t i = head; i < n; ++i) {
                out[i] = uint8_t(in[i * Stride] + ((out[i - left] + prior[i]) >> 1));
            }
            return true;
        case 4:
            for (size_t i = 0; i < head; ++i) out[i] = uint8_t(in[i * Stride] + prior[i]);
            for (size_t i = head; i < n; ++i) {
                out[i] = uint8_t(in[i * Stride] + paeth(out[i - left], prior[i], prior[i - left]));
            }
            return true;
        default:
            return false;
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool decode(const uint8_t* bytes, size_t size, Output output,
            bool (*acceptSize)(long long, long long), Decoded& decoded) {
    decoded = Decoded();
    Layout layout;
    if (!readLayout(bytes, size, layout)) return false;
    if (!acceptSize(layout.width, layout.height)) return false;

    const size_t width = layout.width, height = layout.height;
    const size_t channels = size_t(layout.channels);
    const size_t rowBytes = width * channels;
    const size_t stride = rowBytes + 1;  // each row starts with its filter type
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) return false;

    if (output == Output::Rgba && channels == 4) {
        // One buffer: each row's filter is undone into the row's place in
        // the picture, which lies at or before its inflated bytes (a row
        // loses its filter byte), so nothing still to be read is written.
        std::vector<uint8_t> pixels(stride * height);
        if (libdeflate_zlib_decompress(inflater.get(), layout.data, layout.dataSize, pixels.data(),
                                       pixels.size(), nullptr) != LIBDEFLATE_SUCCESS) {
            return false;
        }
        const std::vector<uint8_t> zeros(rowBytes, 0);
        for (size_t y = 0; y < height; ++y) {
            uint8_t* out = pixels.data() + y * rowBytes;
            const uint8_t* prior = y ? out - rowBytes : zeros.data();
            const uint8_t* row = pixels.data() + y * stride;
            if (!unfilterRow<1>(row[0], row + 1, prior, out, rowBytes, 4)) return false;
        }
        pixels.resize(width * height * 4);
        decoded.width = int(width);
        decoded.height = int(height);
        decoded.pixels = std::move(pixels);
        return true;
    }

    std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[stride * height]);
    if (!raw) return false;
    if (libdeflate_zlib_decompress(inflater.get(), layout.data, layout.dataSize, raw.get(),
                                   stride * height, nullptr) != LIBDEFLATE_SUCCESS) {
        return false;
    }

    std::vector<uint8_t> pixels;
    if (output == Output::Alpha) {
        pixels.resize(width * height);
        if (channels == 3) {
            for (size_t y = 0; y < height; ++y) {
                if (raw[y * stride] > 4) return false;
            }
            std::memset(pixels.data(), 255, pixels.size());
        } else {
            const std::vector<uint8_t> zeros(width, 0);
            for (size_t y = 0; y < height; ++y) {
                const uint8_t* row = raw.get() + y * stride;
                const uint8_t* prior = y ? pixels.data() + (y - 1) * width : zeros.data();
                if (!unfilterRow<4>(row[0], row + 1 + 3, prior, pixels.data() + y * width, width,
                                    1)) {
                    return false;
                }
            }
        }
    } else {
        // RGB: undone in place (the row above stays in the buffer), then
        // spread to four bytes a pixel.
        pixels.resize(width * height * 4);
        const std::vector<uint8_t> zeros(rowBytes, 0);
        for (size_t y = 0; y < height; ++y) {
            uint8_t* row = raw.get() + y * stride;
            const uint8_t* prior = y ? raw.get() + (y - 1) * stride + 1 : zeros.data();
            if (!unfilterRow<1>(row[0], row + 1, prior, row + 1, rowBytes, 3)) return false;
            uint8_t* out = pixels.data() + y * width * 4;
            for (size_t x = 0; x < width; ++x) {
                out[x * 4 + 0] = row[1 + x * 3 + 0];
                out[x * 4 + 1] = row[1 + x * 3 + 1];
                out[x * 4 + 2] = row[1 + x * 3 + 2];
                out[x * 4 + 3] = 255;
            }
        }
    }
    decoded.width = int(width);
    decoded.height = int(height);
    decoded.pixels = std::move(pixels);
    return true;
}

}  // namespace engine::plainpng
