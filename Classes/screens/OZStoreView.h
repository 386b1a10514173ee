#pragma once
// The store panel over the play scene: tabs on the left (gold, tools), the
// products of the active tab on the right, each a button with its icon and
// its price, and Close. A modal dialog: only its registered menus take
// touches. Tapping a product asks the host to buy it (AdsAndroid::buy); the
// host's purchase callback credits it later, so the store never changes the
// balance itself.
//
// Products and prices are read fresh (OZStoreModelData) for every list
// draw and every tap, so a price the host stores meanwhile shows at the
// next draw. Product buttons carry the tag tab base + index (100 gold, 200
// tool, 300 other). The gold tab shows products 0-2 in an upper row and the
// rest in a lower one.
//
// While a product's purchase is in flight (asked of the host, not yet
// answered) its button ignores taps. Each completed purchase is told under
// the rows: what it credited (K_USER_PURCHASE_OBSERVER).
//
// The back key acts as Close. Main thread only.

#include <string>

#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/WeakRef.h"
#include "screens/OZModalDialog.h"
#include "screens/OZStoreViewDelegate.h"

namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine

class OZStoreView : public OZModalDialog {
  public:
    static constexpr const char* kBackground = "StoreBg.png";
    static constexpr const char* kHighlight = "SelectedBg.png";
    static constexpr const char* kPriceFont = "Thonburi";
    static constexpr const char* kCurrencySign = "\xEF\xBF\xA5";  // U+FFE5
    static constexpr int kGoldTagBase = 100;
    static constexpr int kToolTagBase = 200;
    static constexpr int kOtherTagBase = 300;
    /// Products in the gold tab's upper row.
    static constexpr int kGoldFirstRow = 3;
    /// The purchase notice: size, width and how far below the centre (in
    /// units of s).
    static constexpr float kNoticeFontSize = 22.0f;
    static constexpr float kNoticeWidth = 560.0f;
    static constexpr float kNoticeBelow = 212.0f;

    static OZStoreView* create();
    bool init() override;

    /// Held weakly: null or gone, it is not called.
    void setDelegate(OZStoreViewDelegate* delegate) { _delegate = delegate; }
    OZStoreViewDelegate* getDelegate() const { return _delegate.get(); }

    /// Builds the product rows of the current tab.
    void drawPruchaseList();
    /// The tab highlight.
    void initSlider();
    /// The tab buttons.
    void initListItemNameNew();

    void goldBtnClick(engine::Ref* sender);
    void toolBtnClick(engine::Ref* sender);
    void otherBtnClick(engine::Ref* sender);
    void purchaseBtnClick(engine::Ref* sender);
    void purchaseToolBtnClick(engine::Ref* sender);
    void purchaseOtherBtnClick(engine::Ref* sender);
    /// AdsAndroid::buy(id).
    void LoadPurchaseItem(const char* productId);
    void onResumeCallBack(engine::Ref* sender);

    void keyBackClicked() override;
    void onEnter() override;
    void onExit() override;
    /// Shows what a completed purchase credited (empty hides it).
    void showPurchaseNotice(const std::string& text);
    engine::Label* getPurchaseNotice() const { return _purchaseNotice.get(); }

    /// The price label's text for a price: the currency sign, then the text.
    static std::string priceText(const std::string& price);
    /// Highlight y above the window centre (in units of s) for a tab.
    static float highlightOffset(int tab);

    int getCurrentTab() const { return _currentTab; }
    /// The (upper) product row; null before the first draw.
    engine::Menu* getListMenu() const { return _listMenu.get(); }
    /// The gold tab's lower row; null on the other tabs.
    engine::Menu* getSecondRowMenu() const { return _secondRowMenu.get(); }
    engine::Sprite* getHighlight() const { return _highlight.get(); }
    engine::Menu* getTabMenu() const { return _tabMenu.get(); }
    engine::Menu* getCloseMenu() const { return _closeMenu.get(); }

  private:
    void switchTab(int tab);
    void buyTapped(engine::Ref* sender, int tagBase);
    void removeMenu(engine::RefPtr<engine::Menu>& menu);

    engine::WeakRef<OZStoreViewDelegate> _delegate;
    int _currentTab = 1;
    engine::RefPtr<engine::Menu> _listMenu;
    engine::RefPtr<engine::Menu> _secondRowMenu;
    engine::RefPtr<engine::Sprite> _highlight;
    engine::RefPtr<engine::Menu> _tabMenu;
    engine::RefPtr<engine::Menu> _closeMenu;
    engine::RefPtr<engine::Label> _purchaseNotice;
    engine::Connection _purchases;  // while on screen
};
