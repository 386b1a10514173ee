/*
 * Slides one content layer sideways until the wanted page fills the window. initWIthLayerAndOffset
 * lines the pages up inside that layer; the arrows and swipes then lead to moveToNextPage,
 * moveToPreviousPage or moveToPage. Each of these hands moveContentTo a target x and updates
 * _currentScreen, which showOnlyCurrentPage reads when the slide has ended.
 */
#include "screens/OZHelpController.h"

#include "app/OZAudioManager.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "screens/OZScreenLayout.h"

namespace {

constexpr const char* kScreen = "help";

}  // namespace

OZHelpController* OZHelpController::create() {
    return engine::createObject<OZHelpController>();
}

bool OZHelpController::init() {
    return Layer::init();
}

void OZHelpController::initWIthLayerAndOffset(const std::vector<engine::Layer*>& pages,
                                              float offset) {
    const engine::Size win = OZScreenLayout::winSize();
    const float s = OZScreenLayout::uiScale();

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    engine::Sprite* frame = OZScreenLayout::sprite("help_kuang.png", kScreen);
    frame->setScale(s);
    frame->setPosition(win.width / 2.0f, win.height / 2.0f);
    addChild(frame);

    if (_content) _content->removeFromParent();
    _content = engine::Layer::create();
    _content->setPosition(0.0f, 0.0f);
    addChild(_content.get());

    _currentScreen = 1;
    // Cut to whole points, so page positions and slide targets are multiples of the same integer:
    // a window 960 wide with offset 0 puts the pages at 0, 960 and 1920.
    _pageWidth = static_cast<int>(win.width - offset);
    _pageCount = 0;
    for (engine::Layer* page : pages) {
        // A null page leaves no gap, since the position comes from the count of pages added so
        // far.
        if (!page) continue;
        page->setAnchorPoint({0.0f, 0.0f});
        page->setPosition(static_cast<float>(_pageCount * _pageWidth), 0.0f);
        _content->addChild(page);
        ++_pageCount;
    }
    showOnlyCurrentPage();

    engine::MenuItemSprite* left = OZScreenLayout::button(
        "btn_left.png", "btn_left_tap.png", [this](engine::Ref* sender) { forwardLeft(sender); },
        kScreen);
    if (left) left->setScale(s);
    _leftMenu = OZScreenLayout::menuAt(left, {100.0f * s, win.height / 2.0f});
    engine::MenuItemSprite* right = OZScreenLayout::button(
        "btn_right.png", "btn_right_tap.png", [this](engine::Ref* sender) { forwardRight(sender); },
        kScreen);
    if (right) right->setScale(s);
    _rightMenu = OZScreenLayout::menuAt(right, {win.width - 100.0f * s, win.height / 2.0f});
    if (_leftMenu) {
        // The pager starts on page 1, so there is nothing to the left, and the right arrow needs a
        // second page.
        _leftMenu->setVisible(false);
        addChild(_leftMenu.get(), 1);
    }
    if (_rightMenu) {
        _rightMenu->setVisible(_pageCount > 1);
        addChild(_rightMenu.get(), 1);
    }
}

void OZHelpController::moveContentTo(float x) {
    if (!_content) return;
    // A new move replaces one still running, so the pages end on the target.
    _content->stopActionByTag(kMoveActionTag);
    // Every page may pass by while the pages slide; once they rest only the
    // page on screen is shown, so pages out of view are neither drawn nor
    // read as part of the screen.
    for (engine::Node* page : _content->getChildren()) page->setVisible(true);
    // The callback looks up _currentScreen only when the slide ends, which is why the callers may
    // change it after starting the move.
    engine::Action* move = engine::Sequence::create(
        engine::EaseBounceOut::create(engine::MoveTo::create(kMoveSeconds, {x, 0.0f})),
        engine::CallFunc::create([this] { showOnlyCurrentPage(); }));
    move->setTag(kMoveActionTag);
    _content->runAction(move);
}

void OZHelpController::showOnlyCurrentPage() {
    if (!_content) return;
    const std::vector<engine::Node*>& pages = _content->getChildren();
    for (size_t i = 0; i < pages.size(); ++i) {
        // Child 0 is page 1. This relies on _content holding nothing but pages, in the order they
        // were added.
        pages[i]->setVisible(static_cast<int>(i) + 1 == _currentScreen);
    }
}

void OZHelpController::moveToNextPage() {
    // Worked out before the increment: leaving page 2 at width 960 gives -1920, where page 3 fills
    // the window. The last page is not checked for here; the callers do that.
    moveContentTo(static_cast<float>(-(_currentScreen * _pageWidth)));
    ++_currentScreen;
    if (_leftMenu) _leftMenu->setVisible(true);
    if (_rightMenu) _rightMenu->setVisible(_currentScreen != _pageCount);
    onPageMoved();
}

void OZHelpController::moveToPreviousPage() {
    // Page n - 1 rests at (2 - n) * width: from page 3 at width 960 that is -960, the place of
    // page 2.
    moveContentTo(static_cast<float>((2 - _currentScreen) * _pageWidth));
    --_currentScreen;
    if (_leftMenu) _leftMenu->setVisible(_currentScreen != 1);
    if (_rightMenu) _rightMenu->setVisible(true);
    onPageMoved();
}

void OZHelpController::moveToPage(int page) {
    // Page 1 gives 0 and page 3 gives -2 widths. With the current page as argument this slides the
    // content back to rest, and onPageMoved is still called.
    moveContentTo(static_cast<float>((1 - page) * _pageWidth));
    _currentScreen = page;
    onPageMoved();
}

void OZHelpController::forwardLeft(engine::Ref*) {
    OZAudioManager::sharedManager()->playEffectBu();
    if (_currentScreen >= 2) moveToPreviousPage();
}

void OZHelpController::forwardRight(engine::Ref*) {
    OZAudioManager::sharedManager()->playEffectBu();
    if (_currentScreen < _pageCount) moveToNextPage();
}

bool OZHelpController::onTouchBegan(engine::Touch* touch) {
    _startX = static_cast<int>(touch->getLocation().x);
    return true;
}

void OZHelpController::onTouchMoved(engine::Touch*) {}

void OZHelpController::onTouchEnded(engine::Touch* touch) {
    const int d = static_cast<int>(touch->getLocation().x) - _startX;
    // A finger moving left gives a negative d. From 500 to 380 is -120 and turns to the next page;
    // from 500 to 420 is only -80, so the page settles back. A swipe of exactly 100, or one past
    // the first or last page, settles back too.
    if (d < -kSwipeDistance && _currentScreen < _pageCount) {
        moveToNextPage();
    } else if (d > kSwipeDistance && _currentScreen > 1) {
        moveToPreviousPage();
    } else {
        moveToPage(_currentScreen);
    }
}

void OZHelpController::onTouchCancelled(engine::Touch*) {
    // The finger was taken away: settle on the page shown.
    moveToPage(_currentScreen);
}
