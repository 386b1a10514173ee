/*
 * Builds the mission view, makes itself its delegate, and takes the view down when onResume is
 * called.
 */
#include "screens/OZMissionController.h"

#include "app/DataEnvironment.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "screens/OZMissionView.h"

OZMissionController::OZMissionController() : _view(OZMissionView::create()) {
    if (_view) {
        _view->setDelegate(this);
    } else {
        engine::logError("mission list: the screen could not be built");
    }
}

void OZMissionController::onResume() {
    if (_view) {
        // The parent is fetched before the removal below, after which the view no longer has one.
        if (engine::Node* parent = _view->getParent()) parent->setPosition(0, 0);
        _view->removeFromParent(false);
    }
    engine::Director::getInstance().resume();
    DataEnvironment::sharedData()->setShowDialog(false);
}
