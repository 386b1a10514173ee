/*
 * Runs the double-experience clock and mirrors it into the player data store. init loads the
 * stored time, setTime takes dt off it and writes the rest back, and addTime extends the same
 * counter. Here addTime is the one that also calls saveData. The time label stays empty until
 * setTime first runs.
 */
#include "play/OZTimeDownForDoubleExp.h"

#include <cmath>
#include <cstdio>

#include "app/DataEnvironment.h"
#include "app/OZUtils.h"
#include "engine/Label.h"

namespace {
const engine::Color3B kGold{255, 215, 0};
}  // namespace

OZTimeDownForDoubleExp* OZTimeDownForDoubleExp::create() {
    return engine::createObject<OZTimeDownForDoubleExp>();
}

bool OZTimeDownForDoubleExp::init() {
    DataEnvironment* data = DataEnvironment::sharedData();
    const float s = data->getScaleX();
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 125}, kWidth * s,
                                           kHeight * s)) {
        return false;
    }
    _remaining = data->getDoubleExpTime();

    _titleLabel = engine::Label::create(OZUtils::getLocaleString(kTitleKey), kFont, kTitleSize * s);
    if (!_titleLabel) return false;
    _titleLabel->setPosition(kWidth / 2 * s, 52.0f * s);
    _titleLabel->setColor(kGold);
    addChild(_titleLabel);

    _timeLabel = engine::Label::create("", kFont, 30.0f * s);
    if (!_timeLabel) return false;
    _timeLabel->setPosition(kWidth / 2 * s, 22.0f * s);
    _timeLabel->setColor(kGold);
    addChild(_timeLabel, 1);
    return true;
}

void OZTimeDownForDoubleExp::addTime() {
    // Extends what is left instead of restarting the hour: 600 seconds left become 4200.
    _remaining += kHourSeconds;
    DataEnvironment* data = DataEnvironment::sharedData();
    data->setDoubleExpTime(_remaining);
    data->saveData();
}

float OZTimeDownForDoubleExp::setTime(float dt) {
    _remaining -= dt;
    DataEnvironment* data = DataEnvironment::sharedData();
    // Exactly 0 still counts as running and shows 00:00. Once below 0, _remaining stays negative,
    // so further calls end here again until addTime lifts it.
    if (_remaining < 0.0f) {
        data->setDoubleExp(1);
        data->setDoubleExpTime(0.0f);
        return _remaining;
    }
    data->setDoubleExpTime(_remaining);
    _timeLabel->setString(formatTime(_remaining));
    return _remaining;
}

std::string OZTimeDownForDoubleExp::formatTime(float remaining) {
    const long whole =
        std::isfinite(remaining) && remaining > 0.0f ? static_cast<long>(remaining) : 0;
    // Minutes do not wrap at an hour, so their tens can have two digits: 7199 seconds print as 11,
    // 9, 5 and 9.
    const long minutes = whole / 60;
    const long seconds = whole % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%ld%ld:%ld%ld", minutes / 10, minutes % 10, seconds / 10,
                  seconds % 10);
    return text;
}
