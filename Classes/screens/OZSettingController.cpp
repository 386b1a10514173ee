/*
 * Turns the settings panel's answers into scene changes. Resume, main menu and help also restart
 * the director and clear the dialog flag, while about leaves both as they are.
 */
#include "screens/OZSettingController.h"

#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "screens/OZSettingView.h"

namespace {

void resumeGame() {
    engine::Director::getInstance().resume();
    DataEnvironment::sharedData()->setShowDialog(false);
}

}  // namespace

OZSettingController::OZSettingController() : _view(OZSettingView::create()) {
    if (_view) {
        _view->setDelegate(this);
    } else {
        engine::logError("settings: the panel could not be built");
    }
}

void OZSettingController::onResume() {
    if (_view) _view->removeFromParent();
    resumeGame();
}

// The panel is not detached here, unlike in the resume and help answers; the scene change is
// requested before the director resumes.
void OZSettingController::onMainMenu() {
    OZSceneManager::goPlay(kSceneTagMainMenu);
    resumeGame();
}

void OZSettingController::onArchive() {
    if (_view) _view->removeFromParent();
    OZSceneManager::pushPlay(kSceneTagHelp);
    resumeGame();
}

void OZSettingController::onAbout() {
    OZSceneManager::pushPlay(kSceneTagAbout);
}
