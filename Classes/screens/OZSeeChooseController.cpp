/*
 * Creates the selection view, becomes its delegate and relays Back and Go to its own delegate,
 * dropping them when that delegate is gone.
 */
#include "screens/OZSeeChooseController.h"

#include "screens/OZSeeChooseControllerDelegate.h"
#include "screens/OZSeeChooseView.h"

OZSeeChooseController::OZSeeChooseController() : _view(OZSeeChooseView::create()) {
    if (_view) _view->setDelegate(this);
}

void OZSeeChooseController::onBackCallback() {
    if (auto* delegate = _delegate.get()) delegate->onBackCallback();
}

void OZSeeChooseController::onGoCallBack() {
    if (auto* delegate = _delegate.get()) delegate->onGoCallBack();
}
