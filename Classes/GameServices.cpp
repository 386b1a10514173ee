#include "GameServices.h"

#include "AppDelegate.h"

// Launch steps run in the order added, after the design resolution is fixed
// and before the main menu is shown. Their order matters: the task manager
// must subscribe to the task data model's completion event before the model
// loads. The task system's steps join here, in this order:
//   1. "task manager"        construct OZTaskManager and init() it (kept for the process)
//   2. "task data model"     OZTaskDataModel::sharedInstance()->init()
//   3. "timed task manager"  OZTimingTaskManager::sharedInstance()->init()
void installGame(AppDelegate& app) {
    registerSceneTable();
    (void)app;
}
