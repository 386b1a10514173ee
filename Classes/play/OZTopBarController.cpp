/*
 * Builds the top bar view, becomes its delegate and passes task, pause and shop taps on to its own
 * delegate, if that one still exists.
 */
#include "play/OZTopBarController.h"

OZTopBarController::OZTopBarController() : _view(OZTopBarView::create()) {
    if (_view) _view->setDelegate(this);
}

void OZTopBarController::hideMenu() {
    if (_view) _view->hideMenu();
}

void OZTopBarController::onTask() {
    if (auto* delegate = _delegate.get()) delegate->onTask();
}

void OZTopBarController::onPause() {
    if (auto* delegate = _delegate.get()) delegate->onPause();
}

void OZTopBarController::onShopping() {
    if (auto* delegate = _delegate.get()) delegate->onShopping();
}
