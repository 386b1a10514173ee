#pragma once
// Where each process-wide service of the framework is found while it runs:
// one plain pointer per service. The owner (EngineServices, which builds on
// every area) fills the slots in start-up order and empties them in
// reverse; each service's getInstance() only reads its slot, so no area
// calls up into the owner.
//
// A lookup that finds its slot empty starts the services through the start
// hook the owner installed: a program that never started them (a fuzz
// target, a benchmark) gets them on first use.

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

struct ServiceSlots {
    MainThreadQueue* mainThreadQueue = nullptr;
    FileUtils* fileUtils = nullptr;
    SettingsStore* settingsStore = nullptr;
    NotificationCenter* notificationCenter = nullptr;
    AutoreleasePool* autoreleasePool = nullptr;
    AudioEngine* audioEngine = nullptr;
    TextureCache* textureCache = nullptr;
    SpriteFrameCache* spriteFrameCache = nullptr;
    AnimationCache* animationCache = nullptr;
    Director* director = nullptr;
};

namespace services {

/// The slots; trivially destroyed, so nothing of them runs at exit.
ServiceSlots& slots();

/// Called by a lookup that finds its slot empty; starts the services.
using StartHook = void (*)();
void setStartHook(StartHook hook);

/// Starts the services through the hook; stops the process with one log
/// line when no owner installed one.
void startThroughHook();

/// The service in `slot`, starting the services first when it is empty.
template <class T>
T& lookup(T* ServiceSlots::*slot) {
    if (!(slots().*slot)) startThroughHook();
    return *(slots().*slot);
}

}  // namespace services
}  // namespace engine
