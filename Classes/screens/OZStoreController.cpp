/*
 * Builds the store panel with itself as delegate and asks the host for prices; when the panel
 * closes, it detaches the view and lets the game run on.
 */
#include "screens/OZStoreController.h"

#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "screens/OZStoreView.h"

OZStoreController::OZStoreController() : _view(OZStoreView::create()) {
    if (_view) {
        _view->setDelegate(this);
    } else {
        engine::logError("store: the panel could not be built");
    }
    AdsAndroid::queryPrice();
}

void OZStoreController::onResume() {
    if (_view) _view->removeFromParent();
    engine::Director::getInstance().resume();
    DataEnvironment::sharedData()->setShowDialog(false);
}
