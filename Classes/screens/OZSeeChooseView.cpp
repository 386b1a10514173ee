/*
 * Shows the fisheries as pages of a horizontal strip, moved by arrows or by a finger, with a
 * button on each page that enters or unlocks it. _pageIndex is 0 on the first page and falls to 1
 * - kPageCount on the last, so _pageIndex * _pageWidth is the content offset of a page. Arrow taps
 * and finished drags both set the index through setPageIndex, which also updates the arrows, and
 * then animate to that offset. The tag of a Go button carries its fishery number and whether it is
 * open.
 */
#include "screens/OZSeeChooseView.h"

#include <algorithm>
#include <cmath>

#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "screens/OZScreenLayout.h"
#include "screens/OZSeeChooseViewDelegate.h"

namespace {

constexpr const char* kScreen = "fishery selection";
constexpr const char* kOpenPicture = "btn_fishery2.png";
constexpr const char* kOpenPressedPicture = "btn_fishery2_tap.png";
constexpr const char* kLockedPicture = "btn_fishery_lock.png";
constexpr const char* kLockedPressedPicture = "btn_fishery2_lock_tap.png";
// Page positions are whole multiples of the page width; this much slack
// absorbs float error when the content already rests on a page.
constexpr float kPageEpsilon = 1e-3f;

}  // namespace

OZSeeChooseView* OZSeeChooseView::create() {
    return engine::createObject<OZSeeChooseView>();
}

bool OZSeeChooseView::init() {
    if (!Layer::init()) return false;
    const engine::Size win = OZScreenLayout::winSize();
    const float s = OZScreenLayout::uiScale();
    _scale = s;
    _pageIndex = 0;

    OZScreenLayout::addBackground(this, "bgblur04.jpg", 0, kScreen);

    engine::MenuItemSprite* back = OZScreenLayout::button(
        "btn_back.png", "btn_back_tap.png", [this](engine::Ref* sender) { onBackCallback(sender); },
        kScreen);
    if (back) back->setScale(0.8f * s);
    _backItem = back;
    engine::Menu* backMenu = OZScreenLayout::menuAt(back, {win.width - 160.0f * s, 50.0f * s});
    if (!backMenu) return false;
    addChild(backMenu, 0);

    engine::Sprite* first = OZScreenLayout::sprite("fishery1.png", kScreen);
    // The first picture sets the size of every page, so the other pictures are placed as if they
    // were equally large.
    _pageWidth = s * first->getContentSize().width;
    const float pageHeight = s * first->getContentSize().height;
    const float h1 = first->getContentSize().height;

    engine::Layer* content = engine::Layer::create();
    if (!content) return false;
    content->setAnchorPoint({0.0f, 0.0f});
    content->setPosition(0.0f, 0.0f);
    content->setContentSize({kPageCount * _pageWidth, pageHeight});

    for (int n = 1; n <= kPageCount; ++n) {
        engine::Sprite* picture =
            n == 1 ? first
                   : OZScreenLayout::sprite("fishery" + std::to_string(n) + ".png", kScreen);
        picture->setScale(s);
        // Page n is centred half a page before its right edge: with pages 600 wide, page 2 is
        // centred at 900.
        picture->setPosition((n - 0.5f) * _pageWidth, 50.0f * s + s * h1 / 2.0f);
        content->addChild(picture, 0);
        _goMenus[n - 1] = addGoButton(content, n);
    }

    // The visible area is exactly one page wide, so at rest a single page shows.
    _scrollView = engine::ScrollView::create({_pageWidth, pageHeight}, content);
    if (!_scrollView) return false;
    _scrollView->setContentSize({kPageCount * _pageWidth, pageHeight});
    _scrollView->setDirection(engine::ScrollViewDirection::Horizontal);
    _scrollView->setClippingToBounds(true);
    _scrollView->setBounceable(false);
    _scrollView->setTouchEnabled(false);  // dragged by this view
    _scrollView->setDelegate(this);
    _scrollView->setPosition(win.width / 2.0f - _pageWidth / 2.0f,
                             win.height / 2.0f - pageHeight / 2.0f);
    _scrollView->setContentOffset({0.0f, 0.0f});
    addChild(_scrollView.get(), 0);

    engine::MenuItemSprite* left = OZScreenLayout::button(
        "btn_left.png", "btn_left_tap.png", [this](engine::Ref* sender) { fawordLeft(sender); },
        kScreen);
    if (left) left->setScale(s);
    _leftMenu = OZScreenLayout::menuAt(left, {100.0f * s, win.height / 2.0f});
    engine::MenuItemSprite* right = OZScreenLayout::button(
        "btn_right.png", "btn_right_tap.png", [this](engine::Ref* sender) { fawordRight(sender); },
        kScreen);
    if (right) right->setScale(s);
    _rightMenu = OZScreenLayout::menuAt(right, {win.width - 100.0f * s, win.height / 2.0f});
    // A missing arrow picture gives an empty menu, not a null one, so it does not fail the screen.
    if (!_leftMenu || !_rightMenu) return false;
    addChild(_leftMenu.get(), 1);
    addChild(_rightMenu.get(), 1);
    updateArrows();

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    // onTouchBegan claims every touch, so swallowing stays off to let handlers behind this one
    // receive it as well.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

engine::MenuItem* OZSeeChooseView::makeGoItem(int n, bool open) {
    engine::MenuItemSprite* item = OZScreenLayout::button(
        open ? kOpenPicture : kLockedPicture, open ? kOpenPressedPicture : kLockedPressedPicture,
        [this](engine::Ref* sender) { onGoCallBack(sender); }, kScreen);
    if (!item) return nullptr;
    // onGoCallBack reads the state and the number back out of this tag, so the two must change
    // together.
    item->setTag((open ? kOpenTagBase : kLockedTagBase) + n);
    item->setScale(_scale);
    return item;
}

engine::Menu* OZSeeChooseView::addGoButton(engine::Node* content, int n) {
    // The first fishery counts as open whatever the stored data says.
    const bool open = n < 2 || DataEnvironment::sharedData()->fisheryIsOpen(n);
    engine::MenuItem* item = makeGoItem(n, open);
    engine::Menu* menu = OZScreenLayout::menuAt(item, {(n - 0.5f) * _pageWidth, 80.0f * _scale});
    if (menu) content->addChild(menu, 1);
    return menu;
}

engine::MenuItem* OZSeeChooseView::getGoItem(int n) const {
    if (n < 1 || n > kPageCount || !_goMenus[n - 1]) return nullptr;
    // The item is looked up on each call because an unlock replaces it in the menu.
    for (engine::Node* child : _goMenus[n - 1]->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child)) return item;
    }
    return nullptr;
}

void OZSeeChooseView::onBackCallback(engine::Ref*) {
    if (!_delegate) return;
    OZAudioManager::sharedManager()->playEffectBu();
    if (auto* delegate = _delegate.get()) delegate->onBackCallback();
}

void OZSeeChooseView::onGoCallBack(engine::Ref* sender) {
    if (!_delegate) return;
    OZAudioManager::sharedManager()->playEffectBu();
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    DataEnvironment* data = DataEnvironment::sharedData();

    // This needs every open tag to be at most kLockedTagBase and every locked tag to be above it.
    if (tag <= kLockedTagBase) {
        // The choice is recorded before the delegate is told, since the delegate leaves for the
        // play scene.
        data->setCurFishery(tag - kOpenTagBase);
        if (auto* delegate = _delegate.get()) delegate->onGoCallBack();
        return;
    }

    const int n = tag - kLockedTagBase;
    if (!data->fisheryCanOpen(n)) {
        const std::string tip = OZUtils::getLocaleString("FISHERY_TIP");
        OZTopPopup::sharedPopup()->showImageAndText("Icon.png", tip.c_str(), false);
        return;
    }
    // Unlocking does not enter the fishery: the button is swapped for an open one, and a further
    // tap on that one goes in.
    data->setFisheryOpen(n);
    // The unlock is kept even if the game ends before the next autosave.
    data->saveData();
    auto* menu = dynamic_cast<engine::Menu*>(item->getParent());
    engine::MenuItem* open = makeGoItem(n, true);
    if (!menu || !open) return;
    open->setPosition(item->getPosition());
    // The old item is removed last because its position and z order are copied to the new one
    // first.
    menu->addChild(open, item->getZOrder());
    menu->removeChild(item, true);
}

void OZSeeChooseView::fawordLeft(engine::Ref*) {
    OZAudioManager::sharedManager()->playEffectBu();
    // Moving left raises the index towards 0, so at 0 there is no earlier page; the click sound
    // has played by then.
    if (_pageIndex >= 0) return;
    setPageIndex(_pageIndex + 1);
    // Aim at the page itself, so a tap during a running move still lands on it.
    _scrollView->setContentOffsetInDuration({_pageIndex * _pageWidth, 0.0f}, kArrowSeconds);
}

void OZSeeChooseView::fawordRight(engine::Ref*) {
    OZAudioManager::sharedManager()->playEffectBu();
    if (_pageIndex <= 1 - kPageCount) return;
    // The index changes first because the target is computed from it: with pages 600 wide, going
    // from 0 to -1 aims at -600.
    setPageIndex(_pageIndex - 1);
    _scrollView->setContentOffsetInDuration({_pageIndex * _pageWidth, 0.0f}, kArrowSeconds);
}

// Settles the strip on a whole page after a drag. Example with pages 600 wide and at least two of
// them: an offset of -350 gives moved 350, passed 0 and into 350, which is over 300, so page 1 is
// chosen and the strip travels 250 points to -600. At exactly -300 it returns to page 0.
void OZSeeChooseView::adjustScrollView() {
    if (!_scrollView || _pageWidth <= 0.0f) return;
    _scrollView->stopAnimatedContentOffset();
    const engine::Vec2 offset = _scrollView->getContentOffset();

    // How far the content has moved on, in whole points; the part of a page
    // beyond the last page passed decides: more than half goes on.
    const float moved = -std::trunc(offset.x);
    // Truncation can leave moved just short of a resting page. With a width of 600.4, page 1 gives
    // 600 / 600.4 = 0.9993; the slack lifts that to 1, and into becomes -0.4, which stays on page
    // 1.
    const int passed = static_cast<int>(std::floor(moved / _pageWidth + kPageEpsilon));
    const float into = moved - passed * _pageWidth;
    int page = into > _pageWidth / 2.0f ? passed + 1 : passed;
    // Keeps the target on an existing page when the content was dragged beyond either end.
    page = std::clamp(page, 0, kPageCount - 1);

    const float targetX = -page * _pageWidth;
    setPageIndex(-page);
    // Dividing the distance by a fixed speed makes short and long snaps move equally fast; the
    // vertical offset is kept.
    _scrollView->setContentOffsetInDuration({targetX, offset.y},
                                            std::fabs(targetX - offset.x) / kSnapSpeed);
}

void OZSeeChooseView::setPageIndex(int index) {
    _pageIndex = std::clamp(index, 1 - kPageCount, 0);
    updateArrows();
}

void OZSeeChooseView::updateArrows() {
    if (_leftMenu) _leftMenu->setVisible(_pageIndex != 0);
    if (_rightMenu) _rightMenu->setVisible(_pageIndex != 1 - kPageCount);
}

bool OZSeeChooseView::onTouchBegan(engine::Touch* touch) {
    _lastTouchX = touch->getLocation().x;
    _dragged = false;
    return true;
}

void OZSeeChooseView::onTouchMoved(engine::Touch* touch) {
    const float x = touch->getLocation().x;
    // Only sideways movement counts as a drag, so a tap or a purely vertical move never triggers
    // the snap.
    if (x == _lastTouchX) return;
    if (!_dragged) _scrollView->stopAnimatedContentOffset();  // the finger takes over
    _dragged = true;
    engine::Vec2 offset = _scrollView->getContentOffset();
    offset.x += x - _lastTouchX;
    _scrollView->setContentOffset(offset, false);
    _lastTouchX = x;
}

void OZSeeChooseView::onTouchEnded(engine::Touch*) {
    // Without this check a plain tap would stop a running arrow move and pick a page from its
    // halfway offset.
    if (_dragged) adjustScrollView();
    _dragged = false;
}

void OZSeeChooseView::onTouchCancelled(engine::Touch*) {
    // A cancelled drag settles too, or the strip would stay between two pages.
    if (_dragged) adjustScrollView();
    _dragged = false;
}
