/*
 * Actions that set a sprite's horizontal or vertical flip to a stored flag on update; a target
 * that is not a Sprite is left alone.
 */
#include "engine/SpriteActions.h"

#include "engine/Sprite.h"

namespace engine {

FlipX* FlipX::create(bool flip) {
    auto* action = new FlipX();
    action->_flip = flip;
    action->autorelease();
    return action;
}

void FlipX::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlipX(_flip);
}

FlipX* FlipX::copy() const {
    return create(_flip);
}

// Gives the opposite flag, not the flip the sprite had before.
FlipX* FlipX::reverse() const {
    return create(!_flip);
}

FlipY* FlipY::create(bool flip) {
    auto* action = new FlipY();
    action->_flip = flip;
    action->autorelease();
    return action;
}

void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlipY(_flip);
}

FlipY* FlipY::copy() const {
    return create(_flip);
}

FlipY* FlipY::reverse() const {
    return create(!_flip);
}

}  // namespace engine
