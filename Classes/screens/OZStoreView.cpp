/*
 * Shows the store as a modal panel with tabs, a row or two of priced product buttons, and a line
 * for purchase notices. The current tab decides which list is drawn, which tag base the buttons
 * get and which callback they use. Switching tabs removes the product menus and draws them again
 * from freshly read data. A tap turns the button's tag back into a list index, reads the data once
 * more and hands the product id to the host. Purchase notices are received between onEnter and
 * onExit, and closing is left to the delegate.
 */
#include "screens/OZStoreView.h"

#include <vector>

#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZEvents.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/Value.h"
#include "screens/OZStoreModelData.h"

namespace {

constexpr float kPriceSize = 28.0f;
constexpr float kPriceAboveBottom = 22.0f;
constexpr float kRowGap = 10.0f;
constexpr float kTabGap = 20.0f;
constexpr float kTabScale = 1.2f;
// The two close scales multiply: 1.2 on the item times 0.8 on its menu draws the button at 0.96 of
// the screen scale.
constexpr float kCloseItemScale = 1.2f;
constexpr float kCloseMenuScale = 0.8f;

engine::Size winSize() {
    return engine::Director::getInstance().getWinSize();
}

// Offsets from the window centre are multiplied by this along with the art, so the layout keeps
// its shape. At a scale of 1.5 the tab column sits 390 points left of the centre instead of 260.
float uiScale() {
    return DataEnvironment::sharedData()->getScaleX();
}

void playClick() {
    OZAudioManager::sharedManager()->playEffectBu();
}

// Has to agree with the bases that the purchase callbacks pass to buyTapped, or a tap would work
// out the wrong index. Unknown tabs count as gold, as they do in highlightOffset.
int tagBaseOf(int tab) {
    switch (tab) {
        case OZStoreModelData::kToolTab:
            return OZStoreView::kToolTagBase;
        case OZStoreModelData::kOtherTab:
            return OZStoreView::kOtherTagBase;
        default:
            return OZStoreView::kGoldTagBase;
    }
}

}  // namespace

OZStoreView* OZStoreView::create() {
    return engine::createObject<OZStoreView>();
}

bool OZStoreView::init() {
    if (!OZModalDialog::init()) return false;
    setKeypadEnabled(true);
    // Set before the drawing below, because both drawPruchaseList and initSlider read it.
    _currentTab = OZStoreModelData::kGoldTab;

    const engine::Size win = winSize();
    const float s = uiScale();
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setScale(s);
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background);
    } else {
        engine::logError("store: background picture '%s' is missing; drawing without it",
                         kBackground);
    }

    drawPruchaseList();

    engine::MenuItem* close = engine::MenuItemImage::create(
        "CloseBtn.png", "CloseBtnP.png", [this](engine::Ref* sender) { onResumeCallBack(sender); });
    if (close) {
        close->setScale(kCloseItemScale * s);
    } else {
        engine::logError(
            "store: picture 'CloseBtn.png' is missing; the store closes by the back "
            "key only");
    }
    _closeMenu = engine::Menu::createWithItems({close});
    _closeMenu->setPosition(win.width / 2 + 215 * s, win.height / 2 + 150 * s);
    // Scaled about the window centre, as the panel's art expects.
    _closeMenu->setScale(kCloseMenuScale);
    addChild(_closeMenu.get());
    pushMenu(_closeMenu.get());

    initSlider();
    initListItemNameNew();

    // What the last completed purchase credited, under the product rows.
    _purchaseNotice = engine::Label::create(
        "", kPriceFont, kNoticeFontSize * s, engine::Size(kNoticeWidth * s, 0.0f),
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    // Starts hidden and without text; showPurchaseNotice reveals it when a notice arrives.
    if (_purchaseNotice) {
        _purchaseNotice->setColor(engine::Color3B{255, 255, 255});
        _purchaseNotice->setPosition(win.width / 2 + 80 * s, win.height / 2 - kNoticeBelow * s);
        _purchaseNotice->setVisible(false);
        addChild(_purchaseNotice.get());
    }
    return true;
}

// The observer captures this, so its connection is kept in _purchases and cut in onExit. A posted
// object that is not a ValueObject is ignored.
void OZStoreView::onEnter() {
    OZModalDialog::onEnter();
    _purchases = engine::NotificationCenter::getInstance().addObserver(
        K_USER_PURCHASE_OBSERVER, [this](engine::Ref* object) {
            if (auto* text = dynamic_cast<engine::ValueObject*>(object)) {
                showPurchaseNotice(text->getValue().asString());
            }
        });
}

void OZStoreView::onExit() {
    // Cut before the base class runs its exit, so no notice reaches a view that is on its way out.
    _purchases.disconnect();
    OZModalDialog::onExit();
}

// An empty text hides the line instead of showing a blank one.
void OZStoreView::showPurchaseNotice(const std::string& text) {
    if (!_purchaseNotice) return;
    _purchaseNotice->setString(text);
    _purchaseNotice->setVisible(!text.empty());
}

// Height of the highlight relative to the window centre, before scaling. In a 640 high window at
// scale 1 the gold tab gives 420, the tool tab 349 and the other tab 279.
float OZStoreView::highlightOffset(int tab) {
    switch (tab) {
        case OZStoreModelData::kToolTab:
            return 29.0f;
        case OZStoreModelData::kOtherTab:
            return -41.0f;
        default:
            return 100.0f;
    }
}

void OZStoreView::initSlider() {
    const engine::Size win = winSize();
    const float s = uiScale();
    _highlight = engine::Sprite::create(kHighlight);
    if (!_highlight) {
        engine::logError("store: picture '%s' is missing; the active tab is not highlighted",
                         kHighlight);
        // An empty sprite stands in for the picture, so the placing below still has a node and the
        // store works without a highlight.
        _highlight = engine::Sprite::create();
    }
    _highlight->setScale(s);
    _highlight->setPosition(win.width / 2 - 260 * s,
                            win.height / 2 + highlightOffset(_currentTab) * s);
    addChild(_highlight.get());
}

void OZStoreView::initListItemNameNew() {
    const engine::Size win = winSize();
    const float s = uiScale();
    std::vector<engine::MenuItem*> tabs;
    struct Tab {
        const char* picture;
        void (OZStoreView::*action)(engine::Ref*);
    };
    for (const Tab& tab : {Tab{"storejinbi.png", &OZStoreView::goldBtnClick},
                           Tab{"storeDaoju.png", &OZStoreView::toolBtnClick}}) {
        engine::MenuItem* item = engine::MenuItemImage::create(
            tab.picture, tab.picture,
            [this, action = tab.action](engine::Ref* sender) { (this->*action)(sender); });
        if (!item) {
            engine::logError("store: tab picture '%s' is missing; the tab is left out",
                             tab.picture);
            continue;
        }
        item->setScale(kTabScale * s);
        tabs.push_back(item);
    }
    _tabMenu = engine::Menu::createWithItems(tabs);
    _tabMenu->alignItemsVertically(kTabGap * s);
    _tabMenu->setPosition(win.width / 2 - 260 * s, win.height / 2 + 65 * s);
    addChild(_tabMenu.get());
    pushMenu(_tabMenu.get());
}

std::string OZStoreView::priceText(const std::string& price) {
    return std::string(kCurrencySign) + price;
}

// Adds new menus without removing old ones, so switchTab must clear the previous ones first. The
// tab is read once and fixes the tag base, the callback and the row layout together.
void OZStoreView::drawPruchaseList() {
    const engine::Size win = winSize();
    const float s = uiScale();
    const int tab = _currentTab;
    const int base = tagBaseOf(tab);
    void (OZStoreView::*action)(engine::Ref*) =
        tab == OZStoreModelData::kToolTab    ? &OZStoreView::purchaseToolBtnClick
        : tab == OZStoreModelData::kOtherTab ? &OZStoreView::purchaseOtherBtnClick
                                             : &OZStoreView::purchaseBtnClick;

    // The products are a reference into this autoreleased object, so they are used within this
    // call and not kept.
    OZStoreModelData* data = OZStoreModelData::create();
    if (!data) return;
    const engine::RefVector<OZStoreModel>& products = data->getList(tab);
    std::vector<engine::MenuItem*> firstRow;
    std::vector<engine::MenuItem*> secondRow;
    for (size_t k = 0; k < products.size(); ++k) {
        const OZStoreModel* product = products[k];
        const std::string& icon = product->getPurchaseIconNo();
        engine::MenuItem* button = engine::MenuItemImage::create(
            icon, icon, [this, action](engine::Ref* sender) { (this->*action)(sender); });
        if (!button) {
            engine::logError("store: icon '%s' of product %s is missing; the product is left out",
                             icon.c_str(), product->getPurchaseId().c_str());
            continue;
        }
        // The tag carries the index in the product list, not the place in the row. If the icon of
        // product 1 is missing, the buttons carry base + 0 and base + 2, and a tap still finds the
        // right product.
        button->setTag(base + static_cast<int>(k));
        button->setScale(s);
        button->setName("product " + product->getPurchaseId());
        // In the button's own space: the button's scale already applies s.
        if (engine::Label* price = engine::Label::create(priceText(product->getPurchasePrice()),
                                                         kPriceFont, kPriceSize)) {
            price->setColor(engine::Color3B{0, 0, 0});
            price->setPosition(button->getContentSize().width / 2, kPriceAboveBottom);
            price->setPlateName(button->getName());
            button->addChild(price);
        }
        // The gold tab puts its first kGoldFirstRow products in the upper row and the rest in the
        // lower one. The other tabs use a single row.
        const bool upper = tab != OZStoreModelData::kGoldTab || k < size_t(kGoldFirstRow);
        (upper ? firstRow : secondRow).push_back(button);
    }

    // Made for the gold tab alone; on the other tabs _secondRowMenu stays null after switchTab has
    // cleared it.
    if (tab == OZStoreModelData::kGoldTab) {
        _secondRowMenu = engine::Menu::createWithItems(secondRow);
        _secondRowMenu->alignItemsHorizontally(kRowGap * s);
        _secondRowMenu->setPosition(win.width / 2 + 80 * s, win.height / 2 - 120 * s);
        addChild(_secondRowMenu.get());
        pushMenu(_secondRowMenu.get());
    }
    _listMenu = engine::Menu::createWithItems(firstRow);
    _listMenu->alignItemsHorizontally(kRowGap * s);
    // With two rows the upper one sits 40 above the centre and the lower one 120 below it; a
    // single row is centred. All three are scaled by s.
    const float rowY = tab == OZStoreModelData::kGoldTab ? 40 * s : 0.0f;
    _listMenu->setPosition(win.width / 2 + 80 * s, win.height / 2 + rowY);
    addChild(_listMenu.get());
    pushMenu(_listMenu.get());
}

// Takes the member itself by reference, so the caller's pointer ends up null and a second call
// does nothing. That pointer keeps the menu alive until it has left both the dialog's menus and
// the view's children.
void OZStoreView::removeMenu(engine::RefPtr<engine::Menu>& menu) {
    if (!menu) return;
    popMenu(menu.get());
    removeChild(menu.get());
    menu = nullptr;
}

// The new tab must be stored before the redraw, which reads it. Tapping the tab already shown is
// not filtered out: it redraws the list with the current file and prices. The tab menu stays in
// place, so the tapped button is not removed during its own callback.
void OZStoreView::switchTab(int tab) {
    playClick();
    _currentTab = tab;
    removeMenu(_listMenu);
    removeMenu(_secondRowMenu);
    if (_highlight) {
        _highlight->setPositionY(winSize().height / 2 + highlightOffset(tab) * uiScale());
    }
    drawPruchaseList();
}

void OZStoreView::goldBtnClick(engine::Ref*) {
    switchTab(OZStoreModelData::kGoldTab);
}

void OZStoreView::toolBtnClick(engine::Ref*) {
    switchTab(OZStoreModelData::kToolTab);
}

void OZStoreView::otherBtnClick(engine::Ref*) {
    switchTab(OZStoreModelData::kOtherTab);
}

// Each purchase callback passes the base that drawPruchaseList added for its tab, so the
// subtraction in buyTapped gives back the list index.
void OZStoreView::purchaseBtnClick(engine::Ref* sender) {
    buyTapped(sender, kGoldTagBase);
}

void OZStoreView::purchaseToolBtnClick(engine::Ref* sender) {
    buyTapped(sender, kToolTagBase);
}

void OZStoreView::purchaseOtherBtnClick(engine::Ref* sender) {
    buyTapped(sender, kOtherTagBase);
}

// A sender that is null or not a node is ignored. Otherwise the tag minus the base is looked up in
// a fresh copy of the current tab's list: base + 2 means index 2, the third product.
void OZStoreView::buyTapped(engine::Ref* sender, int tagBase) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    OZStoreModelData* data = OZStoreModelData::create();
    if (!data) return;
    const engine::RefVector<OZStoreModel>& products = data->getList(_currentTab);
    // Kept signed, so that a tag below the base gives a negative index the range check can catch
    // before the cast to size_t.
    const int index = button->getTag() - tagBase;
    // The file is read again for the tap; it may have changed since the draw.
    if (index < 0 || static_cast<size_t>(index) >= products.size()) {
        engine::logWarning("store: product %d of tab %d is no longer in %s; nothing is bought",
                           index, _currentTab, OZStoreModelData::getStoreFile().c_str());
        return;
    }
    const std::string& productId = products[static_cast<size_t>(index)]->getPurchaseId();
    // Asked of the host and not answered yet: a second tap buys nothing.
    if (AdsAndroid::isPurchaseInFlight(productId)) return;
    // Played after the checks, so a tap that buys nothing makes no sound.
    playClick();
    LoadPurchaseItem(productId.c_str());
}

// Passes the id to the host and returns; nothing is credited here.
void OZStoreView::LoadPurchaseItem(const char* productId) {
    AdsAndroid::buy(productId);
}

void OZStoreView::onResumeCallBack(engine::Ref*) {
    playClick();
    // The delegate is called last, since the controller answers by taking this view out of its
    // parent.
    if (auto* delegate = _delegate.get()) delegate->onResume();
}

// Takes the same path as the close button, click included, so the store can still be left when
// that button's picture is missing.
void OZStoreView::keyBackClicked() {
    onResumeCallBack(nullptr);
}
