#pragma once
// Textures by file: each picture is decoded once and shared, keyed by its
// full path. Main thread only, apart from the loader threads it runs itself.
//
// Asynchronous loads: loader threads decode files side by side (two, or
// four when only alpha masks are kept, which hold far less memory); the
// texture is made on the main thread (through MainThreadQueue, so during
// the director's frame) and the callbacks run there in the order the loads
// were asked for (a load that finishes early waits for those before it). A
// file that is missing or cannot be decoded logs one line and calls back
// with null. A file already cached still calls back through the queue,
// never from inside addImageAsync.
//
// Nothing is kept for its own sake: removeUnusedTextures() drops what no
// one but the cache holds (the director does it when a screen is left). A
// load in flight holds the texture it found cached when asked, so a sweep
// in between does not make it load again; a load asked for before a sweep
// (its screen may be gone) is cached only if its callback keeps the
// texture.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace engine {

class TextureCache {
  public:
    using LoadCallback = std::function<void(Texture2D*)>;

    static TextureCache& getInstance();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The cached texture of a resource name or path, loading it now if
    /// needed. Null and one log line when missing or undecodable.
    Texture2D* addImage(const std::string& fileOrPath);
    /// Caches a texture made elsewhere under a key of the caller's choice.
    void addTexture(Texture2D* texture, const std::string& key);
    void addImageAsync(const std::string& fileOrPath, LoadCallback callback);
    /// Null when the name was never loaded (no load is started).
    Texture2D* getTextureForKey(const std::string& fileOrPath) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileOrPath);
    /// Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    /// How many of the texture's references are the cache's own (one per
    /// key it is cached under).
    unsigned cacheReferences(const Texture2D* texture) const;
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }
    /// When no renderer will take the pixels (headless), pictures read from
    /// files keep only their alpha masks once loaded (see
    /// Texture2D::releasePixels), and those loaded synchronously are not
    /// decoded until their pixels are asked for. Asynchronous loads decode
    /// only the alpha on the loader threads (the colours are never made):
    /// their masks are ready for pixel tests, and a broken file is still
    /// refused at load time.
    void setReleasesPixelsOnLoad(bool release) { _releasePixelsOnLoad = release; }

    /// Loads asked for and not yet called back.
    size_t pendingAsyncLoads() const { return _pendingAsync; }
    /// Blocks until every load asked for so far has been handed to the
    /// main-thread queue (so the next drain calls them all back), or until
    /// `timeoutSeconds` pass; false on the timeout.
    bool waitUntilLoadsPosted(double timeoutSeconds);
    /// Stops the loader threads (waiting for the files they are decoding);
    /// loads not yet called back are dropped. Later async loads start them
    /// again.
    void shutdown();

  private:
    friend class EngineServices;
    struct Request {
        std::string fullPath;    // empty when the file was not found
        std::string name;        // as the caller gave it, for log lines
        bool cached = false;     // already in the cache when asked
        bool alphaOnly = false;  // decode the mask alone (pixels released on load)
        unsigned epoch = 0;
        unsigned long long sequence = 0;  // request order
    };
    struct Completion;
    // A load waiting for its completion (main thread only).
    struct Waiting {
        LoadCallback callback;
        RefPtr<Texture2D> held;  // what was cached when it was asked for
        unsigned sweeps = 0;     // removeUnusedTextures() runs before it was asked for
    };

    TextureCache() = default;
    std::string keyFor(const std::string& fileOrPath) const;
    void startLoaders();
    void stopLoaders();
    void loaderMain();
    void postInOrder(std::shared_ptr<Completion> done);
    void complete(Completion& done);

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;

    // Loads waiting, in request order (main thread only).
    std::deque<Waiting> _waiting;
    size_t _pendingAsync = 0;
    unsigned _sweeps = 0;
    bool _releasePixelsOnLoad = false;
    unsigned _epoch = 0;  // bumped by shutdown, so late completions are dropped

    std::vector<std::thread> _loaders;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _posted;
    std::deque<Request> _requests;  // guarded by _mutex
    bool _stopping = false;         // guarded by _mutex
    // Decoded loads waiting for an earlier one, by sequence (guarded).
    std::unordered_map<unsigned long long, std::shared_ptr<Completion>> _finished;
    unsigned long long _nextSequence = 0;  // next request's (guarded)
    unsigned long long _nextToPost = 0;    // guarded by _mutex
};

}  // namespace engine
