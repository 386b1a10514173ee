/*
 * Actions that take their whole effect in one update: calling a function, showing, hiding, placing
 * or removing the target. The fraction passed to update is ignored, and nothing records that the
 * effect has happened, so a second update repeats it. The node actions do nothing without a
 * target.
 */
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace engine {

namespace {

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->_function = std::move(function);
    return autoreleased(action);
}

void CallFunc::update(float) {
    // The function may drop the last reference to this action (by stopping
    // the node's actions, say); it must outlive the call.
    RefPtr<CallFunc> self(this);
    // An empty std::function would throw when called, so it is skipped.
    if (_function) _function();
}

CallFunc* CallFunc::copy() const {
    return create(_function);
}

// A call has no opposite, so a reversed sequence makes the same call at its mirrored place.
CallFunc* CallFunc::reverse() const {
    return copy();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->_function = std::move(function);
    return autoreleased(action);
}

// Holds a reference to itself for the same reason as CallFunc. The function gets the current
// target, which is not checked for null here.
void CallFuncN::update(float) {
    RefPtr<CallFuncN> self(this);
    if (_function) _function(_target);
}

CallFuncN* CallFuncN::copy() const {
    return create(_function);
}

CallFuncN* CallFuncN::reverse() const {
    return copy();
}

Show* Show::create() {
    return autoreleased(new Show());
}

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Show* Show::copy() const {
    return create();
}

// Gives a plain Hide, whatever the target's visibility was before Show ran.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

Hide* Hide::copy() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->_position = position;
    return autoreleased(action);
}

void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

Place* Place::copy() const {
    return create(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->_cleanup = cleanup;
    return autoreleased(action);
}

// Removal can end the run this action belongs to, so nothing here touches the action after the
// call.
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParent(_cleanup);
}

RemoveSelf* RemoveSelf::copy() const {
    return create(_cleanup);
}

}  // namespace engine
