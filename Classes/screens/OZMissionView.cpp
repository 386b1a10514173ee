/*
 * Lays out the mission screen, two tabs over a scrolling list of cards, and reports when it is to
 * close. init sorts the task records into tasks and achievements; choosing a tab then empties the
 * container and fills it with new cards from one of the two lists. The close button, the back key
 * and the close event all end in resumeCallback, which hands over to the delegate. A shared flag
 * about the main layer's touches is set when the screen is built and cleared once the delegate has
 * closed it.
 */
#include "screens/OZMissionView.h"

#include <cmath>
#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZUtils.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "screens/OZMissionCell.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskKeys.h"

namespace {

constexpr const char* kCaptionFont = "Bold";
constexpr float kCaptionSize = 36.0f;
const engine::Color3B kCaptionColor{102, 51, 0};
// The tab pictures' nominal width, which the x scale stretches to half the
// window.
constexpr float kTabWidth = 457.0f;
constexpr int kCloseZOrder = 10;
constexpr int kCaptionZOrder = 1;

// A tab: a toggle around one picture item whose highlighted picture marks
// the active tab. The active tab keeps that look whatever a finger does
// over it.
class TabToggle : public engine::MenuItemToggle {
  public:
    static TabToggle* create(Callback callback, engine::MenuItem* item) {
        return engine::createObject<TabToggle>(std::move(callback),
                                               std::vector<engine::MenuItem*>{item});
    }
    void setActive(bool active) {
        _active = active;
        if (active) {
            MenuItemToggle::selected();
        } else {
            MenuItemToggle::unselected();
        }
    }
    // A menu unselects its item when the finger lifts or slides off. The active tab ignores that,
    // so it takes setActive(false) to remove its highlighted look.
    void unselected() override {
        if (!_active) MenuItemToggle::unselected();
    }

  private:
    bool _active = false;
};

// The height is stretched on the picture and the width on the toggle, so the touch size takes in
// the picture's y scale alone. With g at 1 or below the height is left as it is. A 457 x 80
// picture at g = 1.5 gives a toggle of 457 x 120 with the picture centred at (228.5, 60). Returns
// null without the picture.
TabToggle* makeTab(engine::MenuItem::Callback callback, float scaleX, float g) {
    engine::MenuItem* picture =
        engine::MenuItemImage::create("FinishTabed.png", "UnSelectedSeg.png");
    if (!picture) {
        engine::logError(
            "mission list: tab picture 'FinishTabed.png' is missing; the tab is "
            "left out");
        return nullptr;
    }
    const engine::Size size = picture->getContentSize();
    if (g > 1) picture->setScaleY(g);
    TabToggle* tab = TabToggle::create(std::move(callback), picture);
    if (!tab) return nullptr;
    // The toggle's touch area follows the stretched picture.
    tab->setContentSize(engine::Size(size.width, size.height * picture->getScaleY()));
    picture->setPosition(size.width / 2, size.height * picture->getScaleY() / 2);
    tab->setScaleX(scaleX);
    return tab;
}

}  // namespace

OZMissionView* OZMissionView::create() {
    return engine::createObject<OZMissionView>();
}

bool OZMissionView::init() {
    if (!Layer::init()) return false;
    // Needed for keyBackClicked to be called.
    setKeypadEnabled(true);
    setTouchEnabled(true);
    DataEnvironment::sharedData()->setNotTouchMainLayer(true);

    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float W = win.width;
    const float H = win.height;
    // The background's stretch factors, p across and g up, also place the controls below. They
    // stay 1 if the picture is missing or has no size.
    float p = 1.0f;
    float g = 1.0f;
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        const engine::Size size = background->getContentSize();
        if (size.width > 0 && size.height > 0) {
            p = W / size.width;
            g = H / size.height;
        }
        background->setScaleX(p);
        background->setScaleY(g);
        background->setPosition(W / 2, H / 2);
        addChild(background, 0);
    } else {
        engine::logError("mission list: background picture '%s' is missing; laid out unscaled",
                         kBackground);
    }

    engine::MenuItem* close = engine::MenuItemImage::create(
        "CloseBtn.png", "CloseBtnP.png", [this](engine::Ref* sender) { resumeCallback(sender); });
    if (!close) {
        engine::logError(
            "mission list: picture 'CloseBtn.png' is missing; the list closes by "
            "the back key only");
    }
    _closeMenu = engine::Menu::createWithItems({close});
    _closeMenu->setPosition(50 * p, H - 30 * p);
    addChild(_closeMenu.get(), kCloseZOrder);

    // Each tab fills half the window less 23 scaled points: at W = 960 and p = 1 this is 457 / 457
    // = 1.
    const float tabScale = (W / 2 - 23 * p) / kTabWidth;
    _leftTab = makeTab([this](engine::Ref* s) { leftTapCallback(s); }, tabScale, g);
    _rightTab = makeTab([this](engine::Ref* s) { rightTapCallback(s); }, tabScale, g);
    engine::Menu* tabs = engine::Menu::createWithItems({_leftTab.get(), _rightTab.get()});
    tabs->alignItemsHorizontally();
    tabs->setPosition(W / 2, H - 102 * g);
    addChild(tabs, 0);

    // The captions are labels of their own, drawn above the tabs, so the uneven stretching of the
    // tabs does not distort them.
    for (const auto& [key, x] : {std::pair<const char*, float>{"TASK_TEXT", W / 4},
                                 std::pair<const char*, float>{"ARCHIVE_TEXT", 3 * W / 4}}) {
        engine::Label* caption =
            engine::Label::create(OZUtils::getLocaleString(key), kCaptionFont,
                                  kCaptionSize * DataEnvironment::sharedData()->getScaleX());
        if (!caption) continue;
        caption->setColor(kCaptionColor);
        caption->setPosition(x, H - 102 * g);
        addChild(caption, kCaptionZOrder);
    }

    // Has to run before selectTab, which builds the cards from these lists.
    fillLists();

    // Alpha 0 keeps this layer invisible; it is there to carry the cards.
    _container = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0});
    _container->setAnchorPoint(engine::Vec2(0, 0));
    _container->setPosition(0, 0);
    // With H = 640 and g = 1 the list reaches from y = 28 to 508, below the tabs' centre line at
    // 538.
    _scrollView =
        engine::ScrollView::create(engine::Size(W - 23 * p, H - 160 * g), _container.get());
    _scrollView->setDirection(engine::ScrollViewDirection::Vertical);
    _scrollView->setBounceable(false);
    _scrollView->setTouchEnabled(true);
    _scrollView->setAnchorPoint(engine::Vec2(0, 0));
    _scrollView->setPosition(0, 28 * g);
    _scrollView->setContentOffset(engine::Vec2(0, 0));
    addChild(_scrollView.get(), 0);

    // Comes after the scroll view and the container are set: without them loadData returns at once
    // and the list would stay empty.
    selectTab(true);

    _closeRequests = OZEventBus::addEventListener(
        OZEVENT_CLOSE_TASK_BOARD, [this](engine::Ref*) { resumeCallback(nullptr); });
    return true;
}

// Without task data both lists stay empty and the screen opens with no cards. The achievement flag
// is parsed from its text: 1 makes an achievement, any other number a task.
void OZMissionView::fillLists() {
    _taskList.clear();
    _achievementList.clear();
    engine::ValueObject* data = OZTaskDataModel::sharedInstance()->getData();
    if (!data) return;
    for (const auto& entry : data->getValue().asMap().at(taskKey::kTaskList).asMap()) {
        const engine::Value& isAchieve = entry.second.asMap()
                                             .at(taskKey::kTaskCfg)
                                             .asMap()
                                             .at(taskKey::kTaskBaseCfg)
                                             .asMap()
                                             .at(taskKey::kIsAchieve);
        (engine::Value::parseInt(isAchieve.asString()) == 1 ? _achievementList : _taskList)
            .push_back(entry.second);
    }
}

void OZMissionView::selectTab(bool tasks) {
    _tasksTabActive = tasks;
    // A tab that makeTab left out is null, and the cast then gives null too, so the other tab
    // keeps working.
    if (auto* left = dynamic_cast<TabToggle*>(_leftTab.get())) left->setActive(tasks);
    if (auto* right = dynamic_cast<TabToggle*>(_rightTab.get())) right->setActive(!tasks);
    loadData();
}

void OZMissionView::loadData() {
    if (!_scrollView || !_container) return;
    _container->removeAllChildren();
    const engine::ValueVector& list = _tasksTabActive ? _taskList : _achievementList;
    const int n = static_cast<int>(list.size());
    // Rows grow with the cards (the UI scale).
    const float row = kRowHeight * DataEnvironment::sharedData()->getScaleX();
    // Rounded up to whole rows: 5 cards need (5 + 1) / 2 = 3 rows.
    const float height = static_cast<float>((n + 1) / 2) * row;
    _scrollView->setContentSize(engine::Size(_container->getContentSize().width, height));

    const float W = engine::Director::getInstance().getWinSize().width;
    for (int i = 0; i < n; ++i) {
        OZMissionCell* cell = OZMissionCell::create();
        if (!cell) continue;
        // Rows of two from the top: left on even i, right on odd i.
        if (i % 2 == 0) {
            // y grows upward, so the first cards get the highest row. The integer divisions here
            // and below put 5 cards in rows 2, 2, 1, 1, 0 and 4 cards in rows 1, 1, 0, 0.
            cell->setPosition(0, static_cast<float>((n - 1 - i) / 2) * row);
        } else {
            cell->setPosition(W / 2 - 25, static_cast<float>((n - i) / 2) * row);
        }
        _container->addChild(cell);
        cell->setData(list[static_cast<size_t>(i)].asMap(), _tasksTabActive);
    }
    // Out of range on purpose: the clamp brings the first row to the top.
    _scrollView->setContentOffset(engine::Vec2(0, -height), false);
}

void OZMissionView::leftTapCallback(engine::Ref*) {
    selectTab(true);
}

void OZMissionView::rightTapCallback(engine::Ref*) {
    selectTab(false);
}

// The local reference keeps the view alive while the delegate removes it from its parent and
// perhaps lets go of it. The subscription is cut first, so a close event posted meanwhile cannot
// run this again. The touch flag is cleared after the delegate has taken the screen down; with no
// delegate nothing removes the screen here, and the flag stays set.
void OZMissionView::resumeCallback(engine::Ref*) {
    engine::RefPtr<OZMissionView> self(this);
    _closeRequests.disconnect();
    OZAudioManager::sharedManager()->playEffectBu();
    if (auto* delegate = _delegate.get()) {
        delegate->onResume();
        DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    }
}

void OZMissionView::keyBackClicked() {
    resumeCallback(nullptr);
}

// Sets the flag again at each touch, so it holds even if other code cleared it while the screen is
// open.
void OZMissionView::onTouchesBegan(const std::vector<engine::Touch*>&) {
    DataEnvironment::sharedData()->setNotTouchMainLayer(true);
}
