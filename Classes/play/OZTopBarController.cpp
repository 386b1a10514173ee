#include "play/OZTopBarController.h"

OZTopBarController::OZTopBarController() : _view(OZTopBarView::create()) {
    if (_view) _view->setDelegate(this);
}

OZTopBarController::~OZTopBarController() {
    if (_view) _view->setDelegate(nullptr);
}

void OZTopBarController::hideMenu() {
    if (_view) _view->hideMenu();
}

void OZTopBarController::onTask() {
    if (_delegate) _delegate->onTask();
}

void OZTopBarController::onPause() {
    if (_delegate) _delegate->onPause();
}

void OZTopBarController::onShopping() {
    if (_delegate) _delegate->onShopping();
}
