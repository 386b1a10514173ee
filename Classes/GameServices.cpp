#include "GameServices.h"

#include "AppDelegate.h"
#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZEventBus.h"
#include "app/OZSaveNotice.h"
#include "app/OZTopPopup.h"
#include "engine/EngineServices.h"
#include "engine/RenderTexture.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskManager.h"
#include "tasks/OZTimingTaskManager.h"

// Launch steps run in the order added, after the design resolution is fixed
// and before the main menu is shown. Their order matters: the task manager
// must subscribe to the task data model's completion event before the model
// loads. The task system's steps join here, in this order:
//   1. "task manager"        construct OZTaskManager and init() it (held by GameServices)
//   2. "task data model"     OZTaskDataModel::sharedInstance()->init()
//   3. "timed task manager"  OZTimingTaskManager::sharedInstance()->init()
void installGame(AppDelegate& app) {
    registerSceneTable();
    // First, so a failing first save is told too.
    app.addLaunchStep("save notice", [] { OZSaveNotice::install(); });
    app.addLaunchStep("task manager", [] {
        // It listens for the whole run.
        GameServices& services = GameServices::get();
        services.taskManager = engine::makeRef<OZTaskManager>();
        services.taskManager->init();
    });
    app.addLaunchStep("task data model", [] { OZTaskDataModel::sharedInstance()->init(); });
    app.addLaunchStep("timed task manager", [] { OZTimingTaskManager::sharedInstance()->init(); });
}

namespace {
// A plain pointer, so nothing runs for it at exit: the framework's services
// stop this owner first.
GameServices* g_running = nullptr;
}  // namespace

GameServices::GameServices() = default;

GameServices::~GameServices() = default;

GameServices& GameServices::get() {
    if (!g_running) {
        engine::EngineServices::get();
        g_running = new GameServices();
        engine::EngineServices::addTeardown("game services", [] { GameServices::stop(); });
    }
    return *g_running;
}

bool GameServices::running() {
    return g_running != nullptr;
}

void GameServices::stop() {
    if (!g_running) return;
    GameServices& s = *g_running;
    // A component's teardown may fill a slot already emptied (a listener
    // asking for the store once more): go round until all are empty.
    while (s.scratchTexture || s.topPopup || s.timingTaskManager || s.taskDataModel ||
           s.taskManager || s.audioManager || s.dataEnvironment || s.eventBus) {
        s.scratchTexture = nullptr;
        s.topPopup = nullptr;
        s.timingTaskManager = nullptr;
        s.taskDataModel = nullptr;
        s.taskManager = nullptr;
        destroyInPlace(s.audioManager);
        destroyInPlace(s.dataEnvironment);
        s.eventBus = nullptr;
    }
    GameServices* done = g_running;
    g_running = nullptr;
    delete done;
}
