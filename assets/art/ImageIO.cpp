/*
 * Saves a canvas as PNG or JPEG, or a string as a plain file. Each writer puts its output in path
 * + ".tmp" and hands that name to commit, which renames it to the target. A step that fails once
 * the temporary file may exist removes it before returning false.
 */
#include "ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace art {

namespace {
bool commit(const std::string& tmp, const std::string& path, std::string& error) {
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        // The reason is taken before std::remove, which may change errno.
        error = std::string("cannot rename into place: ") + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
}  // namespace

bool savePng(const Canvas& canvas, const std::string& path, std::string& error) {
    const std::string tmp = path + ".tmp";
    // Drawing that cairo still holds back has to reach the pixels first.
    cairo_surface_flush(canvas.surface());
    cairo_status_t status = cairo_surface_write_to_png(canvas.surface(), tmp.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write PNG: ") + cairo_status_to_string(status);
        std::remove(tmp.c_str());
        return false;
    }
    return commit(tmp, path, error);
}

bool saveJpg(const Canvas& canvas, const std::string& path, int quality, std::string& error) {
    const int w = canvas.width(), h = canvas.height();
    const unsigned char* src = canvas.data();
    const int stride = canvas.stride();
    // Rows are packed at 3 bytes a pixel without padding, hence the w * 3 pitch given to SDL.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
        unsigned char* out = rgb.data() + static_cast<size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            // Half-transparent white, stored as 0x80808080, comes out as the grey 128, 128, 128.
            const uint32_t p = row[x];  // premultiplied ARGB: over black as is
            out[x * 3 + 0] = (p >> 16) & 0xFF;
            out[x * 3 + 1] = (p >> 8) & 0xFF;
            out[x * 3 + 2] = p & 0xFF;
        }
    }
    // The surface borrows rgb's memory, so the vector must outlive it; SDL_FreeSurface leaves
    // those pixels alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        error = std::string("cannot wrap pixels: ") + SDL_GetError();
        return false;
    }
    const std::string tmp = path + ".tmp";
    const int rc = IMG_SaveJPG(surface, tmp.c_str(), quality);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = std::string("cannot write JPEG: ") + IMG_GetError();
        std::remove(tmp.c_str());
        return false;
    }
    return commit(tmp, path, error);
}

bool saveText(const std::string& text, const std::string& path, std::string& error) {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = std::string("cannot open for writing: ") + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose flushes the last buffered bytes, so a full disk may show only here. It runs even
    // after a short write, to release the handle.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        error = "cannot write the whole file";
        std::remove(tmp.c_str());
        return false;
    }
    return commit(tmp, path, error);
}

}  // namespace art
