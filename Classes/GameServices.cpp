#include "GameServices.h"

#include "AppDelegate.h"
#include "app/OZSaveNotice.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskManager.h"
#include "tasks/OZTimingTaskManager.h"

// Launch steps run in the order added, after the design resolution is fixed
// and before the main menu is shown. Their order matters: the task manager
// must subscribe to the task data model's completion event before the model
// loads. The task system's steps join here, in this order:
//   1. "task manager"        construct OZTaskManager and init() it (kept for the process)
//   2. "task data model"     OZTaskDataModel::sharedInstance()->init()
//   3. "timed task manager"  OZTimingTaskManager::sharedInstance()->init()
void installGame(AppDelegate& app) {
    registerSceneTable();
    // First, so a failing first save is told too.
    app.addLaunchStep("save notice", [] { OZSaveNotice::install(); });
    app.addLaunchStep("task manager", [] {
        // Never destroyed: it listens for the whole process.
        auto* manager = new OZTaskManager();
        manager->init();
    });
    app.addLaunchStep("task data model", [] { OZTaskDataModel::sharedInstance()->init(); });
    app.addLaunchStep("timed task manager", [] { OZTimingTaskManager::sharedInstance()->init(); });
}
