#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/Log.h"

namespace engine {

namespace {

// Largest side accepted from a file; anything bigger is a broken or hostile
// header, not a game picture.
constexpr int kMaxImageSide = 16384;
// ... and no more pixels than this (256 MB as RGBA).
constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

bool sizeAccepted(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::string sizeText(long long width, long long height) {
    return "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
}

// The size a PNG file's header declares, read before anything is decoded
// (a hostile header would otherwise cost its whole decode first). False
// when the file is not a PNG; other formats are checked after decoding.
bool readPngHeaderSize(const std::string& path, long long& width, long long& height) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char head[24];
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got < sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        return false;
    }
    auto bigEndian = [&head](int at) {
        return (static_cast<long long>(head[at]) << 24) | (head[at + 1] << 16) |
               (head[at + 2] << 8) | head[at + 3];
    };
    width = bigEndian(16);
    height = bigEndian(20);
    return true;
}

void initImageLibrary() {
    // IMG_Init is not thread-safe; decoders would otherwise initialise lazily
    // from whichever thread loads first.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

}  // namespace

std::optional<ImageData> loadImage(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<ImageData> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (path.empty()) return fail("empty file name");
    initImageLibrary();

    if (long long w = 0, h = 0; readPngHeaderSize(path, w, h) && !sizeAccepted(w, h)) {
        return fail(sizeText(w, h));
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return fail(IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return fail(std::string("cannot convert to RGBA: ") + SDL_GetError());

    if (!sizeAccepted(rgba->w, rgba->h)) {
        const std::string why = sizeText(rgba->w, rgba->h);
        SDL_FreeSurface(rgba);
        return fail(why);
    }

    ImageData image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    image.rgba.resize(rowBytes * static_cast<size_t>(image.height));
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.rgba.data() + rowBytes * static_cast<size_t>(y),
                    src + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool readImageSize(const std::string& path, int& width, int& height) {
    long long w = -1, h = -1;
    if (!readPngHeaderSize(path, w, h)) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        auto byte = [file]() { return std::fgetc(file); };
        auto big16 = [&]() {
            const int hi = byte();
            const int lo = byte();
            return (hi < 0 || lo < 0) ? -1 : (hi << 8) | lo;
        };
        // JPEG: walk the marker segments to the first frame header.
        if (byte() == 0xFF && byte() == 0xD8) {
            for (int segments = 0; segments < 1000; ++segments) {
                int marker = byte();
                if (marker != 0xFF) break;
                while (marker == 0xFF) marker = byte();
                if (marker < 0 || marker == 0xD9 || marker == 0xDA) break;
                const int length = big16();
                if (length < 2) break;
                const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                                   marker != 0xC8 && marker != 0xCC;
                if (frame) {
                    byte();  // sample precision
                    h = big16();
                    w = big16();
                    break;
                }
                if (std::fseek(file, length - 2, SEEK_CUR) != 0) break;
            }
        }
        std::fclose(file);
    }
    if (!sizeAccepted(w, h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool savePNG(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (path.empty() || !rgba || width <= 0 || height <= 0) {
        logError("savePNG: '%s': no pixels or no file name (%dx%d); nothing written", path.c_str(),
                 width, height);
        return false;
    }
    if (width > std::numeric_limits<int>::max() / 4) {
        logError("savePNG: '%s': width %d too large; nothing written", path.c_str(), width);
        return false;
    }
    initImageLibrary();
    // SDL only reads the pixels; the surface wraps the caller's buffer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("savePNG: '%s': %s; nothing written", path.c_str(), SDL_GetError());
        return false;
    }
    const std::string temp = path + ".part";
    const int saved = IMG_SavePNG(surface, temp.c_str());
    SDL_FreeSurface(surface);
    if (saved != 0) {
        logError("savePNG: '%s': %s; nothing written", path.c_str(), IMG_GetError());
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        logError("savePNG: '%s': cannot rename the finished file: %s; nothing written",
                 path.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
