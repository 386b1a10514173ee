/*
 * Draws one digit by moving a window along the strip, with _rollY as its top edge and digit times
 * 33.4 as its resting place. setNumber picks the target and starts one of two timers, whose ticks
 * move the window there and then stop themselves. showDigit cancels both and jumps straight to the
 * digit.
 */
#include "play/OZMoneyNode.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace {
constexpr const char* kRollUpKey = "OZMoneyNode.rollUp";
constexpr const char* kRollDownKey = "OZMoneyNode.rollDown";
}  // namespace

OZMoneyNode* OZMoneyNode::create() {
    return engine::createObject<OZMoneyNode>();
}

bool OZMoneyNode::init() {
    if (!Sprite::init()) return false;
    if (engine::Texture2D* strip = engine::TextureCache::getInstance().addImage(kStripPicture)) {
        strip->setAliasTexParameters();
        setTexture(strip);
    }
    showDigit(0);
    return true;
}

bool OZMoneyNode::isRolling() const {
    return isScheduled(kRollUpKey) || isScheduled(kRollDownKey);
}

void OZMoneyNode::showWindow() {
    setTextureRect(engine::Rect(0, _rollY, kDigitWidth, kDigitHeight));
}

void OZMoneyNode::showDigit(int d) {
    if (d < 0 || d > 9) d = 0;
    unschedule(kRollUpKey);
    unschedule(kRollDownKey);
    _digit = d;
    _rollY = _targetY = static_cast<float>(d) * kDigitHeight;
    showWindow();
}

void OZMoneyNode::setNumber(int n) {
    if (n < 0 || n > 9) n = 0;
    if (engine::Director::getInstance().isPaused()) {
        // A credit made under a panel (a purchase in the store) shows at once:
        // with the game paused the wheels could not roll.
        showDigit(n);
        return;
    }
    if (_digit < 0 || _digit > 9) _digit = 0;
    // Starts from the last digit asked for, even if its roll is still under way: the window first
    // jumps to the end of that roll.
    _rollY = static_cast<float>(_digit) * kDigitHeight;
    _targetY = static_cast<float>(n) * kDigitHeight;
    _step = kRollStep;
    // A new roll replaces one still under way, in whichever direction.
    unschedule(kRollUpKey);
    unschedule(kRollDownKey);
    // Rolls do not wrap: 3 to 5 covers 66.8 units in 17 ticks, while 9 to 0 runs back over the
    // whole strip.
    if (n < _digit) {
        schedule([this](float dt) { onRollUP(dt); }, kRollUpKey, kRollInterval);
    } else if (n > _digit) {
        schedule([this](float dt) { onRollDown(dt); }, kRollDownKey, kRollInterval);
    } else {
        // The same digit again: a roll to it that was still running is cut short and shown
        // finished.
        showWindow();
    }
    _digit = n;
}

void OZMoneyNode::onRollUP(float) {
    _rollY -= _step;
    // A step can overshoot, so the last one is trimmed to rest exactly on the digit.
    if (_rollY <= _targetY) {
        _rollY = _targetY;
        unschedule(kRollUpKey);
    }
    showWindow();
}

void OZMoneyNode::onRollDown(float) {
    _rollY += _step;
    if (_rollY >= _targetY) {
        _rollY = _targetY;
        unschedule(kRollDownKey);
    }
    showWindow();
}
