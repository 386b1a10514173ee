/*
 * Keeps textures by full path or plain key and loads new ones either at once or through decoding
 * threads. An asynchronous request leaves its callback in _waiting on the calling side and its
 * file in _requests for the loaders. Loaders may finish in any order, but postInOrder sends
 * results to the main-thread queue by sequence number, so complete can match each one with the
 * front of _waiting. _mutex guards the request and result queues and the stop flag; the texture
 * map is used without it and must stay off the loader threads.
 */
#include "engine/TextureCache.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/ServiceSlots.h"

namespace engine {

// What a loader hands back: colours, a mask, or an error. With a cached or unfound file nothing is
// decoded and all three stay empty.
struct TextureCache::Completion {
    Request request;
    std::optional<ImageData> image;
    std::optional<AlphaData> alpha;
    std::string error;
};

TextureCache& TextureCache::getInstance() {
    return services::lookup(&ServiceSlots::textureCache);
}

TextureCache::~TextureCache() {
    // The loaders use this object's members, so they must be joined before those are destroyed.
    stopLoaders();
}

// Drops queued work and joins the threads; a decode already running is finished first, and its
// result discarded. The lock must be released before joining, since the loaders need it to see
// _stopping.
void TextureCache::stopLoaders() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _requests.clear();
        _finished.clear();
        // Skips the dropped sequence numbers. Otherwise later results would wait forever for ones
        // that never come.
        _nextToPost = _nextSequence;
    }
    _wake.notify_all();
    _posted.notify_all();
    for (std::thread& loader : _loaders) {
        if (loader.joinable()) loader.join();
    }
    _loaders.clear();
}

// A name that resolves to no file is its own key, as used by addTexture.
std::string TextureCache::keyFor(const std::string& fileOrPath) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(fileOrPath);
    return full.empty() ? fileOrPath : full;
}

// Synchronous ----------------------------------------------------------------

Texture2D* TextureCache::addImage(const std::string& fileOrPath) {
    const std::string full = FileUtils::getInstance().fullPathForFilename(fileOrPath);
    if (full.empty()) {
        // A texture added under a plain key is found by that key.
        auto named = _textures.find(fileOrPath);
        if (named != _textures.end()) return named->second.get();
        logError("TextureCache: '%s' not found in the resource folders; no texture",
                 fileOrPath.c_str());
        return nullptr;
    }
    auto it = _textures.find(full);
    if (it != _textures.end()) return it->second.get();
    // With nobody taking the pixels, a picture loaded here is decoded only
    // if its pixels are asked for (a pixel test, a screenshot).
    Texture2D* texture = _releasePixelsOnLoad ? Texture2D::createWithFileDeferred(full)
                                              : Texture2D::createWithFile(full);
    if (!texture) return nullptr;
    // Does nothing for a deferred texture, which holds no colours yet; it matters when the
    // deferred load fell back to decoding in full.
    if (_releasePixelsOnLoad) texture->releasePixels();
    _textures[full] = texture;
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    _textures[key] = texture;
}

// The second lookup finds a texture stored under the plain name even though a file of that name
// also exists.
Texture2D* TextureCache::getTextureForKey(const std::string& fileOrPath) const {
    auto it = _textures.find(keyFor(fileOrPath));
    if (it == _textures.end()) it = _textures.find(fileOrPath);
    return it == _textures.end() ? nullptr : it->second.get();
}

// Goes through the whole map because one texture may be stored under several keys.
void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture) {
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fileOrPath) {
    if (_textures.erase(keyFor(fileOrPath)) == 0) _textures.erase(fileOrPath);
}

unsigned TextureCache::cacheReferences(const Texture2D* texture) const {
    unsigned keys = 0;
    for (const auto& [key, cached] : _textures) {
        if (cached.get() == texture) ++keys;
    }
    return keys;
}

// A texture is unused when the cache's own references are all it has: stored under two keys, a
// count of 2 lets it go and 3 keeps it. The sweep number also tells complete which requests were
// made before this sweep.
void TextureCache::removeUnusedTextures() {
    ++_sweeps;
    std::unordered_map<const Texture2D*, unsigned> keys;
    for (const auto& [key, texture] : _textures) ++keys[texture.get()];
    // Chosen before any goes: dropping one key of a texture changes its count.
    std::unordered_map<const Texture2D*, bool> unused;
    for (const auto& [texture, count] : keys)
        unused[texture] = texture->getReferenceCount() == count;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (unused[it->second.get()]) {
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

// Asynchronous ---------------------------------------------------------------

void TextureCache::addImageAsync(const std::string& fileOrPath, LoadCallback callback) {
    Request request;
    request.name = fileOrPath;
    request.fullPath = FileUtils::getInstance().fullPathForFilename(fileOrPath);
    if (request.fullPath.empty()) {
        logError("TextureCache: '%s' not found in the resource folders; no texture",
                 fileOrPath.c_str());
    }
    // The current sweep number goes with the callback, so complete can tell whether a sweep came
    // in between.
    Waiting waiting{std::move(callback), nullptr, _sweeps};
    if (!request.fullPath.empty()) {
        auto cached = _textures.find(request.fullPath);
        request.cached = cached != _textures.end();
        if (request.cached) waiting.held = cached->second;
    }
    request.alphaOnly = _releasePixelsOnLoad;
    // A missing file is queued as well, so its callback gets null in its proper turn. This list
    // must grow in the same order as the sequence numbers below.
    _waiting.push_back(std::move(waiting));
    ++_pendingAsync;
    // Called before the lock is taken, because it locks the same non-recursive mutex itself.
    startLoaders();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        request.epoch = _epoch;
        request.sequence = _nextSequence++;
        _requests.push_back(std::move(request));
    }
    _wake.notify_one();
}

// Does nothing while loaders exist. After a shutdown it clears the stop flag before making
// threads, which would otherwise exit at once.
void TextureCache::startLoaders() {
    if (!_loaders.empty()) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = false;
    }
    // Decoding is most of a screen's load time; two threads share it (more
    // hold more decoded pictures at once and raise the peak memory for no
    // faster load). Masks alone are a quarter of the pixels, so headless
    // runs share the work among four.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // hardware_concurrency may report 0, which the line above turns into 1. Eight cores give 2
    // loaders, or 4 for masks; a single core gives 1.
    const unsigned count = std::min(_releasePixelsOnLoad ? 4u : 2u, cores);
    for (unsigned i = 0; i < count; ++i) _loaders.emplace_back([this] { loaderMain(); });
}

// True once all requests so far are posted or the loaders are stopping, false on timeout. Posted
// does not mean delivered: the callbacks still need the main-thread queue to run.
bool TextureCache::waitUntilLoadsPosted(double timeoutSeconds) {
    std::unique_lock<std::mutex> lock(_mutex);
    return _posted.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                            [this] { return _stopping || _nextToPost == _nextSequence; });
}

void TextureCache::loaderMain() {
    for (;;) {
        auto done = std::make_shared<Completion>();
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_requests.empty(); });
            if (_stopping) return;
            done->request = std::move(_requests.front());
            _requests.pop_front();
        }
        // Decoding runs without the lock, so loaders work side by side and new requests are not
        // held up.
        if (!done->request.cached && !done->request.fullPath.empty()) {
            if (done->request.alphaOnly) {
                done->alpha = loadImageAlpha(done->request.fullPath, &done->error);
            } else {
                done->image = loadImage(done->request.fullPath, &done->error);
            }
        }
        postInOrder(std::move(done));
    }
}

// A result that comes early waits in _finished. If 5 is next and 6 is done first, nothing is
// posted; when 5 arrives, both go out and _nextToPost becomes 7.
void TextureCache::postInOrder(std::shared_ptr<Completion> done) {
    // Posting under the lock means nothing is posted once shutdown began,
    // and completions reach the queue in request order.
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping) return;
    _finished.emplace(done->request.sequence, std::move(done));
    bool posted = false;
    for (auto it = _finished.find(_nextToPost); it != _finished.end();
         it = _finished.find(_nextToPost)) {
        std::shared_ptr<Completion> next = std::move(it->second);
        _finished.erase(it);
        ++_nextToPost;
        MainThreadQueue::getInstance().post([this, next] { complete(*next); });
        posted = true;
    }
    if (posted) _posted.notify_all();
}

void TextureCache::complete(Completion& done) {
    // A result posted before a shutdown carries the old epoch. Its callback is already gone, and
    // taking the front entry would steal that of a newer request.
    if (done.request.epoch != _epoch || _waiting.empty()) return;
    Waiting waiting = std::move(_waiting.front());
    // Removed before the callback runs, so the callback may itself ask for more loads.
    _waiting.pop_front();
    --_pendingAsync;
    // Asked for before the last sweep: its screen may be gone, so the new
    // texture stays only if the callback keeps it.
    const bool keptOnlyIfTaken = waiting.sweeps != _sweeps;
    bool created = false;

    Texture2D* texture = nullptr;
    const std::string& full = done.request.fullPath;
    if (!full.empty()) {
        auto it = _textures.find(full);
        if (it != _textures.end()) {
            // Cached when asked, or loaded synchronously in the meantime.
            texture = it->second.get();
        } else if (done.request.cached) {
            // Removed from the cache since it was asked for: load it again.
            texture = addImage(full);
        } else if (done.image || done.alpha) {
            if (done.alpha) {
                texture = Texture2D::createWithAlpha(std::move(*done.alpha), full);
            } else if ((texture = Texture2D::createWithImage(std::move(*done.image)))) {
                texture->setSourcePath(full);
                if (_releasePixelsOnLoad) texture->releasePixels();
            }
            if (texture) {
                created = true;
                if (!keptOnlyIfTaken) _textures[full] = texture;
            }
        } else {
            logError("TextureCache: cannot decode '%s': %s; no texture", full.c_str(),
                     done.error.c_str());
        }
    }
    if (!waiting.callback) return;
    // Textures from the cache, failures and loads with no sweep in between need no check of who
    // keeps them.
    if (!created || !keptOnlyIfTaken) {
        waiting.callback(texture);
        return;
    }
    const RefPtr<Texture2D> arrived(texture);  // alive through the callback, whatever it does
    // Counted after arrived took its reference, so a rise comes from the callback: from 2 to 3 the
    // texture is cached, still at 2 it is left to go.
    const unsigned before = texture->getReferenceCount();
    waiting.callback(texture);
    if (texture->getReferenceCount() > before) _textures[full] = texture;
}

// Waiting callbacks are dropped without being called, while cached textures stay. The new epoch
// makes complete ignore results still in the main-thread queue, and a later addImageAsync starts
// the loaders again.
void TextureCache::shutdown() {
    stopLoaders();
    _waiting.clear();
    _pendingAsync = 0;
    ++_epoch;
}

}  // namespace engine
