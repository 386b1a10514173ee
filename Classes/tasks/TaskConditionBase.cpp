/*
 * Carries the state and the closing steps that the condition kinds share. A condition is built by
 * class name, initialized from its record and row, and then fed through updateData(), whose
 * handler decides whether the event counts. The kind's handler then calls back into the recording,
 * announcing and retiring methods here. The value of _timing steers these steps, so it has to be
 * set after initialization and before events arrive.
 */
#include "tasks/TaskConditionBase.h"

#include <climits>

#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "tasks/ConditionInfo.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskKeys.h"

using engine::Value;
using engine::ValueMap;

// Timers are filed under this object's address, so they must go before the object does.
TaskConditionBase::~TaskConditionBase() {
    engine::Director::getInstance().getScheduler()->unscheduleAllForTarget(this);
}

bool TaskConditionBase::check() {
    return _finished;
}

// The order matters: the row is stored before the members are read from it, and the handler is
// registered once they are filled. Timing goes back to 0 here, so a caller sets it afterwards.
void TaskConditionBase::initConditionWithInfoAndConfig(const ValueMap& record,
                                                       const ValueMap& row) {
    _finished = false;
    _timing = 0;
    _countDownRunning = false;
    _streak = 0;
    _handler = nullptr;
    _conditionRow = row;
    constructConditionPropertyWithConditionInfo(record);
    registerConditionEvent();
}

void TaskConditionBase::constructConditionPropertyWithConditionInfo(const ValueMap& record) {
    _conditionId = record.at(taskKey::kTcid).asInt();
    _taskId = record.at(taskKey::kTid).asInt();
    _finished = record.at(taskKey::kFinished).asInt() != 0;
    _progress = record.at(taskKey::kValue).asInt();
    _actionId = _conditionRow.at(taskKey::kActionId).asInt();
    _target = _conditionRow.at(taskKey::kAoId).asInt();
    _goal = _conditionRow.at(taskKey::kMaxValue).asInt();
    _series = _conditionRow.at(taskKey::kSeries).asInt();
    _depend = _conditionRow.at(taskKey::kDepend).asInt();
    _net = _conditionRow.at(taskKey::kNet).asInt();
}

void TaskConditionBase::updateData(const ValueMap& payload) {
    if (!_handler || _finished) return;
    // The handler may post events whose listeners reach back into this
    // condition; keep it alive for the whole call.
    engine::RefPtr<TaskConditionBase> self(this);
    // Finishing clears _handler from inside the call, through removeUpdateDataSelector() or
    // detach(); running a copy keeps the function alive until it returns.
    Handler handler = _handler;
    handler(payload);
}

void TaskConditionBase::registerConditionEvent() {}

void TaskConditionBase::removeUpdateDataSelector() {
    if (_timing <= 0) _handler = nullptr;
}

void TaskConditionBase::detach() {
    _handler = nullptr;
    engine::Director::getInstance().getScheduler()->unscheduleAllForTarget(this);
}

// The record is edited in place and then handed back to the model. Without loaded data nothing is
// written, and the progress stays in this object alone.
void TaskConditionBase::resetDataToDB() {
    if (_timing > 0) return;
    OZTaskDataModel* model = OZTaskDataModel::sharedInstance();
    engine::ValueObject* data = model->getData();
    if (!data) return;
    ValueMap& conditions = data->getValue().asMap()[taskKey::kConditions].asMap();
    Value* record = conditions.find(std::to_string(_conditionId));
    if (!record) return;  // not a condition of the loaded files
    record->asMap().set(taskKey::kFinished, Value(_finished ? "1" : "0"));
    record->asMap().set(taskKey::kValue, Value(std::to_string(_progress)));
    model->setData(data);
}

void TaskConditionBase::dispatchConditionCompleteEvent() {
    const ValueMap payload = OZEventBus::makePayload(
        {{ozkey::kTid, Value(_taskId)}, {ozkey::kTcid, Value(_conditionId)}});
    OZEventBus::dispatchEvent(OZEVENT_TASKCONDITION_COMPLETE, &payload);
}

// Opening keeps the counts as they are. Closing at 3 of 5 drops them, so the next countdown starts
// from 0.
void TaskConditionBase::dealCountDown(bool running) {
    _countDownRunning = running;
    if (!running) resetFinishedState(false);
}

void TaskConditionBase::resetFinishedState(bool finished) {
    _finished = finished;
    _progress = 0;
    _streak = 0;
}

TaskConditionBase::Registry& TaskConditionBase::classInfoMap() {
    static Registry registry;
    return registry;
}

// An info without a factory is left out, which lets CreateObject() call what it finds without a
// null check.
void TaskConditionBase::Register(ConditionInfo* info) {
    if (!info) return;
    if (info->getFactory()) classInfoMap()[info->getClassName()] = info->getFactory();
}

engine::RefPtr<TaskConditionBase> TaskConditionBase::CreateObject(const std::string& className) {
    const Registry& registry = classInfoMap();
    auto it = registry.find(className);
    if (it == registry.end()) return nullptr;
    // The factory's object already has a count of 1; adopting takes that reference over instead of
    // adding a second one that nobody would release.
    return engine::RefPtr<TaskConditionBase>::adopt(it->second());
}

// "4,9," gives "4" and "9", while ",5" gives an empty piece and "5": only an empty piece at the
// end is dropped.
std::vector<std::string> TaskConditionBase::convertFishId(const std::string& text) {
    std::vector<std::string> fish;
    if (text == "-1") return fish;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(',', start);
        if (end == std::string::npos) {
            if (start < text.size()) fish.push_back(text.substr(start));
            break;
        }
        fish.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fish;
}

bool TaskConditionBase::passesGate() const {
    if (_timing == 0) return true;
    return _timing > 0 && _countDownRunning;
}

// A cannon level in the payload settles the matter before the magic type is looked at. With depend
// 2, magic type 2 matches and a laser shot does not.
bool TaskConditionBase::magicOrLaserSourceMatches(const ValueMap& payload) const {
    if (payload.contains(ozkey::kPaoLevel)) return _depend <= 0;
    int magic = 0;
    return readInt(payload, ozkey::kMagicType, magic) && magic == _depend;
}

// With depend 3, level 3 passes; level 4 or a payload without a level fails.
bool TaskConditionBase::cannonMatches(const ValueMap& payload) const {
    if (_depend <= 0) return true;
    int gun = 0;
    return readInt(payload, ozkey::kPaoLevel, gun) && gun == _depend;
}

// When the key is missing, out keeps the caller's value.
bool TaskConditionBase::readInt(const ValueMap& payload, const char* key, int& out) {
    const Value* value = payload.find(key);
    if (!value) return false;
    out = value->asInt();
    return true;
}

// The sum is taken in a wider type because int overflow is undefined; 2147483647 plus 1 stays
// 2147483647.
int TaskConditionBase::addClamped(int progress, int amount) {
    const long long sum = static_cast<long long>(progress) + amount;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}
