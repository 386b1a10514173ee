/*
 * Runs a laser shot as a chain of callbacks on the beam sprite's own actions: releaseLaser() plays
 * the charge, its end calls releasingLaser(), which plays the firing frames, and their end calls
 * removeLaser(). The chain advances only while the beam's actions run, so the caller has to put
 * the returned sprite into the running scene. The member _laser is set just for the firing stage,
 * and isCatchByLaser() relies on that to tell whether anything can be caught. Aiming, recoil and
 * cannon swaps are passed on to the view, whose position and rotation also place the beam.
 */
#include "play/OZGunController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/DataEnvironment.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

// The format must hold exactly one %d; "laser1_0%d.png" with 3 gives "laser1_03.png". A result
// longer than 31 characters would be cut off.
std::string frameName(const char* format, int index) {
    char name[32];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

// Names without a loaded frame are skipped and the order is kept, so the result can be shorter
// than the list. That is why framesThen() gets the expected count separately.
std::vector<engine::SpriteFrame*> lookUp(const std::vector<std::string>& names) {
    std::vector<engine::SpriteFrame*> frames;
    for (const std::string& name : names) {
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
            frames.push_back(frame);
        }
    }
    return frames;
}

// Plays the frames once (just waits when none exist) and then calls `done`.
engine::Action* framesThen(const std::vector<engine::SpriteFrame*>& frames, float delay,
                           size_t expected, std::function<void()> done) {
    // The wait keeps the timing of a shot when no pictures are loaded: 14 charge frames of 0.03 s
    // still take 0.42 s, and `done` still runs, so the chain can't stall.
    engine::FiniteTimeAction* play =
        frames.empty()
            ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(delay * expected))
            : engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, delay));
    return engine::Sequence::create(play, engine::CallFunc::create(std::move(done)));
}

}  // namespace

OZGunController::OZGunController() : _view(OZGunView::create()) {}

OZGunController::~OZGunController() {
    // The beam's animation calls back into this controller.
    if (_laser) _laser->stopAllActions();
}

std::vector<std::string> OZGunController::chargeFrameNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 9; ++i) names.push_back(frameName("laser1_0%d.png", i));
    // The tenth frame has no leading zero, so it can't come from the loop's format.
    names.push_back("laser1_10.png");
    for (int i = 1; i <= 4; ++i) names.push_back(frameName("laser2_0%d.png", i));
    return names;
}

std::vector<std::string> OZGunController::fireFrameNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 9; ++i) names.push_back(frameName("laser3_0%d.png", i));
    names.push_back("laser3_10.png");
    for (int i = 1; i <= 3; ++i) names.push_back(frameName("laser4_0%d.png", i));
    names.push_back("laser5_01.png");
    for (int i = 1; i <= 3; ++i) names.push_back(frameName("laser6_0%d.png", i));
    names.push_back("laser7_01.png");
    for (int i = 1; i <= 3; ++i) names.push_back(frameName("laser8_0%d.png", i));
    return names;
}

void OZGunController::setGunRotationWithPoint(const engine::Vec2& point) {
    _view->setGunRotationWithPoint(point);
}

float OZGunController::getGunRotation() const {
    return _view->getGunRotation();
}

void OZGunController::shoot() {
    _view->shoot();
}

void OZGunController::setLaserGun(bool on) {
    _view->setLaserGun(on);
}

// The returned beam has no parent yet, and getLaser() stays null until the charge has played.
engine::Sprite* OZGunController::releaseLaser() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float scale = DataEnvironment::sharedData()->getScaleX();
    const float s = scale > 0.0f ? scale : 1.0f;
    engine::Sprite* beam = engine::Sprite::create();
    beam->setScaleY(win.height / kBeamHeightDivisor);
    beam->setScaleX(s);
    const float rotation = getGunRotation();
    const float theta = engine::degreesToRadians(rotation);
    // Drawn about the same pivot that the beam test uses.
    const engine::Vec2 pivot = _view->getPosition();
    // Rotation is clockwise from straight up, so sine gives x and cosine gives y: at 30 degrees
    // the centre lies 125 to the right of the pivot and about 216.5 above it.
    beam->setPosition(pivot.x + kBeamDistance * std::sin(theta),
                      pivot.y + kBeamDistance * std::cos(theta));
    beam->setRotation(rotation);
    const std::vector<std::string> names = chargeFrameNames();
    beam->runAction(framesThen(lookUp(names), kChargeFrameDelay, names.size(),
                               [this, beam] { releasingLaser(beam); }));
    return beam;
}

void OZGunController::releasingLaser(engine::Sprite* beam) {
    // From here on isCatchByLaser() can answer true; during the charge it can't.
    _laser = beam;
    const std::vector<std::string> names = fireFrameNames();
    const std::vector<engine::SpriteFrame*> frames = lookUp(names);
    for (engine::SpriteFrame* frame : frames) {
        // The maximum also runs over earlier beams, so the width never shrinks, and it keeps its
        // old value when no frame is found.
        _laserWidth = std::max(_laserWidth, frame->getOriginalSize().width);
    }
    beam->runAction(
        framesThen(frames, kFireFrameDelay, names.size(), [this, beam] { removeLaser(beam); }));
}

void OZGunController::removeLaser(engine::Sprite* beam) {
    // Leaving the parent and clearing _laser may drop the last references to the sprite while its
    // own action is still calling this method.
    engine::RefPtr<engine::Sprite> hold = beam;
    beam->removeFromParent(true);
    setLaserGun(false);
    _laser = nullptr;
    DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    // Called last, so the handler finds no beam and play input unblocked. The normal cannon is
    // still sliding in at this point.
    if (_laserEnd) _laserEnd();
}

bool OZGunController::isCatchByLaser(const engine::Vec2& point, float width) const {
    if (!_laser) return false;
    const float r = _laser->getRotation();
    // Turns the rotation into the slope of the beam's centre line: 30 degrees gives tan 60 = 1.73
    // and -30 gives -1.73. At 30 degrees, a fish 173 above the pivot is compared with a line about
    // 100 to the pivot's right.
    const float k = std::tan(((r > 0 ? 90.0f : -90.0f) - r) * engine::kPi / 180.0f);
    const engine::Vec2 pivot = _view->getPosition();
    // x of the beam's centre line at the fish's height.
    const float xLine = (point.y - (pivot.y - k * pivot.x)) / k;
    const float half = kFishHitShare * width / 2;
    // Two horizontal spans are tested for overlap, and touching edges count as a hit. With the
    // line at 500 and a beam width of 60 the beam covers 470 to 530; a fish 100 wide at 560 covers
    // 520 to 600 and is caught.
    return !(xLine - _laserWidth / 2 > point.x + half || point.x - half > xLine + _laserWidth / 2);
}
