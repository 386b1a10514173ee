#include "screens/OZMissionCell.h"

#include <algorithm>

#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tasks/OZTaskKeys.h"

namespace {

constexpr const char* kFont = "Bold";
constexpr float kFontSize = 22.0f;
const engine::Color3B kTextColor{102, 51, 0};
constexpr float kIconMaxSide = 68.0f;
constexpr float kIconWideScaleBase = 70.0f;
constexpr float kStartScaleX = 0.6f;
constexpr float kStartScaleY = 0.8f;
// Used when the card picture is missing, so the layout still holds.
constexpr float kFallbackCardHeight = 130.0f;
constexpr int kTextZOrder = 2;

// A menu that only answers touches inside the visible part of the scroll
// view it lies in (its content is drawn clipped, its items are not).
class VisibleAreaMenu : public engine::Menu {
  public:
    static VisibleAreaMenu* create(engine::MenuItem* item) {
        return engine::createObject<VisibleAreaMenu>(std::vector<engine::MenuItem*>{item});
    }

    bool onTouchBegan(engine::Touch* touch) override {
        for (engine::Node* up = getParent(); up; up = up->getParent()) {
            auto* scroll = dynamic_cast<engine::ScrollView*>(up);
            if (!scroll) continue;
            const engine::Vec2 p = scroll->convertToNodeSpace(touch->getLocation());
            const engine::Size view = scroll->getViewSize();
            if (p.x < 0 || p.y < 0 || p.x > view.width || p.y > view.height) return false;
            break;
        }
        return Menu::onTouchBegan(touch);
    }
};

const engine::ValueMap& baseConfig(const engine::ValueMap& record) {
    return record.at(taskKey::kTaskCfg).asMap().at(taskKey::kTaskBaseCfg).asMap();
}

}  // namespace

OZMissionCell* OZMissionCell::create() {
    return engine::createObject<OZMissionCell>();
}

bool OZMissionCell::init() {
    if (!Layer::init()) return false;
    const float w = engine::Director::getInstance().getWinSize().width;
    const float s = DataEnvironment::sharedData()->getScaleX();
    _cardWidth = w / 2 - 60 * s;

    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        const engine::Size size = background->getContentSize();
        if (size.width > 0) background->setScaleX(_cardWidth / size.width);
        background->setPosition(w / 4 + 10, size.height / 2);
        addChild(background);
        _cardHeight = size.height;
    } else {
        engine::logError("mission list: card picture '%s' is missing; drawing without it",
                         kBackground);
        _cardHeight = kFallbackCardHeight;
    }

    _icon = engine::Sprite::create(kDefaultIcon);
    if (!_icon) {
        engine::logError("mission list: icon picture '%s' is missing; cards show no default icon",
                         kDefaultIcon);
        _icon = engine::Sprite::create();
    }
    _icon->setPosition(90 * s, _cardHeight / 2);
    addChild(_icon.get());

    // The text fills the space right of the icon, clear of its ring, in a
    // size that stays readable as the window grows.
    const float iconRight = 90 * s + kIconMaxSide / 2;
    const float textLeft = iconRight + 14 * s;
    const float textRight = w / 4 + 10 + _cardWidth / 2 - 16 * s;
    _label = engine::Label::create("", kFont, kFontSize * s,
                                   engine::Size(std::max(1.0f, textRight - textLeft), 60 * s),
                                   engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    if (_label) {
        _label->setColor(kTextColor);
        _label->setPosition((textLeft + textRight) / 2, _cardHeight - 80);
        // Above the lock of an achievement not yet earned: the name stays readable.
        addChild(_label.get(), kTextZOrder);
    }
    return true;
}

bool OZMissionCell::isDone(const std::string& tstate) {
    return !tstate.empty() && tstate != "0" && tstate != "false";
}

void OZMissionCell::clearState() {
    for (engine::Node* node :
         {static_cast<engine::Node*>(_startMenu.get()), static_cast<engine::Node*>(_doneMark.get()),
          static_cast<engine::Node*>(_lock.get())}) {
        if (node) node->removeFromParent();
    }
    _startMenu = nullptr;
    _doneMark = nullptr;
    _lock = nullptr;
}

void OZMissionCell::showIcon(const std::string& icon) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    _icon->setScale(1.0f);
    if (engine::SpriteFrame* fallback = frames.getSpriteFrameByName(kDefaultIcon)) {
        _icon->setSpriteFrame(fallback);
    }
    if (icon == kNoneText) return;
    engine::SpriteFrame* frame = frames.getSpriteFrameByName(icon);
    if (!frame) {
        engine::logWarning(
            "mission list: task %s names icon '%s', which is not a known sprite "
            "frame; showing %s",
            _taskId.c_str(), icon.c_str(), kDefaultIcon);
        return;
    }
    _icon->setSpriteFrame(frame);
    // One factor for both sides, so a round ring stays round.
    const engine::Size size = _icon->getContentSize();
    float scale = 1.0f;
    if (size.width > kIconMaxSide) scale = std::min(scale, kIconWideScaleBase / size.width);
    if (size.height > kIconMaxSide) scale = std::min(scale, kIconMaxSide / size.height);
    _icon->setScale(scale);
}

void OZMissionCell::setData(const engine::ValueMap& record, bool taskTab) {
    clearState();
    const engine::ValueMap& base = baseConfig(record);
    _taskId = base.at(taskKey::kTid).asString();
    showIcon(base.at(taskKey::kTaskIcon).asString());

    const std::string name = base.at(taskKey::kTaskName).asString();
    if (_label) _label->setString(name == kNoneText ? base.at(taskKey::kTaskTip).asString() : name);

    const bool done = isDone(record.at(taskKey::kTstate).asString());
    const bool timed = base.at(taskKey::kTiming).asInt() > 0;
    const float w = engine::Director::getInstance().getWinSize().width;
    const float s = DataEnvironment::sharedData()->getScaleX();

    if (taskTab) {
        if (done) {
            _doneMark = engine::Sprite::create(kDoneMark);
            if (_doneMark) {
                _doneMark->setPosition(w / 2 - 60, 30);
                addChild(_doneMark.get());
            } else {
                engine::logError("mission list: picture '%s' is missing; done tasks show no mark",
                                 kDoneMark);
            }
        } else if (timed) {
            engine::MenuItem* start =
                engine::MenuItemImage::create(kStartButton, kStartButtonPressed,
                                              [this](engine::Ref* sender) { doCallback(sender); });
            if (start) {
                start->setScaleX(kStartScaleX);
                start->setScaleY(kStartScaleY);
                _startMenu = VisibleAreaMenu::create(start);
                _startMenu->setPosition(w / 2 - 60 * s, 30);
                addChild(_startMenu.get());
            } else {
                engine::logError(
                    "mission list: picture '%s' is missing; timed task %s cannot "
                    "be started from the list",
                    kStartButton, _taskId.c_str());
            }
        }
        return;
    }
    if (!done) {
        _lock = engine::Sprite::create(kLock);
        if (_lock) {
            const engine::Size size = _lock->getContentSize();
            if (size.width > 0) _lock->setScaleX((w / 2 - 60) / size.width);
            _lock->setPosition(w / 4 + 10, size.height / 2);
            addChild(_lock.get());
        } else {
            engine::logError(
                "mission list: picture '%s' is missing; locked achievements show "
                "no lock",
                kLock);
        }
    }
}

void OZMissionCell::doCallback(engine::Ref*) {
    engine::RefPtr<OZMissionCell> self(this);
    const engine::ValueMap payload{{ozkey::kTid, engine::Value(_taskId)}};
    OZEventBus::dispatchEvent(OZEVENT_OPEN_TIMING_TASK_IN_BOARD, &payload);
    if (_startMenu) {
        _startMenu->removeFromParent();
        _startMenu = nullptr;
    }
    OZEventBus::dispatchEvent(OZEVENT_CLOSE_TASK_BOARD);
}
