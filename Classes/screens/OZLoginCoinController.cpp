#include "screens/OZLoginCoinController.h"

#include "screens/OZLoginCoinControllerDelegate.h"
#include "screens/OZLoginCoinsView.h"

OZLoginCoinController::OZLoginCoinController() : _view(OZLoginCoinsView::create()) {
    if (_view) _view->setDelegate(this);
}

OZLoginCoinController::~OZLoginCoinController() {
    if (_view) _view->setDelegate(nullptr);
}

void OZLoginCoinController::seeChooseCallBack() {
    if (_delegate) _delegate->seeChooseCallBack();
}
