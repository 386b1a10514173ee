#include "screens/OZSeeChooseController.h"

#include "screens/OZSeeChooseControllerDelegate.h"
#include "screens/OZSeeChooseView.h"

OZSeeChooseController::OZSeeChooseController() : _view(OZSeeChooseView::create()) {
    if (_view) _view->setDelegate(this);
}

OZSeeChooseController::~OZSeeChooseController() {
    if (_view) _view->setDelegate(nullptr);
}

void OZSeeChooseController::onBackCallback() {
    if (_delegate) _delegate->onBackCallback();
}

void OZSeeChooseController::onGoCallBack() {
    if (_delegate) _delegate->onGoCallBack();
}
