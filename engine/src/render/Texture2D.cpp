/*
 * Builds textures from pixels, decoded images, alpha masks or files, and keeps colours and mask as
 * two buffers filled on demand. A texture with a source file may hold neither: getRGBA and
 * getAlphaMask decode the file when first asked and store the result, which is why they are const
 * yet change the object. releasePixels drops the colours but keeps the mask, while updatePixels
 * replaces the contents and cuts the tie to the file. The factories return autoreleased textures,
 * so a caller that wants to keep one must retain it.
 */
#include "engine/Texture2D.h"

#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Same bound as the image decoder: a texture side beyond this is a mistake.
constexpr int kMaxTextureSide = 16384;

// The upper bound also keeps the byte counts below in range: 16384 x 16384 x 4 is 1 GiB, which
// fits even a 32-bit size_t.
bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide;
}

}  // namespace

// Copies the pixels, so the caller keeps its buffer, which must hold width * height * 4 bytes; the
// length cannot be checked here.
Texture2D* Texture2D::createWithRGBA(const uint8_t* rgba, int width, int height) {
    if (!rgba || !validSize(width, height)) {
        logError("Texture2D: no pixels or bad size %dx%d; no texture", width, height);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->_width = width;
    texture->_height = height;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    texture->_rgba.assign(rgba, rgba + bytes);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithImage(ImageData image) {
    // Negative sides count as 0, since casting them to size_t would give a huge number. The
    // product is trusted only once validSize has passed, so a 2x3 image needs exactly 24 bytes.
    const size_t expected = static_cast<size_t>(image.width > 0 ? image.width : 0) *
                            static_cast<size_t>(image.height > 0 ? image.height : 0) * 4;
    if (!validSize(image.width, image.height) || image.rgba.size() != expected) {
        logError("Texture2D: image of %dx%d with %zu bytes is not usable; no texture", image.width,
                 image.height, image.rgba.size());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->_width = image.width;
    texture->_height = image.height;
    texture->_rgba = std::move(image.rgba);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithFile(const std::string& path) {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        logError("Texture2D: '%s' not found; no texture", path.c_str());
        return nullptr;
    }
    std::string error;
    std::optional<ImageData> image = loadImage(full, &error);
    if (!image) {
        logError("Texture2D: cannot decode '%s': %s; no texture", full.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = createWithImage(std::move(*image));
    if (texture) texture->setSourcePath(full);
    return texture;
}

// Reads just the picture's size and leaves both buffers empty, so the first getRGBA or
// getAlphaMask pays for the decoding. When the size cannot be read or is out of range,
// createWithFile takes over and either loads the picture or logs why it cannot.
Texture2D* Texture2D::createWithFileDeferred(const std::string& path) {
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    int width = 0, height = 0;
    if (full.empty() || !readImageSize(full, width, height) || !validSize(width, height)) {
        return createWithFile(path);
    }
    auto* texture = new Texture2D();
    texture->_width = width;
    texture->_height = height;
    texture->setSourcePath(full);
    texture->autorelease();
    return texture;
}

// The path is required because the colours are absent: getRGBA has to decode them from that file
// if they are ever wanted. The mask holds one byte per pixel, so 2x3 needs 6.
Texture2D* Texture2D::createWithAlpha(AlphaData alpha, const std::string& path) {
    const size_t expected = static_cast<size_t>(alpha.width > 0 ? alpha.width : 0) *
                            static_cast<size_t>(alpha.height > 0 ? alpha.height : 0);
    if (path.empty() || !validSize(alpha.width, alpha.height) || alpha.alpha.size() != expected) {
        logError("Texture2D: alpha of %dx%d with %zu bytes from '%s' is not usable; no texture",
                 alpha.width, alpha.height, alpha.alpha.size(), path.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->_width = alpha.width;
    texture->_height = alpha.height;
    texture->_alpha = std::move(alpha.alpha);
    texture->setSourcePath(path);
    texture->autorelease();
    return texture;
}

// The renderer's handle goes first, then the listeners are told. They are moved to a local list so
// that a hook calling removeReleaseHook on this texture cannot disturb the loop. Hooks get a
// texture that is being destroyed and must not keep the pointer.
Texture2D::~Texture2D() {
    if (destroyHandle && rendererHandle) destroyHandle(rendererHandle);
    std::vector<ReleaseListener> listeners = std::move(_releaseListeners);
    for (const ReleaseListener& l : listeners) l.hook(l.owner, this);
}

// One hook per owner: adding again for the same owner replaces its hook, so it is called once at
// destruction.
void Texture2D::addReleaseHook(void* owner, ReleaseHook hook) {
    if (!owner || !hook) return;
    for (ReleaseListener& l : _releaseListeners) {
        if (l.owner == owner) {
            l.hook = hook;
            return;
        }
    }
    _releaseListeners.push_back({owner, hook});
}

void Texture2D::removeReleaseHook(void* owner) {
    for (auto it = _releaseListeners.begin(); it != _releaseListeners.end(); ++it) {
        if (it->owner == owner) {
            _releaseListeners.erase(it);
            return;
        }
    }
}

namespace {

// Decodes the file of a picture whose pixels were released, with `load`
// (loadImage or loadImageAlpha). A file that cannot be read any more, or
// now has another size, gives nothing, logged once.
template <typename Data, typename Load>
std::optional<Data> decodeAgain(const std::string& path, int width, int height, Load load) {
    std::string error;
    std::optional<Data> data = load(path, &error);
    // Another size is refused because callers index the buffers with the texture's own width and
    // height; a smaller picture would make them read past the end.
    if (data && (data->width != width || data->height != height)) {
        error = "now " + std::to_string(data->width) + "x" + std::to_string(data->height) +
                " instead of " + std::to_string(width) + "x" + std::to_string(height);
        data.reset();
    }
    if (!data) {
        logError("Texture2D: cannot decode '%s' again: %s; drawn transparent", path.c_str(),
                 error.c_str());
    }
    return data;
}

}  // namespace

// The reference is to the texture's own buffer, so updatePixels or releasePixels invalidates its
// contents.
const std::vector<uint8_t>& Texture2D::getRGBA() const {
    if (!_rgba.empty() || _width <= 0 || _height <= 0) return _rgba;
    std::optional<ImageData> image = decodeAgain<ImageData>(
        _path, _width, _height,
        [](const std::string& p, std::string* e) { return loadImage(p, e); });
    if (image) {
        _rgba = std::move(image->rgba);
    } else {
        // Zeros of the full size keep indexing valid and make the buffer non-empty, so the next
        // call does not try the file again.
        _rgba.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
    }
    return _rgba;
}

// Gives width * height bytes, row by row, made once and kept until updatePixels clears them. The
// mask comes from the file when the colours are absent, otherwise from every fourth byte of the
// colours: pixel 2 takes byte 2 * 4 + 3 = 11.
const uint8_t* Texture2D::getAlphaMask() const {
    if (_alpha.empty() && _width > 0 && _height > 0) {
        const size_t count = static_cast<size_t>(_width) * static_cast<size_t>(_height);
        if (_rgba.empty() && _fromFile) {
            // Only the alpha is wanted: the colours are not decoded at all.
            std::optional<AlphaData> alpha = decodeAgain<AlphaData>(
                _path, _width, _height,
                [](const std::string& p, std::string* e) { return loadImageAlpha(p, e); });
            if (alpha) {
                _alpha = std::move(alpha->alpha);
            } else {
                _alpha.assign(count, 0);
            }
        } else {
            const std::vector<uint8_t>& rgba = getRGBA();
            _alpha.resize(count);
            for (size_t i = 0; i < count; ++i) _alpha[i] = rgba[i * 4 + 3];
        }
    }
    return _alpha.data();
}

// Points outside the picture count as transparent. In a texture 4 wide, x 1 and y 2 read byte 2 *
// 4 + 1 = 9.
uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return getAlphaMask()[static_cast<size_t>(y) * static_cast<size_t>(_width) +
                          static_cast<size_t>(x)];
}

void Texture2D::releasePixels() {
    if (!_fromFile || _rgba.empty()) return;
    // The mask is taken while the colours are still here; afterwards it would need another decode
    // of the file.
    getAlphaMask();
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(_rgba);
}

void Texture2D::setSmooth(bool smooth) {
    _smooth = smooth;
}

// The new size may differ from the old. The source must not lie inside this texture's own buffer,
// because assign may overwrite or free it while copying.
void Texture2D::updatePixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || !validSize(width, height)) {
        logError("Texture2D: update with no pixels or bad size %dx%d ignored", width, height);
        return;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    _rgba.assign(rgba, rgba + bytes);
    _width = width;
    _height = height;
    // The old mask no longer matches the colours; getAlphaMask rebuilds it from the new ones.
    _alpha.clear();
    _fromFile = false;  // the file no longer holds these pixels
    ++_generation;
}

}  // namespace engine
