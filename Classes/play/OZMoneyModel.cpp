/*
 * Keeps the stored balance and the wheels in step. The balance lives in the shared player data and
 * is read afresh each time, while this class holds the wheels, units first. initNumNode sets them
 * without rolling; later changes pass through setMoney, which stores first and rolls after.
 */
#include "play/OZMoneyModel.h"

#include <algorithm>
#include <climits>

#include "app/DataEnvironment.h"

namespace {
float uiScale() {
    const float s = DataEnvironment::sharedData()->getScaleX();
    return s > 0.0f ? s : 1.0f;
}
}  // namespace

OZMoneyModel::OZMoneyModel() {
    initNumNode();
}

OZMoneyModel::~OZMoneyModel() = default;

void OZMoneyModel::initNumNode() {
    _digits.clear();
    const float s = uiScale();
    // A balance of 1234 gives the wheels 4, 3, 2, 1, 0, 0, 0.
    int rest = std::min(getMoney(), kMaxShown);
    for (int i = 0; i < _digitCount; ++i) {
        OZMoneyNode* wheel = OZMoneyNode::create();
        // Skipping before the division leaves this digit for the next wheel, so list positions
        // still match decimal places.
        if (!wheel) continue;
        wheel->showDigit(rest % 10);
        wheel->setScale(s);
        _digits.pushBack(wheel);
        rest /= 10;
    }
}

int OZMoneyModel::getMoney() const {
    return DataEnvironment::sharedData()->getCurGold();
}

void OZMoneyModel::setMoney(int money) {
    DataEnvironment::sharedData()->setCurGold(money);
    // Seven wheels: a larger balance shows as all nines rather than losing
    // its top digits.
    int rest = std::clamp(money, 0, kMaxShown);
    for (size_t i = 0; i < _digits.size(); ++i) {
        _digits.at(i)->setNumber(rest % 10);
        rest /= 10;
    }
}

void OZMoneyModel::addGoldNumber(int amount) {
    if (amount < 0) {
        // INT_MIN has no positive counterpart; no shot costs that much.
        DataEnvironment::sharedData()->setCoinCost(amount == INT_MIN ? INT_MAX : -amount);
    }
    // With 30 in hand, an amount of -50 records a cost of 50 and leaves 0.
    const int money = std::max(0, DataEnvironment::saturatingAdd(getMoney(), amount));
    setMoney(money);
}
