/*
 * Keeps a layer's registrations with the touch and keypad dispatchers in step with two conditions:
 * the input is enabled and the node is running. Setters record the new value and then let a
 * refresh method compare what is wanted with the registered flag, adding or removing the delegate
 * when they differ. Entering the tree refreshes both registrations, and leaving it drops both
 * before the base class exits.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Layer::Layer() = default;

// A layer is unregistered on exit. One destroyed without leaving the tree
// properly needs nothing more: the dispatchers hold their delegates weakly.
Layer::~Layer() = default;

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    refreshTouchRegistration();
}

void Layer::setTouchMode(TouchMode mode) {
    if (_touchMode == mode) return;
    const bool wasRegistered = _touchRegistered;
    // Must go before the refresh: with _touchRegistered still true the refresh would find nothing
    // to do, and the old mode would stay in force.
    if (wasRegistered) unregisterWithTouchDispatcher();
    _touchMode = mode;
    refreshTouchRegistration();
}

void Layer::setTouchPriority(int priority) {
    if (_touchPriority == priority) return;
    _touchPriority = priority;
    if (_touchRegistered && _touchMode == TouchMode::OneByOne) {
        Director::getInstance().getTouchDispatcher()->setTargetedPriority(this, priority);
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (_swallowsTouches == swallows) return;
    _swallowsTouches = swallows;
    if (_touchRegistered && _touchMode == TouchMode::OneByOne) {
        // The flag is handed over when the delegate is added, so a change takes a removal and a
        // new add.
        unregisterWithTouchDispatcher();
        refreshTouchRegistration();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (_keypadEnabled == enabled) return;
    _keypadEnabled = enabled;
    refreshKeypadRegistration();
}

void Layer::onEnter() {
    // The refreshes register only if isRunning() holds, so the base call comes first.
    Node::onEnter();
    refreshTouchRegistration();
    refreshKeypadRegistration();
}

void Layer::onExit() {
    if (_touchRegistered) unregisterWithTouchDispatcher();
    if (_keypadRegistered) {
        Director::getInstance().getKeypadDispatcher()->removeDelegate(this);
        _keypadRegistered = false;
    }
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance().getTouchDispatcher();
    if (_touchMode == TouchMode::OneByOne) {
        dispatcher->addTargetedDelegate(this, _touchPriority, _swallowsTouches);
    } else {
        dispatcher->addStandardDelegate(this);
    }
}

void Layer::unregisterWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance().getTouchDispatcher();
    // Clears both kinds of delegate, so it works whatever _touchMode says.
    dispatcher->removeTargetedDelegate(this);
    dispatcher->removeStandardDelegate(this);
    _touchRegistered = false;
}

void Layer::refreshTouchRegistration() {
    const bool wanted = _touchEnabled && isRunning();
    if (wanted && !_touchRegistered) {
        registerWithTouchDispatcher();
        // Set here because registerWithTouchDispatcher() leaves the flag alone, while its
        // counterpart clears it itself.
        _touchRegistered = true;
    } else if (!wanted && _touchRegistered) {
        unregisterWithTouchDispatcher();
    }
}

void Layer::refreshKeypadRegistration() {
    const bool wanted = _keypadEnabled && isRunning();
    KeypadDispatcher* dispatcher = Director::getInstance().getKeypadDispatcher();
    if (wanted && !_keypadRegistered) {
        dispatcher->addDelegate(this);
        _keypadRegistered = true;
    } else if (!wanted && _keypadRegistered) {
        dispatcher->removeDelegate(this);
        _keypadRegistered = false;
    }
}

}  // namespace engine
