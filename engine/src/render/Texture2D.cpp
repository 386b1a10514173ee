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

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide;
}

}  // namespace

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

Texture2D::~Texture2D() {
    if (destroyHandle && rendererHandle) destroyHandle(rendererHandle);
    std::vector<ReleaseListener> listeners = std::move(_releaseListeners);
    for (const ReleaseListener& l : listeners) l.hook(l.owner, this);
}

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

const std::vector<uint8_t>& Texture2D::getRGBA() const {
    if (!_rgba.empty() || _width <= 0 || _height <= 0) return _rgba;
    std::string error;
    std::optional<ImageData> image = loadImage(_path, &error);
    if (image && (image->width != _width || image->height != _height)) {
        error = "now " + std::to_string(image->width) + "x" + std::to_string(image->height) +
                " instead of " + std::to_string(_width) + "x" + std::to_string(_height);
        image.reset();
    }
    if (image) {
        _rgba = std::move(image->rgba);
    } else {
        logError("Texture2D: cannot decode '%s' again: %s; drawn transparent", _path.c_str(),
                 error.c_str());
        _rgba.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
    }
    return _rgba;
}

const uint8_t* Texture2D::getAlphaMask() const {
    if (_alpha.empty() && _width > 0 && _height > 0) {
        const bool held = !_rgba.empty();
        const std::vector<uint8_t>& rgba = getRGBA();
        _alpha.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height));
        for (size_t i = 0; i < _alpha.size(); ++i) _alpha[i] = rgba[i * 4 + 3];
        // Decoded only for the mask: the pixels go again.
        if (!held && _fromFile) std::vector<uint8_t>().swap(_rgba);
    }
    return _alpha.data();
}

uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return getAlphaMask()[static_cast<size_t>(y) * static_cast<size_t>(_width) +
                          static_cast<size_t>(x)];
}

void Texture2D::releasePixels() {
    if (!_fromFile || _rgba.empty()) return;
    getAlphaMask();
    std::vector<uint8_t>().swap(_rgba);
}

void Texture2D::setSmooth(bool smooth) {
    _smooth = smooth;
}

void Texture2D::updatePixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || !validSize(width, height)) {
        logError("Texture2D: update with no pixels or bad size %dx%d ignored", width, height);
        return;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    _rgba.assign(rgba, rgba + bytes);
    _width = width;
    _height = height;
    _alpha.clear();
    _fromFile = false;  // the file no longer holds these pixels
    ++_generation;
}

}  // namespace engine
