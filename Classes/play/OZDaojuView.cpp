/*
 * Draws the item bar and turns a finger's drag into the use of one item. A touch on an owned item
 * starts the drag, which shows a ring, blocks the play scene's touches and remembers the finger's
 * id; moves, end and cancel then act only for that id. A release off the bar goes through
 * spendMagic, which calls the delegate, lowers the stored count and redraws it. useMagicAt enters
 * the same path without a drag. Counts live in DataEnvironment, so setMagicNum has to be called
 * after each change for the digits to follow.
 */
#include "play/OZDaojuView.h"

#include <cstdio>

#include "app/DataEnvironment.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"

namespace {

float uiScale() {
    const float s = DataEnvironment::sharedData()->getScaleX();
    return s > 0.0f ? s : 1.0f;
}

engine::SpriteFrame* frameNamed(const std::string& name) {
    return engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
}

}  // namespace

OZDaojuView* OZDaojuView::create() {
    return engine::createObject<OZDaojuView>();
}

std::string OZDaojuView::buttonFrameName(MagicType type) {
    switch (type) {
        case kMagicLightning:
            return "btn_magic_elect.png";
        case kMagicNet:
            return "btn_magic_net.png";
        case kMagicIce:
            return "btn_magic_ice.png";
        default:
            return "";
    }
}

std::string OZDaojuView::buttonTapFrameName(MagicType type) {
    switch (type) {
        case kMagicLightning:
            return "btn_magic_elect_tap.png";
        case kMagicNet:
            return "btn_magic_net_tap.png";
        case kMagicIce:
            return "btn_magic_ice_tap.png";
        default:
            return "";
    }
}

std::string OZDaojuView::digitFrameName(int digit) {
    char name[16];
    std::snprintf(name, sizeof name, "000%d.png", digit);
    return name;
}

// Maps kinds 1 to 3 onto array slots 0 to 2 and gives -1 for the rest. Callers must test for that
// before indexing; getButton and getCountLayer turn it into null.
int OZDaojuView::indexOf(MagicType type) const {
    return type >= kMagicLightning && type <= kMagicIce ? type - 1 : -1;
}

engine::Sprite* OZDaojuView::getButton(MagicType type) const {
    const int i = indexOf(type);
    return i < 0 ? nullptr : _buttons[i];
}

engine::Node* OZDaojuView::getCountLayer(MagicType type) const {
    const int i = indexOf(type);
    return i < 0 ? nullptr : _countLayers[i];
}

bool OZDaojuView::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::AllAtOnce);
    const float s = uiScale();
    // The loops over the kinds rely on their values being consecutive, from lightning to ice.
    for (MagicType type = kMagicLightning; type <= kMagicIce; ++type) {
        const int i = type - 1;
        engine::Sprite* button = engine::Sprite::createWithSpriteFrameName(buttonFrameName(type));
        // An empty sprite keeps the slot filled, as later code uses the buttons without a null
        // check.
        if (!button) button = engine::Sprite::create();
        button->setPosition(kButtonSpacing * s * static_cast<float>(i), 0);
        button->setScale(s);
        addChild(button);
        _buttons[i] = button;

        const engine::Size size = button->getContentSize();
        engine::Node* counts = engine::Node::create();
        // The count hangs on the view, not on the button, so the corner is worked out by hand from
        // the button's centre. A 100 by 80 button in the second slot at scale 1 gives x = 85 + 50
        // - 7 = 128 and y = 40 - 7 = 33.
        _countCorners[i] = {button->getPositionX() + s * size.width / 2 - kCountInset * s,
                            button->getPositionY() + s * size.height / 2 - kCountInset * s};
        counts->setPosition(_countCorners[i]);
        addChild(counts, 1);
        _countLayers[i] = counts;
    }
    for (MagicType type = kMagicLightning; type <= kMagicIce; ++type) setMagicNum(type);
    return true;
}

// Rebuilds the digits from nothing each time, so it can be called as often as needed. An unknown
// kind has no count layer and is ignored, and a negative count is drawn as 0.
void OZDaojuView::setMagicNum(MagicType type) {
    engine::Node* counts = getCountLayer(type);
    if (!counts) return;
    counts->removeAllChildren(true);
    const int n = DataEnvironment::sharedData()->getCurMagicCount(type);
    const std::string text = std::to_string(n > 0 ? n : 0);
    const float s = uiScale();
    float x = 0;
    for (char c : text) {
        engine::Sprite* digit = engine::Sprite::createWithSpriteFrameName(digitFrameName(c - '0'));
        if (digit) {
            digit->setScale(kCountDigitScale * s);
            digit->setPosition(x, 0);
            counts->addChild(digit);
        }
        // The cast drops the fraction at every step, so digits stand at 0, 14, 28 and so on. The
        // step is taken even when a picture is missing, which keeps the other digits in place.
        x = static_cast<float>(static_cast<int>(x + kCountDigitStep));
    }
    // Longer counts grow to the left, so they stay on their own button
    // instead of running into the next one.
    float last = 0;
    // Repeats the same truncated steps to find where the last digit stands: "7" gives 0 and "125"
    // gives 28, so the layer moves 28 to the left and the 5 lands on the corner.
    for (size_t i = 1; i < text.size(); ++i) {
        last = static_cast<float>(static_cast<int>(last + kCountDigitStep));
    }
    // Starting from the stored corner, not from the layer's current position, keeps repeated
    // redraws from drifting to the left.
    const engine::Vec2 corner = _countCorners[indexOf(type)];
    counts->setPosition(corner.x - last, corner.y);
}

engine::Vec2 OZDaojuView::getMagicIconPostion(MagicType type) const {
    engine::Sprite* button = getButton(type);
    return button ? button->getPosition() + getPosition() : getPosition();
}

void OZDaojuView::releaseMagic(MagicType type, const engine::Vec2& point) {
    if (auto* delegate = _delegate.get()) delegate->releaseMagic(type, point);
}

// Only the height is tested, so a release beside the buttons but at their level counts as over the
// bar too. The point must be in the view's own coordinates.
bool OZDaojuView::isOverBar(const engine::Vec2& local) const {
    engine::Sprite* lightning = getButton(kMagicLightning);
    return lightning && local.y < lightning->getContentSize().height;
}

// Callers must already have blocked the play scene's touches. With nothing owned the block is
// lifted here; otherwise it stays on for the item's catch to end. The point is passed on in window
// coordinates.
void OZDaojuView::spendMagic(MagicType type, const engine::Vec2& point) {
    DataEnvironment* data = DataEnvironment::sharedData();
    const int owned = data->getCurMagicCount(type);
    if (owned <= 0) {
        // The last one went while the finger was down: nothing to use, and
        // the count never goes below 0.
        data->setNotTouchMainLayer(false);
        setMagicNum(type);
        return;
    }
    releaseMagic(type, point);
    data->setCurMagicCount(owned - 1, type);
    setMagicNum(type);
}

bool OZDaojuView::useMagicAt(MagicType type, const engine::Vec2& point) {
    DataEnvironment* data = DataEnvironment::sharedData();
    // Every refusal comes before the block is set, so a false result leaves the touch state as it
    // was. That matters when the block belongs to something else.
    if (_dragging || !getButton(type) || data->isNotTouchMainLayer()) return false;
    if (data->getCurMagicCount(type) <= 0 || isOverBar(point - getPosition())) return false;
    // As from the start of a drag: play input stays blocked until the
    // item's first catch has been handled.
    data->setNotTouchMainLayer(true);
    spendMagic(type, point);
    return true;
}

engine::Vec2 OZDaojuView::localPoint(const engine::Touch* touch) const {
    return touch->getLocation() - getPosition();
}

void OZDaojuView::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (_dragging) return;  // one drag at a time; other fingers are left alone
    DataEnvironment* data = DataEnvironment::sharedData();
    if (data->isNotTouchMainLayer()) return;
    for (engine::Touch* touch : touches) {
        const engine::Vec2 local = localPoint(touch);
        for (MagicType type = kMagicLightning; type <= kMagicIce; ++type) {
            engine::Sprite* button = getButton(type);
            if (!button->getBoundingBox().containsPoint(local)) continue;
            // A kind with none owned cannot start a drag, so the touch is left to the play scene.
            if (data->getCurMagicCount(type) <= 0) continue;
            _selected = type;
            _dragging = true;
            // The id is kept instead of the touch pointer, since later events are matched by id.
            _dragTouchId = touch->getId();
            if (engine::SpriteFrame* pressed = frameNamed(buttonTapFrameName(type))) {
                button->setSpriteFrame(pressed);
            }
            break;
        }
        // The break above leaves only the loop over the kinds; this flag tells whether the current
        // finger hit an owned item or the next one should be tried.
        if (!_dragging) continue;
        _ring = engine::Sprite::createWithSpriteFrameName(kRingFrame);
        if (!_ring) _ring = engine::Sprite::create();
        _ring->setPosition(local);
        _ring->setScale(uiScale());
        addChild(_ring, 2);
        // Keeps the drag from also firing the cannon.
        data->setNotTouchMainLayer(true);
        return;
    }
}

void OZDaojuView::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!_dragging || !_ring) return;
    for (engine::Touch* touch : touches) {
        // Moves of other fingers are passed over, so they cannot pull the ring away.
        if (touch->getId() == _dragTouchId) _ring->setPosition(localPoint(touch));
    }
}

void OZDaojuView::removeRing() {
    if (_ring) _ring->removeFromParent(true);
    // The ring is a plain pointer to a child that may be freed on removal. Clearing it makes a
    // second call harmless and stops onTouchesMoved from using it.
    _ring = nullptr;
}

void OZDaojuView::restoreButton() {
    // _selected keeps its value after a drag, so this must run before another drag changes it.
    // Before the first drag it is 0, which has no button.
    engine::Sprite* button = getButton(_selected);
    if (!button) return;
    if (engine::SpriteFrame* normal = frameNamed(buttonFrameName(_selected))) {
        button->setSpriteFrame(normal);
    }
}

void OZDaojuView::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (!_dragging) return;
    for (engine::Touch* touch : touches) {
        if (touch->getId() != _dragTouchId) continue;
        // The drag is closed and the ring removed before the item is spent, so the delegate called
        // from spendMagic finds no drag under way.
        _dragging = false;
        removeRing();
        if (isOverBar(localPoint(touch))) {
            // Let go over the bar: nothing is used.
            DataEnvironment::sharedData()->setNotTouchMainLayer(false);
        } else {
            // The bar test above needs the view's coordinates, while the effect is placed by the
            // touch's window location.
            spendMagic(_selected, touch->getLocation());
        }
        restoreButton();
        return;
    }
}

// Ends the drag like a release over the bar: the count is untouched and the button gets its normal
// picture back.
void OZDaojuView::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
    if (!_dragging) return;
    for (engine::Touch* touch : touches) {
        if (touch->getId() != _dragTouchId) continue;
        _dragging = false;
        removeRing();
        restoreButton();
        // Only the block this drag set is lifted: a cancelled touch must not
        // end a laser shot's or a loading view's block.
        DataEnvironment::sharedData()->setNotTouchMainLayer(false);
        return;
    }
}
