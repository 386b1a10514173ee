/*
 * Runs at most one timed task at a time, alternating between a pending pick and a countdown.
 * init() turns the task data into a list of text entries, so the data model must hold its data by
 * then or the list stays empty. Entering play schedules a pick; a pick or a board request goes
 * through start(), and the task's completion, the timeout or leaving play ends it with a stop
 * event. Both timers have this object as their target, so cancelScheduler() drops them together.
 */
#include "tasks/OZTimingTaskManager.h"

#include "GameServices.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZRandomUtil.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "tasks/OZTaskDataModel.h"
#include "tasks/OZTaskKeys.h"

using engine::Value;
using engine::ValueMap;

namespace {
// Separate keys tell the two timers apart under one target, which lets isPickScheduled() ask for
// the pick alone.
constexpr const char* kPickKey = "OZTimingTaskManager::selectATask";
constexpr const char* kTimeUpKey = "OZTimingTaskManager::timeUp";

engine::Scheduler* scheduler() {
    return engine::Director::getInstance().getScheduler();
}
}  // namespace

OZTimingTaskManager* OZTimingTaskManager::sharedInstance() {
    engine::RefPtr<OZTimingTaskManager>& instance = GameServices::get().timingTaskManager;
    if (!instance) instance = engine::RefPtr<OZTimingTaskManager>::adopt(new OZTimingTaskManager());
    return instance.get();
}

void OZTimingTaskManager::resetForTesting() {
    // Emptied before the manager goes: its teardown finds no manager.
    if (GameServices::running()) GameServices::get().timingTaskManager = nullptr;
}

OZTimingTaskManager::~OZTimingTaskManager() {
    // The timer callbacks capture this, so none may outlive the object.
    scheduler()->unscheduleAllForTarget(this);
}

void OZTimingTaskManager::init() {
    makeTidList();
    makeRandomTimeArr();
    _running = false;
    _enteredPlay = OZEventBus::addEventListener(
        OZEVENT_GAME_ENTER_MAIN_VIEW,
        [this](engine::Ref* record) { beginSelectAfterTaskObjLoaded(record); });
    _leftPlay = OZEventBus::addEventListener(OZEVENT_EXIT_MAIN_GAMEVIEW,
                                             [this](engine::Ref*) { exitGameView(); });
    _boardOpens = OZEventBus::addEventListener(
        OZEVENT_OPEN_TIMING_TASK_IN_BOARD,
        [this](engine::Ref* record) { dealBoardOpenTaskEvent(record); });
}

void OZTimingTaskManager::makeTidList() {
    _tidList.clear();
    engine::ValueObject* data = OZTaskDataModel::sharedInstance()->getData();
    if (!data) return;
    for (const auto& entry : data->getValue().asMap().at(taskKey::kTaskList).asMap()) {
        const ValueMap& config = entry.second.asMap().at(taskKey::kTaskCfg).asMap();
        const ValueMap& base = config.at(taskKey::kTaskBaseCfg).asMap();
        const int timing = base.at(taskKey::kTiming).asInt();
        if (timing <= 0) continue;
        // The board follows the task's last condition.
        std::string goal = "0", target = "0";
        const ValueMap& conditions = config.at(taskKey::kConditionCfg).asMap();
        // The guard is needed because end() - 1 has no element to point at in an empty map. With
        // goals 5 and then 20 the entry gets "20"; without conditions both texts stay "0".
        if (!conditions.empty()) {
            const ValueMap& last = (conditions.end() - 1)->second.asMap();
            goal = std::to_string(last.at(taskKey::kMaxValue).asInt());
            target = std::to_string(last.at(taskKey::kAoId).asInt());
        }
        _tidList.push_back(Value(ValueMap{
            {taskKey::kTime, Value(std::to_string(timing))},
            {taskKey::kTid, Value(std::to_string(base.at(taskKey::kTid).asInt()))},
            {taskKey::kTName, Value(base.at(taskKey::kTaskTip).asString())},
            {taskKey::kTIcon, Value(base.at(taskKey::kTaskIcon).asString())},
            {taskKey::kMaxValue, Value(goal)},
            {taskKey::kAoId, Value(target)},
        }));
    }
}

void OZTimingTaskManager::makeRandomTimeArr() {
    _randomTimes = {Value("60"), Value("120"), Value("240")};
}

void OZTimingTaskManager::beginSelectAfterTaskObjLoaded(engine::Ref*) {
    makeASelector();
}

void OZTimingTaskManager::makeASelector() {
    const Value* delay = OZRandomUtil::pickRandFromArray(_randomTimes);
    if (!delay) return;
    // The choice is a text such as "120", read here as 120 seconds.
    scheduler()->schedule([this](float dt) { selectATask(dt); }, this, kPickKey, delay->asFloat(),
                          0, 0.0f, false);
}

bool OZTimingTaskManager::isPickScheduled() const {
    return scheduler()->isScheduled(kPickKey, const_cast<OZTimingTaskManager*>(this));
}

void OZTimingTaskManager::selectATask(float) {
    cancelScheduler();
    // With an empty list no new pick is scheduled either, so picking rests until play is entered
    // again.
    if (_tidList.empty()) return;
    // Copied, because start() posts events while using the entry, and a reference would dangle if
    // the list were rebuilt meanwhile.
    const ValueMap entry = _tidList[OZRandomUtil::randomIndex(_tidList.size())].asMap();
    start(entry);
}

void OZTimingTaskManager::dealBoardOpenTaskEvent(engine::Ref* record) {
    if (_running) return;
    const Value* tid = OZEventBus::payloadOf(record).find(ozkey::kTid);
    if (!tid) return;
    const ValueMap* entry = findEntry(tid->asInt());
    if (!entry) return;
    const ValueMap copy = *entry;
    // Drops the pending pick, which would otherwise fire during the countdown and start a second
    // task. An unknown id has returned by now and leaves that pick in place.
    cancelScheduler();
    start(copy);
}

void OZTimingTaskManager::start(const ValueMap& entry) {
    // The state is set before the event goes out, so its listeners already see the new task as
    // running.
    _running = true;
    _currentTid = entry.at(taskKey::kTid).asInt();
    OZEventBus::dispatchEvent(OZEVENT_BEGIN_TIMING_TASK, &entry);
    _taskCompleted = OZEventBus::addEventListener(
        OZEVENT_TASK_COMPLETE, [this](engine::Ref* record) { cancelSelector(record); });
    scheduler()->schedule([this](float dt) { timeUp(dt); }, this, kTimeUpKey,
                          entry.at(taskKey::kTime).asFloat(), 0, 0.0f, false);
}

// The pointer leads into _tidList and holds only until that list changes.
const ValueMap* OZTimingTaskManager::findEntry(int tid) const {
    for (const Value& entry : _tidList) {
        if (entry.asMap().at(taskKey::kTid).asInt() == tid) return &entry.asMap();
    }
    return nullptr;
}

void OZTimingTaskManager::cancelSelector(engine::Ref* record) {
    const Value* tid = OZEventBus::payloadOf(record).find(ozkey::kTid);
    // Completions of other tasks arrive here too, so the id must match the running one.
    if (!_running || !tid || tid->asInt() != _currentTid) return;
    // The countdown goes first, so the same run cannot also time out and post a second stop with
    // "false".
    cancelScheduler();
    const ValueMap payload =
        OZEventBus::makePayload({{ozkey::kTid, Value(_currentTid)}, {ozkey::kSucc, Value("true")}});
    OZEventBus::dispatchEvent(OZEVENT_STOP_TIMING_TASK, &payload);
    // Cleared only after the stop event, so a board request made while it is being handled is
    // still refused.
    _running = false;
    makeASelector();
}

void OZTimingTaskManager::timeUp(float dt) {
    cancelScheduler();
    const ValueMap payload = OZEventBus::makePayload(
        {{ozkey::kTid, Value(_currentTid)}, {ozkey::kSucc, Value("false")}});
    OZEventBus::dispatchEvent(OZEVENT_STOP_TIMING_TASK, &payload);
    _running = false;
    // exitGameView() passes -100, which no elapsed time can be, so leaving play ends the task
    // without scheduling another pick.
    if (dt != kExitMarker) makeASelector();
}

void OZTimingTaskManager::exitGameView() {
    if (_running) {
        timeUp(kExitMarker);
    } else {
        // Nothing runs here, so the pick is dropped without a stop event.
        cancelScheduler();
    }
}

void OZTimingTaskManager::cancelScheduler() {
    scheduler()->unscheduleAllForTarget(this);
}
