/*
 * Draws the stored level, its title and the share of experience gained, all read from
 * DataEnvironment when asked. The usual entry is setProgress(), which first lets setLevel()
 * rebuild digits and title if the level has changed, and then animates the bar using that level's
 * threshold. Fitting the title takes two stages: setLevel() narrows it to the allowed width, then
 * placeTitle() fits its height between the bar and the top of the plate. The plate's top and the
 * bar's place come from init(), so init() has to succeed before the rest is used.
 */
#include "play/OZLevelView.h"

#include <string>
#include <vector>

#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "engine/ActionProgress.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace {

const engine::Color3B kTitleColour{6, 164, 47};
constexpr float kDigitAdvance = 18.0f;

// A missing frame gives an empty sprite, so a lost picture leaves a gap but the view still works.
engine::Sprite* frameSprite(const std::string& name) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : engine::Sprite::create();
}

// Most significant first; 0 is the single digit 0.
std::vector<int> decimalDigits(int value) {
    // Digits are split off from the right and put in front: 305 yields 5, then 0, then 3, and ends
    // as {3, 0, 5}. The sign is dropped.
    std::vector<int> digits;
    long rest = value < 0 ? -static_cast<long>(value) : value;
    do {
        digits.insert(digits.begin(), static_cast<int>(rest % 10));
        rest /= 10;
    } while (rest > 0);
    return digits;
}

}  // namespace

OZLevelView* OZLevelView::create() {
    return engine::createObject<OZLevelView>();
}

const char* OZLevelView::digitFrameName(int digit) {
    static const char* const kNames[10] = {"0000.png", "0001.png", "0002.png", "0003.png",
                                           "0004.png", "0005.png", "0006.png", "0007.png",
                                           "0008.png", "0009.png"};
    // Anything outside 0 to 9 shows the picture for 0 and never reads past the table.
    return kNames[digit >= 0 && digit <= 9 ? digit : 0];
}

bool OZLevelView::init() {
    if (!engine::Layer::init()) return false;
    const float s = DataEnvironment::sharedData()->getScaleX();
    // Zero stands for nothing drawn yet, so the first setLevel() with any other level builds the
    // digits and title.
    _shownLevel = 0;

    engine::Sprite* background = frameSprite(kBackgroundFrame);
    background->setPosition(0.0f, 0.0f);
    background->setScale(s);
    addChild(background);
    // The plate is centred on the view's origin, so its top is half its scaled height up: 80 high
    // at s = 1.5 gives 60.
    _plateTop = background->getContentSize().height * s / 2.0f;

    // The digits get a layer of their own, so setLevel() can remove all of them without touching
    // the bar or title.
    _digits = engine::Layer::create();
    if (!_digits) return false;
    _digits->setPosition(-120.0f * s, 3.0f * s);
    addChild(_digits);

    _expBar = engine::ProgressTimer::create(frameSprite(kBarFrame));
    if (!_expBar) return false;
    _expBar->setScaleY(s);
    _expBar->setScaleX(1.08f * s);
    _expBar->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint at the left edge and a change rate on x alone make the bar fill from left to
    // right.
    _expBar->setMidpoint(engine::Vec2(0.0f, 0.0f));
    _expBar->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
    _expBar->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    _expBar->setPosition(-58.0f * s, -15.0f * s);
    // Starting at full means that the first share below 100 counts as smaller, so setProgress()
    // empties the bar and fills it from zero.
    _expBar->setPercentage(100.0f);
    addChild(_expBar);

    _titleLabel = engine::Label::create("", kTitleFont, kTitleFontSize * s);
    if (!_titleLabel) return false;
    _titleLabel->setPosition(30.0f * s, 2.0f);
    _titleLabel->setColor(kTitleColour);
    addChild(_titleLabel);
    return true;
}

void OZLevelView::setLevel() {
    const int level = DataEnvironment::sharedData()->getCurLevel();
    if (level == _shownLevel) return;
    const float s = DataEnvironment::sharedData()->getScaleX();

    // The previous title may have been set smaller, so fitting starts again from the full size.
    _titleLabel->setFontSize(kTitleFontSize * s);
    _titleLabel->setString(BalanceTables::getCurrentTitle(level));
    // Text width is not quite proportional to the size (hinting), so the
    // size is narrowed a few times until the title fits.
    const float maxWidth = kTitleMaxWidth * s;
    for (int i = 0; i < 4 && _titleLabel->getContentSize().width > maxWidth; ++i) {
        const float width = _titleLabel->getContentSize().width;
        // The factor 0.99 leaves a little slack. With s = 1 the limit is 228, so a title 300 wide
        // at size 26 goes to about 19.6.
        _titleLabel->setFontSize(_titleLabel->getFontSize() * maxWidth / width * 0.99f);
    }
    placeTitle();
    _digits->removeAllChildren();
    _shownLevel = level;

    const std::vector<int> digits = decimalDigits(level);
    // Longer numbers start further left, which keeps them roughly centred in the same place. Three
    // or more digits share one start.
    const float x = digits.size() == 1 ? -115.0f : digits.size() == 2 ? -123.0f : -135.0f;
    _digits->setPosition(x * s, 3.0f * s);

    float digitX = 0.0f;
    for (int digit : digits) {
        engine::Sprite* sprite = frameSprite(digitFrameName(digit));
        sprite->setScale(s);
        sprite->setPosition(digitX, 0.0f);
        _digits->addChild(sprite);
        // Cutting to whole units keeps digits off fractional positions: with s = 1.25 the step is
        // 22.5, and the digits stand at 0, 22 and 44.
        digitX = static_cast<float>(static_cast<int>(digitX + kDigitAdvance * s));
    }
}

void OZLevelView::setProgress() {
    // Must come first, because the threshold below is looked up for _shownLevel.
    setLevel();
    DataEnvironment* data = DataEnvironment::sharedData();
    const double threshold = BalanceTables::getExpByLevel(_shownLevel);
    // A percentage, as the progress timer expects: 50 experience of 200 gives 25.
    const float share = static_cast<float>(data->getCurExp() * 100.0 / threshold);

    // A smaller share means a new level began: the bar restarts from empty.
    if (share < _expBar->getPercentage()) _expBar->setPercentage(0.0f);
    _expBar->stopActionByTag(kBarActionTag);
    engine::ProgressTo* fill = engine::ProgressTo::create(kBarSeconds, share);
    if (!fill) return;
    fill->setTag(kBarActionTag);
    _expBar->runAction(fill);
}

void OZLevelView::placeTitle() {
    const float s = DataEnvironment::sharedData()->getScaleX();
    // The whole text box, descenders included, sits above the bar; a title
    // taller than the room up to the plate's top is made smaller (down to
    // a readable size).
    const float barTop =
        _expBar->getPositionY() + _expBar->getContentSize().height * _expBar->getScaleY();
    // The bar is anchored at its lower left, so its top is its y plus its scaled height. At s = 1,
    // a bar from -15 to 5 puts the title's bottom at 6, and a plate top of 40 leaves 34 of room.
    const float bottom = barTop + kTitleGap * s;
    const float room = _plateTop - bottom;
    const float smallest = kTitleFontSize * s * kTitleSmallestShare;
    // At most four rounds are made, so a title that can't fit doesn't loop forever. The test on
    // room keeps a zero or negative height out of the size calculation.
    for (int i = 0; i < 4 && room > 0 && _titleLabel->getContentSize().height > room; ++i) {
        const float size =
            _titleLabel->getFontSize() * room / _titleLabel->getContentSize().height * 0.99f;
        _titleLabel->setFontSize(size > smallest ? size : smallest);
    }
    // With the anchor at the bottom centre, x is the title's middle and y its lower edge, whatever
    // size was chosen.
    _titleLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    _titleLabel->setPosition(kTitleX * s, bottom);
}
