/*
 * Plays a list of frames on a sprite over a set time. An Animation holds the frames, the delay and
 * the loop count, and AnimationCache keeps such objects under names. Animate is the action that
 * runs one: startWithTarget picks out the sprite, update turns progress into a frame index, and
 * stop puts the earlier frame back if the animation asks for it. Copies of an Animate share one
 * Animation, while the sprite and the frame last shown belong to the running action.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/ServiceSlots.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

// Animation ------------------------------------------------------------------

Animation* Animation::create() {
    return createObject<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    _frames.pushBack(frame);
}

// When no texture comes back, nothing is appended, so the animation ends up one frame shorter.
void Animation::addSpriteFrameWithFile(const std::string& file) {
    if (Texture2D* texture = TextureCache::getInstance().addImage(file)) {
        addSpriteFrame(SpriteFrame::createWithTexture(texture));
    }
}

void Animation::addSpriteFrameWithName(const std::string& name) {
    addSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

Animation* Animation::clone() const {
    Animation* animation = create();
    animation->_frames = _frames;
    animation->_delayPerUnit = _delayPerUnit;
    animation->_loops = _loops;
    animation->_restoreOriginalFrame = _restoreOriginalFrame;
    return animation;
}

// AnimationCache -------------------------------------------------------------

AnimationCache& AnimationCache::getInstance() {
    return services::lookup(&ServiceSlots::animationCache);
}

// A null animation is ignored and leaves an entry of that name as it was; any other replaces it.
void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) _animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    _animations.erase(name);
}

// Animate --------------------------------------------------------------------

namespace {

// std::floor, without the library call for the values a running animation
// gives: a double in [0, 2^52) truncates to its floor exactly.
double floorOf(double v) {
    if (v >= 0.0 && v < 4503599627370496.0) return double(static_cast<long long>(v));
    return std::floor(v);
}

}  // namespace

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* action = new Animate();
    action->initWithAnimation(animation);
    action->autorelease();
    return action;
}

// The duration is fixed here: a pass of 0.5 s with 3 loops gives 1.5 s. Later changes to the
// animation's loops do not stretch it, though update reads frames and loops afresh.
bool Animate::initWithAnimation(Animation* animation) {
    _animation = animation;
    return ActionInterval::initWithDuration(animation->getDuration() *
                                            float(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    // No frame has index -1, so the first update sets a frame even if it is frame 0.
    _shownIndex = -1;
    _originalFrame = nullptr;
    if (_sprite && _animation->getRestoreOriginalFrame()) {
        _originalFrame = _sprite->getSpriteFrame();
    }
}

void Animate::update(float t) {
    const auto& frames = _animation->getFrames();
    if (!_sprite || frames.empty()) return;
    const long count = static_cast<long>(frames.size());
    const long loops = static_cast<long>(_animation->getLoops());
    // At t = 1, or with no loops, the last frame is shown.
    long index = count - 1;
    if (t < 1.0f && loops > 0) {
        // A small allowance so that steps adding up to a frame boundary in
        // floating point land on the new frame, not one step later.
        const double slots = double(count * loops);
        // With 4 frames and 2 loops there are 8 slots: t = 0.5 gives slot 4, frame 0 of the second
        // pass. At t = 0.99999 the allowance reaches 8, and the cap to 7 keeps frame 3 instead of
        // wrapping to 0.
        const double slot = std::min(floorOf(double(t) * slots + 1e-4), slots - 1.0);
        index = static_cast<long>(slot) % count;
    }
    if (index != _shownIndex) {
        _shownIndex = index;
        _sprite->setSpriteFrame(frames.at(static_cast<size_t>(index)));
    }
}

// The frame goes back before the sprite is cleared; a second stop finds no sprite and sets
// nothing.
void Animate::stop() {
    if (_sprite && _originalFrame && _animation->getRestoreOriginalFrame()) {
        _sprite->setSpriteFrame(_originalFrame.get());
    }
    _originalFrame = nullptr;
    _sprite = nullptr;
    ActionInterval::stop();
}

Animate* Animate::copy() const {
    return create(_animation.get());
}

// Builds a new Animation, since the present one may be shared with copies. The restore flag is set
// separately because createWithSpriteFrames does not take it.
Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames = _animation->getFrames().snapshot();
    std::vector<SpriteFrame*> reversed(frames.rbegin(), frames.rend());
    Animation* animation = Animation::createWithSpriteFrames(
        reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(animation);
}

}  // namespace engine
