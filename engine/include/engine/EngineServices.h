#pragma once
// The one owner of the framework's process-wide services: the main-thread
// queue, file lookup, the settings store, the notification centre, the
// autorelease pool, the sound player, the texture, sprite-frame and
// animation caches and the director.
//
// start() makes them in that order. stop() ends the director's scenes and
// drains the pool, runs the teardowns of whatever was started on top of the
// services (the game's, newest first), then destroys the services in
// reverse order. Each service's getInstance() is a lookup into the
// running owner.
//
// A program owns the services for the span of a Scope at the top of main
// (the desktop program, every test program, the simulator, the Android
// glue's library). A program with no Scope (a fuzz target, a benchmark)
// gets them started on first use and stopped when the process exits.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnimationCache;
class AudioEngine;
class AutoreleasePool;
class Director;
class FileUtils;
class MainThreadQueue;
class NotificationCenter;
class SettingsStore;
class SpriteFrameCache;
class TextureCache;

class EngineServices {
  public:
    /// Starts the services unless they run already.
    static void start();
    /// Stops them in reverse order; nothing when they are not running.
    static void stop();
    static bool running();
    /// The running services, started on first use when nobody started them.
    static EngineServices& get();

    /// Runs `teardown` in the next stop(), after the scenes ended and before
    /// any service goes: teardowns run newest first.
    static void addTeardown(std::string name, std::function<void()> teardown);

    /// Owns the services for its lifetime: start() now, stop() at the end.
    class Scope {
      public:
        Scope() { start(); }
        ~Scope() { stop(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    MainThreadQueue& mainThreadQueue() { return *_mainThreadQueue; }
    FileUtils& fileUtils() { return *_fileUtils; }
    SettingsStore& settingsStore() { return *_settingsStore; }
    NotificationCenter& notificationCenter() { return *_notificationCenter; }
    AutoreleasePool& autoreleasePool() { return *_autoreleasePool; }
    AudioEngine& audioEngine() { return *_audioEngine; }
    TextureCache& textureCache() { return *_textureCache; }
    SpriteFrameCache& spriteFrameCache() { return *_spriteFrameCache; }
    AnimationCache& animationCache() { return *_animationCache; }
    Director& director() { return *_director; }

    ~EngineServices();
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

  private:
    EngineServices();
    void runTeardowns();
    void releaseScenes();

    // In start-up order; destroyed in reverse.
    std::unique_ptr<MainThreadQueue> _mainThreadQueue;
    std::unique_ptr<FileUtils> _fileUtils;
    std::unique_ptr<SettingsStore> _settingsStore;
    std::unique_ptr<NotificationCenter> _notificationCenter;
    std::unique_ptr<AutoreleasePool> _autoreleasePool;
    std::unique_ptr<AudioEngine> _audioEngine;
    std::unique_ptr<TextureCache> _textureCache;
    std::unique_ptr<SpriteFrameCache> _spriteFrameCache;
    std::unique_ptr<AnimationCache> _animationCache;
    std::unique_ptr<Director> _director;

    struct Teardown {
        std::string name;
        std::function<void()> run;
    };
    std::vector<Teardown> _teardowns;
};

}  // namespace engine
