/*
 * Draws one task or achievement as a card and lets an open timed task be started from it. init
 * builds the parts that stay for the card's life: plate, ring, icon and four labels. setData then
 * fills them from a record and rebuilds the parts that depend on its state, so init has to come
 * first and setData may be repeated. A tap on the start button goes through doCallback, which
 * reaches the rest of the program through two events on the bus.
 */
#include "screens/OZMissionCell.h"

#include <algorithm>
#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZUtils.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskKeys.h"

namespace {

constexpr const char* kFont = "Bold";
constexpr const char* kGoalFont = "Helvetica";
constexpr float kFontSize = 22.0f;
// Card geometry in UI points (times the UI scale): one text line's height,
// the space above the name, and half the corner mark's or button's width.
constexpr float kLineHeight = 28.0f;
constexpr float kTopMargin = 8.0f;
constexpr float kCornerHalfWidth = 48.0f;
// The card picture, which every text of the card lies on.
constexpr const char* kPlateName = "mission-card";
const engine::Color3B kTextColor{102, 51, 0};
constexpr float kIconMaxSide = 68.0f;
constexpr float kIconWideScaleBase = 70.0f;
constexpr float kStartScaleX = 0.6f;
constexpr float kStartScaleY = 0.8f;
// The card's height in UI points: five text lines and their margins.
constexpr float kCardHeight = 156.0f;
constexpr int kTextZOrder = 2;

// A menu that only answers touches inside the visible part of the scroll
// view it lies in (its content is drawn clipped, its items are not).
class VisibleAreaMenu : public engine::Menu {
  public:
    static VisibleAreaMenu* create(engine::MenuItem* item) {
        return engine::createObject<VisibleAreaMenu>(std::vector<engine::MenuItem*>{item});
    }

    // Looks upward at each touch for the nearest scroll view and tests the touch in that view's
    // own coordinates; the edges count as inside. Returning false leaves the touch unclaimed, so
    // the item is not pressed. With no scroll view above it, the menu behaves like a plain one.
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

// Returns a reference into the record, so the record must outlive its use. Both nested maps are
// read without a fallback and have to be there.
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
    // In a 960 wide window at a scale of 1 the card is 480 - 60 = 420 wide; centred at 960 / 4 +
    // 10 = 250, it spans x = 40 to 460.
    _cardWidth = w / 2 - 60 * s;

    // The card grows with the UI scale in both directions, so its three
    // lines of text keep a readable size at every window size.
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        // The size checks avoid a division by zero. The card height is set with or without the
        // picture, because the layout below is built on it.
        const engine::Size size = background->getContentSize();
        if (size.width > 0) background->setScaleX(_cardWidth / size.width);
        _cardHeight = kCardHeight * s;
        if (size.height > 0) background->setScaleY(_cardHeight / size.height);
        background->setPosition(w / 4 + 10, _cardHeight / 2);
        background->setName(kPlateName);
        addChild(background);
    } else {
        engine::logError("mission list: card picture '%s' is missing; drawing without it",
                         kBackground);
        _cardHeight = kCardHeight * s;
    }

    if (engine::Sprite* ring = engine::Sprite::create(kIconRing)) {
        ring->setScale(s);
        ring->setPosition(90 * s, _cardHeight / 2);
        addChild(ring);
    } else {
        engine::logError("mission list: picture '%s' is missing; icons show without their ring",
                         kIconRing);
    }

    _icon = engine::Sprite::create(kDefaultIcon);
    if (!_icon) {
        engine::logError("mission list: icon picture '%s' is missing; cards show no default icon",
                         kDefaultIcon);
        // An empty sprite stands in, so that the lines below and showIcon can use _icon without a
        // null check.
        _icon = engine::Sprite::create();
    }
    _icon->setPosition(90 * s, _cardHeight / 2);
    addChild(_icon.get());

    // The texts fill the space right of the icon, clear of its ring: the
    // name on top, the goal in up to two lines, then progress and reward,
    // each on its own line so long counts never wrap, stopping short of the
    // done mark or start button in the corner.
    const float iconRight = 90 * s + kIconMaxSide * s / 2;
    const float textLeft = iconRight + 14 * s;
    const float textRight = w / 4 + 10 + _cardWidth / 2 - 16 * s;
    // At w = 960 and s = 1 the texts start at 90 + 34 + 14 = 138; name and goal may run to 444,
    // progress and reward to min(444, 480 - 60 - 48) = 372.
    const float statusRight = std::min(textRight, w / 2 - 60 * s - kCornerHalfWidth * s);
    // Builds one label whose box hangs down from top by the given number of lines. The width is
    // kept at 1 or more, since a narrow window could make it zero or negative. A label that cannot
    // be made gives a null pointer, which showTexts checks for.
    auto makeLabel = [&](const char* font, float right, float top, float lines) {
        const float height = kLineHeight * s * lines;
        engine::Label* label = engine::Label::create(
            "", font, kFontSize * s, engine::Size(std::max(1.0f, right - textLeft), height),
            engine::TextHAlignment::Left, engine::TextVAlignment::Center);
        if (!label) return engine::RefPtr<engine::Label>();
        label->setColor(kTextColor);
        label->setPosition((textLeft + right) / 2, top - height / 2);
        label->setPlateName(kPlateName);
        // Above the lock of an achievement not yet earned: the texts stay readable.
        addChild(label, kTextZOrder);
        return engine::RefPtr<engine::Label>(label);
    };
    // The lines are stacked down from the top edge: at a scale of 1 the name takes 148 to 120, the
    // goal 120 to 64, progress 64 to 36 and reward 36 to 8, which leaves a margin of 8 below as
    // well.
    const float top = _cardHeight - kTopMargin * s;
    _label = makeLabel(kFont, textRight, top, 1);
    _goalLabel = makeLabel(kGoalFont, textRight, top - kLineHeight * s, 2);
    _progressLabel = makeLabel(kGoalFont, statusRight, top - 3 * kLineHeight * s, 1);
    _rewardLabel = makeLabel(kGoalFont, statusRight, top - 4 * kLineHeight * s, 1);
    return true;
}

// The comparison is exact, so "1" and "true" mean done, but "00" and "False" do too.
bool OZMissionCell::isDone(const std::string& tstate) {
    return !tstate.empty() && tstate != "0" && tstate != "false";
}

// Takes away what the last record added and nulls the pointers, so a refilled card keeps no old
// lock, mark or button and the getters report what is shown now. The labels and the icon stay, as
// setData overwrites them.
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

// Goes back to the default picture and the plain UI scale first, so a refilled card does not keep
// the previous task's icon when the new one is none or unknown.
void OZMissionCell::showIcon(const std::string& icon) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    const float s = DataEnvironment::sharedData()->getScaleX();
    _icon->setScale(s);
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
    // The new frame goes in before the size is read, because the scale below has to fit the new
    // picture.
    _icon->setSpriteFrame(frame);
    // One factor for both sides, so a round ring stays round.
    const engine::Size size = _icon->getContentSize();
    // Starting from 1 means icons are shrunk to fit but not enlarged. A 140 x 100 icon gets min(70
    // / 140, 68 / 100) = 0.5. A width of 69 is over the limit, but 70 / 69 is above 1, so that
    // icon keeps its size.
    float scale = 1.0f;
    if (size.width > kIconMaxSide) scale = std::min(scale, kIconWideScaleBase / size.width);
    if (size.height > kIconMaxSide) scale = std::min(scale, kIconMaxSide / size.height);
    _icon->setScale(scale * s);
}

// Sums over the conditions in the task's config, not over the saved states, so a condition without
// a state still adds its target, with a count of 0. Example: targets 10 and 5, the first with
// value 4 and the second finished with value 3, give 4 + 5 = 9 of 15. Null conditionStates treats
// the conditions as not begun.
OZMissionCell::Progress OZMissionCell::taskProgress(const engine::ValueMap& record,
                                                    const engine::ValueMap* conditionStates) {
    Progress progress;
    const engine::ValueMap& config = record.at(taskKey::kTaskCfg).asMap();
    const engine::Value* rows = config.find(taskKey::kConditionCfg);
    if (!rows || !rows->isMap()) return progress;
    for (const auto& [tcid, row] : rows->asMap()) {
        const engine::Value* max = row.asMap().find(taskKey::kMaxValue);
        // An absent or negative maximum becomes 0; std::clamp below needs an upper bound that is
        // not under its lower one.
        const int target = max ? std::max(0, max->asInt()) : 0;
        int count = 0;
        const engine::Value* state = conditionStates ? conditionStates->find(tcid) : nullptr;
        if (state && state->isMap()) {
            const engine::Value* finished = state->asMap().find(taskKey::kFinished);
            const engine::Value* value = state->asMap().find(taskKey::kValue);
            count = finished && finished->asInt() == 1 ? target : (value ? value->asInt() : 0);
        }
        progress.target += target;
        // Extra counts do not make up for other conditions: 12 of 10 adds 10.
        progress.done += std::clamp(count, 0, target);
    }
    // A done task shows as full even if its saved counts fall short or are gone.
    if (isDone(record.at(taskKey::kTstate).asString())) progress.done = progress.target;
    return progress;
}

// Writes all four lines on each call and blanks those with nothing to say, so no text of an
// earlier record is left. A task without a name shows its goal on the name line, and the goal line
// is then emptied to avoid saying it twice.
void OZMissionCell::showTexts(const engine::ValueMap& record) {
    const engine::ValueMap& base = baseConfig(record);
    const std::string name = base.at(taskKey::kTaskName).asString();
    const engine::Value* tip = base.find(taskKey::kTaskTip);
    const std::string goal = tip ? tip->asString() : std::string();
    if (_label) _label->setString(name == kNoneText ? goal : name);
    if (_goalLabel) _goalLabel->setString(name == kNoneText || goal == kNoneText ? "" : goal);

    // Without task data, or with data that is not a map, states is null and the count is 0 unless
    // the task is done.
    const engine::ValueObject* data = OZTaskDataModel::sharedInstance()->getData();
    const engine::Value* states = data && data->getValue().isMap()
                                      ? data->getValue().asMap().find(taskKey::kConditions)
                                      : nullptr;
    const Progress progress =
        taskProgress(record, states && states->isMap() ? &states->asMap() : nullptr);
    if (_progressLabel) {
        _progressLabel->setString(
            progress.target > 0 ? OZUtils::formatText(OZUtils::getLocaleString("TASK_PROGRESS"),
                                                      {engine::Value(progress.done),
                                                       engine::Value(progress.target)})
                                : std::string());
    }
    // An award of 0 still gets its line; a missing entry blanks it.
    const engine::Value* award = base.find(taskKey::kAwardCoin);
    if (_rewardLabel) {
        _rewardLabel->setString(award ? OZUtils::formatText(OZUtils::getLocaleString("TASK_REWARD"),
                                                            {engine::Value(award->asInt())})
                                      : std::string());
    }
}

void OZMissionCell::setData(const engine::ValueMap& record, bool taskTab) {
    clearState();
    const engine::ValueMap& base = baseConfig(record);
    // Set before showIcon, whose warning names the task by this id.
    _taskId = base.at(taskKey::kTid).asString();
    showIcon(base.at(taskKey::kTaskIcon).asString());

    showTexts(record);

    const bool done = isDone(record.at(taskKey::kTstate).asString());
    const bool timed = base.at(taskKey::kTiming).asInt() > 0;
    const float w = engine::Director::getInstance().getWinSize().width;
    const float s = DataEnvironment::sharedData()->getScaleX();

    // On the tasks tab a done task gets the mark, even if it is timed, and an open timed one gets
    // the button. An open task whose timing value is not above 0 gets neither.
    if (taskTab) {
        if (done) {
            _doneMark = engine::Sprite::create(kDoneMark);
            if (_doneMark) {
                _doneMark->setScale(s);
                _doneMark->setPosition(w / 2 - 60 * s, 30 * s);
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
                start->setScaleX(kStartScaleX * s);
                start->setScaleY(kStartScaleY * s);
                _startMenu = VisibleAreaMenu::create(start);
                _startMenu->setPosition(w / 2 - 60 * s, 30 * s);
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
    // An earned achievement shows nothing extra; the others get a lock stretched to the card's own
    // size and place.
    if (!done) {
        _lock = engine::Sprite::create(kLock);
        if (_lock) {
            const engine::Size size = _lock->getContentSize();
            if (size.width > 0) _lock->setScaleX(_cardWidth / size.width);
            if (size.height > 0) _lock->setScaleY(_cardHeight / size.height);
            _lock->setPosition(w / 4 + 10, _cardHeight / 2);
            addChild(_lock.get());
        } else {
            engine::logError(
                "mission list: picture '%s' is missing; locked achievements show "
                "no lock",
                kLock);
        }
    }
}

// The local reference keeps the card alive to the end: the close event makes the mission screen
// call its delegate, which takes the screen down and may release it with its cards. The start
// event goes out first, while the screen still stands. _startMenu is checked after it, since a
// listener could have refilled the card and cleared the button.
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
