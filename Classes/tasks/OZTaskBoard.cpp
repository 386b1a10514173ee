/*
 * Builds a small panel laid out from the background picture's size times one scale factor, then
 * fills it from a task entry. init creates the labels and the icon, and setData supplies the task
 * and subscribes to catch events. From then on setTime drives the clock and setCurNum moves the
 * count, matching events against the target and task id that setData stored. So init must come
 * first, and setData before either update.
 */
#include "tasks/OZTaskBoard.h"

#include <algorithm>

#include "app/DataEnvironment.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tasks/OZTaskKeys.h"

using engine::Label;
using engine::Size;
using engine::Sprite;
using engine::TextHAlignment;
using engine::TextVAlignment;

namespace {
constexpr engine::Color3B kGold{255, 215, 0};

std::string countText(int count, int goal) {
    return std::to_string(count) + "/" + std::to_string(goal);
}
}  // namespace

OZTaskBoard* OZTaskBoard::create() {
    return engine::createObject<OZTaskBoard>();
}

bool OZTaskBoard::init() {
    if (!engine::Layer::init()) return false;
    // Before the main menu has measured the screen the factor is unset.
    const float s = DataEnvironment::sharedData()->getScaleX();
    // A factor of 1 stands in, because zero would shrink the picture, the font sizes and the label
    // boxes to nothing.
    _scale = s > 0.0f ? s : 1.0f;

    _background = Sprite::create(kBackground);
    if (!_background) _background = Sprite::create();  // the cache has logged why
    _background->setScale(_scale);
    const Size picture = _background->getContentSize();
    const float w = picture.width * _scale;
    const float h = picture.height * _scale;
    setContentSize(Size(w, h));
    _background->setPosition(w / 2, h / 2);
    addChild(_background, 0);

    // The text box is 30 scaled units narrower than the picture, which leaves a margin. The
    // progress label uses the same box and position but aligns right, so time and count share one
    // line.
    _timeLabel = Label::create("00:00", kFont, 24 * _scale, Size(w - 30 * _scale, 40 * _scale),
                               TextHAlignment::Left, TextVAlignment::Top);
    _timeLabel->setPosition(w / 2, h - 26 * _scale);
    _timeLabel->setColor(kGold);
    addChild(_timeLabel, 1);

    _icon = Sprite::create();
    // Stays hidden until setData finds a frame for it.
    _icon->setVisible(false);
    _icon->setPosition(w / 2 + 50 * _scale, h - 26 * _scale);
    addChild(_icon, 0);

    _progressLabel = Label::create("0/0", kFont, 24 * _scale, Size(w - 30 * _scale, 40 * _scale),
                                   TextHAlignment::Right, TextVAlignment::Top);
    _progressLabel->setPosition(w / 2, h - 26 * _scale);
    _progressLabel->setColor(kGold);
    _progressLabel->setVisible(false);
    addChild(_progressLabel, 1);

    _titleLabel = Label::create("", kFont, 20 * _scale, Size(w - 30 * _scale, h - 60 * _scale),
                                TextHAlignment::Left, TextVAlignment::Top);
    _titleLabel->setPosition(w / 2, h / 2 - 20 * _scale);
    _titleLabel->setColor(kGold);
    addChild(_titleLabel, 0);
    return true;
}

void OZTaskBoard::setData(const engine::ValueMap& entry) {
    _titleLabel->setString(entry.at(taskKey::kTName).asString());
    _timeLeft = entry.at(taskKey::kTime).asFloat();
    _taskId = entry.at(taskKey::kTid).asInt();

    const std::string icon = entry.at(taskKey::kTIcon).asString();
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(icon);
    if (frame) {
        _icon->setSpriteFrame(frame);
        const Size size = _icon->getContentSize();
        if (size.width > 0 && size.height > 0) {
            // The smaller ratio fits the frame into 50 by 30 scaled units without distorting it.
            // With _scale 1, a 100 by 40 frame gets min(0.75, 0.5) = 0.5 and is drawn 50 by 20.
            _icon->setScale(std::min(30 * _scale / size.height, 50 * _scale / size.width));
        }
        _icon->setVisible(true);
    } else {
        engine::logWarning("task board: no sprite frame named \"%s\" for task %d; no icon",
                           icon.c_str(), _taskId);
    }

    // The handler captures this without retaining it, so the subscription must not outlive the
    // board. _counts holds it, and removeEvent can end it earlier.
    _counts = OZEventBus::addEventListener(OZEVENT_TIMING_TASK_CATCH_AOID,
                                           [this](engine::Ref* record) { setCurNum(record); });
    _progressLabel->setVisible(true);
    _goal = entry.at(taskKey::kMaxValue).asInt();
    _target = entry.at(taskKey::kAoId).asInt();
    _progressLabel->setString(countText(0, _goal));
}

std::string OZTaskBoard::formatTime(float seconds) {
    // Fractions are cut off: 125.9 seconds gives 2 minutes and 5 seconds, "02:05". From 100
    // minutes on the text grows, so 6000 seconds reads "100:00".
    const int minutes = static_cast<int>(seconds / 60);
    const int secs = static_cast<int>(seconds) % 60;
    return std::to_string(minutes / 10) + std::to_string(minutes % 10) + ":" +
           std::to_string(secs / 10) + std::to_string(secs % 10);
}

float OZTaskBoard::setTime(float dt) {
    _timeLeft -= dt;
    // Zero is still written as "00:00". Below zero the last text stays, and the negative result
    // tells the caller that time is up.
    if (_timeLeft >= 0) _timeLabel->setString(formatTime(_timeLeft));
    return _timeLeft;
}

void OZTaskBoard::setCurNum(engine::Ref* record) {
    const engine::ValueMap& payload = OZEventBus::payloadOf(record);
    const engine::Value* aoid = payload.find(ozkey::kAoId);
    const engine::Value* tid = payload.find(ozkey::kTid);
    const engine::Value* value = payload.find(ozkey::kValue);
    // Another task with the same target kind must not move this count.
    if (!aoid || !tid || !value || aoid->asInt() != _target || tid->asInt() != _taskId) return;
    setFinishNumber(value->asInt());
}

void OZTaskBoard::setFinishNumber(int count) {
    // A count past the goal leaves the last text standing: with goal 5, a 6 arriving after "5/5"
    // changes nothing.
    if (count > _goal) return;
    _progressLabel->setString(countText(count, _goal));
}

void OZTaskBoard::removeEvent() {
    _counts.disconnect();
}
