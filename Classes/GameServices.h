#pragma once
// The composition root: the one place that knows every screen and every
// long-lived component. The desktop program and the Android glue call
// installGame() on their AppDelegate before handing it to the shell.
//
// GameServices owns the game's process-wide components. It starts on first
// use, after the framework's services (engine/EngineServices.h), and is torn
// down before them, in reverse order of the slots below. Each component's
// shared accessor (sharedBus(), sharedData(), sharedInstance(), ...) fills
// its slot on first use; a test that wants a fresh component empties that
// one slot (the component's resetForTesting()), or stops the whole owner.

#include <memory>

#include "engine/Ref.h"

class AppDelegate;
class DataEnvironment;
class OZAudioManager;
class OZEventBus;
class OZTaskDataModel;
class OZTaskManager;
class OZTimingTaskManager;
class OZTopPopup;
namespace engine {
class RenderTexture;
}

/// Registers the scene table (registerSceneTable) and the launch steps.
void installGame(AppDelegate& app);

/// Hands every screen's factory to OZSceneManager (SceneTable.cpp).
void registerSceneTable();

class GameServices {
  public:
    /// The running owner, started on first use (the framework's services
    /// first, when they are not running yet).
    static GameServices& get();
    static bool running();
    /// Empties the slots in reverse order and ends the owner; nothing when it
    /// is not running. Run by the framework's services as they stop.
    static void stop();
    /// Deletes the slot's object while the slot still points at it (what its
    /// destructor releases may look it up once more), then empties it.
    template <class T>
    static void destroyInPlace(std::unique_ptr<T>& slot) {
        delete slot.get();
        (void)slot.release();
    }

    // Slots, in start-up order.
    engine::RefPtr<OZEventBus> eventBus;
    std::unique_ptr<DataEnvironment> dataEnvironment;
    std::unique_ptr<OZAudioManager> audioManager;
    engine::RefPtr<OZTaskManager> taskManager;
    engine::RefPtr<OZTaskDataModel> taskDataModel;
    engine::RefPtr<OZTimingTaskManager> timingTaskManager;
    // The panel of notices shown above the running scene.
    engine::RefPtr<OZTopPopup> topPopup;
    // The off-screen picture the pixel tests of OZUtils draw into.
    engine::RefPtr<engine::RenderTexture> scratchTexture;

    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

  private:
    GameServices();
};
