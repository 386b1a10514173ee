#include "screens/OZLoginCoinsView.h"

#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZUtils.h"
#include "engine/Clock.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "screens/OZLoginCoinsViewDelegate.h"
#include "screens/OZScreenLayout.h"

namespace {

constexpr const char* kScreen = "login reward";
constexpr const char* kDayKeys[] = {"DAY1", "DAY2", "DAY3", "DAY4", "DAY5"};

}  // namespace

OZLoginCoinsView* OZLoginCoinsView::create() {
    return engine::createObject<OZLoginCoinsView>();
}

std::time_t OZLoginCoinsView::todayStamp() {
    std::tm day = engine::Clock::localNow();
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = 0;
    return std::mktime(&day);
}

int64_t OZLoginCoinsView::lastPaidDay() {
    return engine::SettingsStore::getInstance().getInteger64ForKey(dataKey::kPreLogDay);
}

bool OZLoginCoinsView::rewardDueToday() {
    const int64_t pre = lastPaidDay();
    return pre == 0 || static_cast<int64_t>(todayStamp()) > pre;
}

int OZLoginCoinsView::getPrizeBoxIndex() {
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    // 64-bit arithmetic: day stamps pass the int range in 2038, and stored
    // values come from a file and may be anything.
    const int64_t pre = lastPaidDay();
    int con = settings.getIntegerForKey(dataKey::kConLogDay);
    if (con < 0 || con > kMaxBoxIndex) con = 0;
    // A day at or before the last paid one was counted already: the clock
    // going back must neither pay nor move the stored day back.
    if (!rewardDueToday()) return con;
    const int64_t today = todayStamp();

    if (pre != 0 && today == pre + kSecondsPerDay) {
        con = con + 1 > kMaxBoxIndex ? 0 : con + 1;
    } else if (today - pre > kSecondsPerDay) {
        con = 0;
    }
    // Otherwise less than a day later (the time zone changed): the run stands.

    settings.setInteger64ForKey(dataKey::kPreLogDay, today);
    settings.setIntegerForKey(dataKey::kConLogDay, con);
    settings.flush();
    return con;
}

std::string OZLoginCoinsView::getDay(int i) {
    if (!validCell(i)) return std::string();
    return OZUtils::getLocaleString(kDayKeys[i]);
}

bool OZLoginCoinsView::init() {
    if (!Layer::init()) return false;
    const engine::Size win = OZScreenLayout::winSize();
    const float s = OZScreenLayout::uiScale();

    // The reward is credited as the screen is built, before any tap, once
    // per day.
    const bool due = rewardDueToday();
    _boxIndex = getPrizeBoxIndex();
    _gold = due ? BalanceTables::getGoldLogin(_boxIndex) : 0;
    if (due) DataEnvironment::sharedData()->addGold(_gold);

    OZScreenLayout::addBackground(this, "loginBg.png", 0, kScreen);

    const std::string title =
        OZUtils::formatText(OZUtils::getLocaleString("LOGIN_AWARD"), {engine::Value(_gold)});
    _title = engine::Label::create(title, kFont, 28.0f * s, engine::Size(),
                                   engine::TextHAlignment::Center);
    if (!_title) return false;
    _title->setColor(engine::Color3B{102, 51, 0});
    // The font size carries s already; scaling the node too would apply it twice.
    _title->setPosition(win.width / 2.0f, win.height / 2.0f + 160.0f * s);
    addChild(_title, 1);

    // On the sixth day of a run all five boxes are open and the last is marked.
    _markedCell = _boxIndex < kCellCount ? _boxIndex : kCellCount - 1;
    const float y = win.height / 2.0f - 80.0f * s;
    float x = 0.0f;
    for (int i = 0; i < kCellCount; ++i) {
        const bool revealed = i <= _boxIndex;
        engine::Sprite* box = OZScreenLayout::sprite(
            revealed ? "Day" + std::to_string(i + 1) + ".png" : std::string("unknow.png"), kScreen);
        box->setScale(s);
        const engine::Size boxSize = box->getContentSize();
        const float l = s * boxSize.width;
        if (i == 0) {
            x = (win.width - kCellCount * l) / 2.0f + l / 2.0f;
        } else {
            x += s * _boxes[i - 1]->getContentSize().width + 5.0f;
        }
        box->setPosition(x, y);
        addChild(box, 1);
        _boxes[i] = box;

        engine::Sprite* plate =
            OZScreenLayout::sprite(revealed ? "DayGrey.png" : "dayGreen.png", kScreen);
        plate->setScale(1.2f * s);
        const engine::Vec2 platePosition(
            x,
            y + s * boxSize.height / 2.0f + s * plate->getContentSize().height / 2.0f + 20.0f * s);
        plate->setPosition(platePosition);
        addChild(plate, 2);
        _plates[i] = plate;

        // From the sixth day of a run on, the last box stands for "day 6 and
        // after", so that day does not look like the fifth.
        const bool beyondLastBox = i == kCellCount - 1 && _boxIndex >= kCellCount;
        engine::Label* caption = engine::Label::create(
            beyondLastBox ? OZUtils::getLocaleString("DAY6") : getDay(i), kFont, 27.0f * s);
        if (!caption) return false;
        caption->setPosition(platePosition);
        plate->setName("day plate " + std::to_string(i + 1));
        caption->setPlateName(plate->getName());
        addChild(caption, 3);
        _captions[i] = caption;

        if (i == _markedCell) {
            _marker = OZScreenLayout::frameSprite("currentKuang.png", kScreen);
            _marker->setScale(s);
            _marker->setPosition(x, y);
            addChild(_marker, 2);

            _check = OZScreenLayout::sprite("right.png", kScreen);
            _check->setScale(s);
            const engine::Size checkSize = _check->getContentSize();
            // In the box's upper right corner: the amount is printed along
            // the bottom of the box picture and must stay readable.
            _check->setPosition(x + l / 2.0f - s * checkSize.width / 2.0f,
                                y + s * boxSize.height / 2.0f - s * checkSize.height / 2.0f);
            addChild(_check, 3);
        }
    }

    engine::MenuItemSprite* ok = OZScreenLayout::button(
        "OKBtn.png", "OKBtnP.png", [this](engine::Ref* sender) { seeChooseCallBack(sender); },
        kScreen);
    if (ok) ok->setScale(s);
    _okItem = ok;
    engine::Menu* menu = OZScreenLayout::menuAt(ok, {win.width - 200.0f * s, 60.0f * s});
    if (!menu) return false;
    addChild(menu, 0);
    return true;
}

void OZLoginCoinsView::seeChooseCallBack(engine::Ref*) {
    if (!_delegate) return;
    OZAudioManager::sharedManager()->playEffectBu();
    if (auto* delegate = _delegate.get()) delegate->seeChooseCallBack();
}
