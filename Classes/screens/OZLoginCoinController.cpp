/*
 * Creates the reward view, makes itself the view's delegate and relays the view's OK to its own
 * delegate.
 */
#include "screens/OZLoginCoinController.h"

#include "screens/OZLoginCoinControllerDelegate.h"
#include "screens/OZLoginCoinsView.h"

OZLoginCoinController::OZLoginCoinController() : _view(OZLoginCoinsView::create()) {
    if (_view) _view->setDelegate(this);
}

void OZLoginCoinController::seeChooseCallBack() {
    if (auto* delegate = _delegate.get()) delegate->seeChooseCallBack();
}
