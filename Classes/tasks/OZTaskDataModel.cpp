/*
 * Turns rows of tasks, conditions and actions into lookup tables and keeps the player's progress
 * as one shared map, saved as compact texts. init() loads and checks the rows, builds blank
 * progress records from them, lays any cached flags and counts over these and attaches the
 * configuration to each task record. Later writes, periodic or on entering the background, go
 * through stageCache(), which recomputes _summary from the live map. _summary thus serves both
 * directions: it holds the parsed cache on the way in and the texts to store on the way out.
 */
#include "tasks/OZTaskDataModel.h"

#include <algorithm>
#include <set>

#include "GameServices.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Scheduler.h"
#include "engine/SettingsStore.h"
#include "tasks/OZBitSetUtil.h"
#include "tasks/OZTaskAssert.h"
#include "tasks/OZTaskKeys.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueObject;
using engine::ValueVector;

namespace {
constexpr const char* kSource = "Classes/OZTaskDataModel";
constexpr const char* kCacheTimerKey = "OZTaskDataModel::cacheData";

// Belongs to the process and not to the model, so names given to setTaskFiles() survive
// resetForTesting() and apply to the model created after it.
struct TaskFiles {
    std::string config = taskKey::kTaskConfigFile;
    std::string conditions = taskKey::kTaskConditionsFile;
    std::string operations = taskKey::kTaskOperationsFile;
};

TaskFiles& taskFiles() {
    static TaskFiles files;
    return files;
}

// An id as the decimal text of the number it starts with ("03" and 3 are
// the same task).
std::string idText(const Value& value) {
    return std::to_string(value.asInt());
}

// Every scalar of a row as text, so all readers see one representation.
ValueMap textRow(const ValueMap& row) {
    ValueMap out;
    for (const auto& [key, value] : row) {
        if (value.isArray() || value.isMap() || value.isNull()) {
            out.set(key, value);
        } else {
            out.set(key, Value(value.asString()));
        }
    }
    return out;
}

// The rows of a task file, or none (with one log line) when it is unusable.
ValueVector readRows(const std::string& file) {
    const Value root = engine::plist::readFile(file);
    if (root.isNull()) return {};  // readFile has said why
    if (!root.isArray()) {
        engine::logError("%s: the top level is not an array of rows; it gives no rows",
                         file.c_str());
        return {};
    }
    ValueVector rows;
    size_t skipped = 0;
    for (const Value& row : root.asArray()) {
        if (row.isMap()) {
            rows.push_back(Value(textRow(row.asMap())));
        } else {
            ++skipped;
        }
    }
    if (skipped) {
        engine::logError("%s: %zu rows are not dictionaries and were skipped", file.c_str(),
                         skipped);
    }
    return rows;
}

// Whether the keys of `map` are exactly "0" .. size-1.
bool denseIds(const ValueMap& map) {
    std::set<int> ids;
    // The set sorts the ids and folds equal ones, so one pass against a counter is enough. Ids 0,
    // 1 and 3 fail when 3 meets the expected 2; an empty map passes.
    for (const auto& entry : map) ids.insert(Value::parseInt(entry.first));
    int expected = 0;
    for (int id : ids) {
        if (id != expected++) return false;
    }
    return true;
}

// The text after the first occurrence of `marker`, or "" without one.
std::string after(const std::string& text, const std::string& marker) {
    // The marker may stand anywhere in the text: "ta0110" with "ta" gives "0110". The default text
    // "empty" contains neither "ta" nor "con", so an entry missing from the store comes out as no
    // flags at all.
    const size_t at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}
}  // namespace

OZTaskDataModel* OZTaskDataModel::sharedInstance() {
    engine::RefPtr<OZTaskDataModel>& instance = GameServices::get().taskDataModel;
    if (!instance) instance = engine::RefPtr<OZTaskDataModel>::adopt(new OZTaskDataModel());
    return instance.get();
}

void OZTaskDataModel::resetForTesting() {
    // Emptied before the model goes: its teardown finds no model.
    if (GameServices::running()) GameServices::get().taskDataModel = nullptr;
}

void OZTaskDataModel::setTaskFiles(const std::string& taskConfig, const std::string& conditions,
                                   const std::string& operations) {
    TaskFiles& files = taskFiles();
    files.config = taskConfig.empty() ? taskKey::kTaskConfigFile : taskConfig;
    files.conditions = conditions.empty() ? taskKey::kTaskConditionsFile : conditions;
    files.operations = operations.empty() ? taskKey::kTaskOperationsFile : operations;
}

// The timer callback captures a bare this, so it has to leave the scheduler before the object is
// gone.
OZTaskDataModel::~OZTaskDataModel() {
    engine::Director::getInstance().getScheduler()->unscheduleAllForTarget(this);
}

void OZTaskDataModel::init() {
    if (_initialised) {
        engine::logWarning("OZTaskDataModel::init called again; the task data is kept as it is");
        return;
    }
    // Set before the ready event is posted, because its listeners call getTaskConfig(), which
    // returns null while this is false.
    _initialised = true;
    _dirty = false;
    _taskConfig.clear();
    _conditionsByTask.clear();
    _summary.clear();
    initTaskConfig();

    auto& store = engine::SettingsStore::getInstance();
    const std::string cachedTasks =
        store.getStringForKey(taskKey::kCacheTaskState, taskKey::kCacheEmpty);
    ValueMap data;
    // The task flags entry alone decides between a first run and a restore; the condition entries
    // may be absent in a restore.
    if (cachedTasks == taskKey::kCacheEmpty) {
        data = formatData(makeUserTaskInfo());
        // Fills _summary so that getStateSummary() has content after a first run too. Nothing
        // reaches the store here, so until stageCache() has run, the next launch counts as a first
        // run again.
        formatCacheTaskDatd(data);
    } else {
        makeTaskBitsStructFromCache();
        data = resetTaskState();
    }
    _data = ValueObject::create(Value(splicTaskData(std::move(data))));

    // Posted once _taskConfig and _data are both in place, since the task manager fetches both
    // while it handles the event.
    OZEventBus::dispatchEvent(OZEVENT_TASKDATA_INIT_COMPLETE);

    engine::Director::getInstance().getScheduler()->schedule(
        [this](float dt) { cacheData(dt); }, this, kCacheTimerKey, kCacheInterval, false);
    _toBackground = OZEventBus::addEventListener(OZEVENT_GAME_ENTER_BACKGROUND,
                                                 [this](engine::Ref*) { cacheDataForce(); });
}

const ValueMap* OZTaskDataModel::getTaskConfig() {
    if (!_initialised) {
        OZTaskAssert::raise(kSource, "getTaskConfig", __LINE__);
        return nullptr;
    }
    return &_taskConfig;
}

ValueObject* OZTaskDataModel::getData() {
    if (!_data) {
        OZTaskAssert::raise(kSource, "getData", __LINE__);
        return nullptr;
    }
    return _data.get();
}

void OZTaskDataModel::setData(ValueObject* data) {
    // Checked before the assignment, because stageCache() reads the value of _data as a map
    // without testing it again.
    if (!data || !data->getValue().isMap()) {
        OZTaskAssert::raise(kSource, "setData", __LINE__);
        return;
    }
    // Handing back the object already held just raises the flag. Changes made in place without
    // this call do not trigger the periodic write, though cacheDataForce() still picks them up.
    _data = data;
    _dirty = true;
}

void OZTaskDataModel::cacheData(float) {
    if (_dirty) {
        // _dirty stands for live data not yet in the store, the store's own flag for entries not
        // yet in the file. The second is tested even when this tick staged nothing, as earlier
        // ticks or other code may have left changes.
        _dirty = false;
        stageCache();
    }
    auto& store = engine::SettingsStore::getInstance();
    if (!store.isDirty()) {
        _unsavedTicks = 0;  // a save point wrote it already
        return;
    }
    // Counts successive ticks that find unwritten changes. With a 5 s interval and a limit of 6,
    // five ticks return here and the sixth writes, so steady progress causes about one file write
    // in 30 s.
    if (++_unsavedTicks < kTicksPerFileWrite) return;
    _unsavedTicks = 0;
    store.flushInBackground();  // a failure is reported by the store
}

void OZTaskDataModel::cacheDataForce() {
    if (!_data) return;
    stageCache();
    _unsavedTicks = 0;
    // Not left to the background writer as in cacheData(), because the system may suspend or end
    // the process soon after this.
    engine::SettingsStore::getInstance().flush();
}

void OZTaskDataModel::stageCache() {
    if (!_data) return;
    // Recomputed from the live map on each call, so the flags and values staged below describe the
    // same moment.
    formatCacheTaskDatd(_data->getValue().asMap());
    auto& store = engine::SettingsStore::getInstance();
    store.setStringForKey(
        taskKey::kCacheTaskState,
        taskKey::kTaskStatePrefix + _summary.at(taskKey::kTaskCompleteList).asString());
    store.setStringForKey(taskKey::kCacheConditionData,
                          makeConditionCacheString(_summary.at(taskKey::kConditionValue).asMap()));
    store.setStringForKey(
        taskKey::kCacheConditionState,
        taskKey::kConditionStatePrefix + _summary.at(taskKey::kConditionState).asString());
}

void OZTaskDataModel::initTaskConfig() {
    // The empty tables must exist before loading: the loaders take references into them, and later
    // readers use at() even when a file gave no rows.
    _taskConfig.set(taskKey::kTaskCfg, Value(ValueMap()));
    _taskConfig.set(taskKey::kConditionCfg, Value(ValueMap()));
    _taskConfig.set(taskKey::kActionCfg, Value(ValueMap()));
    _conditionsByTask.clear();
    const TaskFiles& files = taskFiles();
    loadTasks(files.config);
    loadConditions(files.conditions);
    loadOperations(files.operations);
    reportInconsistencies();
}

void OZTaskDataModel::loadTasks(const std::string& file) {
    ValueMap& tasks = _taskConfig[taskKey::kTaskCfg].asMap();
    for (Value& row : readRows(file)) {
        const std::string tid = idText(row.asMap().at(taskKey::kTid));
        tasks.set(tid, std::move(row));
    }
}

void OZTaskDataModel::loadConditions(const std::string& file) {
    ValueMap& conditions = _taskConfig[taskKey::kConditionCfg].asMap();
    for (Value& row : readRows(file)) {
        const std::string tcid = idText(row.asMap().at(taskKey::kTcid));
        const std::string tid = idText(row.asMap().at(taskKey::kTid));
        // A replaced row may have moved to another task.
        for (auto& entry : _conditionsByTask) entry.second.asMap().erase(tcid);
        // Copied here before the move below, which would otherwise leave nothing to copy. If
        // condition 4 is listed under task 1 and later under task 2, it ends up under task 2
        // alone.
        _conditionsByTask[tid].asMap().set(tcid, row);
        conditions.set(tcid, std::move(row));
    }
}

void OZTaskDataModel::loadOperations(const std::string& file) {
    ValueMap& actions = _taskConfig[taskKey::kActionCfg].asMap();
    for (Value& row : readRows(file)) {
        const std::string actionId = idText(row.asMap().at(taskKey::kActionId));
        actions.set(actionId, std::move(row));
    }
}

// The state is keyed by position in flag texts, so gaps and strays lose
// progress silently unless someone is told.
void OZTaskDataModel::reportInconsistencies() const {
    const TaskFiles& files = taskFiles();
    const ValueMap& tasks = _taskConfig.at(taskKey::kTaskCfg).asMap();
    const ValueMap& conditions = _taskConfig.at(taskKey::kConditionCfg).asMap();
    const ValueMap& actions = _taskConfig.at(taskKey::kActionCfg).asMap();
    // Flag texts have one position per row. Ids 0, 1 and 3 give three positions, 0 to 2, so 3 has
    // no place. An empty table passes the test, so size() - 1 is not computed for zero rows.
    if (!denseIds(tasks)) {
        engine::logError("%s: task ids are not 0..%zu; completion of the others is not kept",
                         files.config.c_str(), tasks.size() - 1);
    }
    if (!denseIds(conditions)) {
        engine::logError("%s: condition ids are not 0..%zu; the others' state is not kept",
                         files.conditions.c_str(), conditions.size() - 1);
    }
    std::string strays, unbound;
    // These checks report and change no table. A stray condition still gets a record and a flag
    // position, because makeUserTaskInfo() walks the whole condition table.
    for (const auto& [tcid, row] : conditions) {
        if (!tasks.contains(idText(row.asMap().at(taskKey::kTid)))) strays += " " + tcid;
        if (!actions.contains(idText(row.asMap().at(taskKey::kActionId)))) unbound += " " + tcid;
    }
    if (!strays.empty()) {
        engine::logError("%s: conditions of unknown tasks, ignored:%s", files.conditions.c_str(),
                         strays.c_str());
    }
    if (!unbound.empty()) {
        engine::logError("%s: conditions whose action id has no row in %s, never fed:%s",
                         files.conditions.c_str(), files.operations.c_str(), unbound.c_str());
    }
    std::string bare;
    for (const auto& entry : tasks) {
        // A task is bare if it has no entry here, or if its entry was emptied when its last
        // condition moved to another task.
        const Value* own = _conditionsByTask.find(entry.first);
        if (!own || own->asMap().empty()) bare += " " + entry.first;
    }
    if (!bare.empty()) {
        engine::logError("%s: tasks without a condition, they never complete:%s",
                         files.config.c_str(), bare.c_str());
    }
}

ValueMap OZTaskDataModel::makeUserTaskInfo() const {
    ValueVector taskRecords;
    // Records come from the configuration and not from the cache, so a task added to the files
    // starts at "0" and one removed from them drops out of the saved progress.
    for (const auto& entry : _taskConfig.at(taskKey::kTaskCfg).asMap()) {
        taskRecords.push_back(
            Value(ValueMap{{taskKey::kTid, Value(entry.first)}, {taskKey::kTstate, Value("0")}}));
    }
    ValueVector conditionRecords;
    for (const auto& [tcid, row] : _taskConfig.at(taskKey::kConditionCfg).asMap()) {
        conditionRecords.push_back(
            Value(ValueMap{{taskKey::kTid, Value(idText(row.asMap().at(taskKey::kTid)))},
                           {taskKey::kTcid, Value(tcid)},
                           {taskKey::kFinished, Value("0")},
                           {taskKey::kValue, Value("0")}}));
    }
    return ValueMap{{taskKey::kTaskList, Value(std::move(taskRecords))},
                    {taskKey::kConditions, Value(std::move(conditionRecords))}};
}

ValueMap OZTaskDataModel::formatData(const ValueMap& lists) {
    ValueMap tasks;
    for (const Value& record : lists.at(taskKey::kTaskList).asArray()) {
        tasks.set(record.asMap().at(taskKey::kTid).asString(), record);
    }
    ValueMap conditions;
    for (const Value& record : lists.at(taskKey::kConditions).asArray()) {
        conditions.set(record.asMap().at(taskKey::kTcid).asString(), record);
    }
    return ValueMap{{taskKey::kTaskList, Value(std::move(tasks))},
                    {taskKey::kConditions, Value(std::move(conditions))}};
}

// Condenses task data into flag texts, where the position is the id, and a map of condition
// values. With three tasks of which just task 1 has state 1, flag 1 is set while 0 and 2 stay
// clear.
void OZTaskDataModel::formatCacheTaskDatd(const ValueMap& taskData) {
    const ValueMap& tasks = taskData.at(taskKey::kTaskList).asMap();
    const ValueMap& conditions = taskData.at(taskKey::kConditions).asMap();
    OZBitSetUtil taskFlags;
    taskFlags.initWithSize(static_cast<unsigned>(tasks.size()));
    OZBitSetUtil conditionFlags;
    conditionFlags.initWithSize(static_cast<unsigned>(conditions.size()));

    ValueMap values;
    for (const auto& [tcid, record] : conditions) {
        values.set(tcid, Value(ValueMap{{taskKey::kValue, record.asMap().at(taskKey::kValue)}}));
        if (record.asMap().at(taskKey::kFinished).asInt() == 1) {
            conditionFlags.setflag(Value::parseInt(tcid));
        }
    }
    for (const auto& [tid, record] : tasks) {
        if (record.asMap().at(taskKey::kTstate).asInt() == 1)
            taskFlags.setflag(Value::parseInt(tid));
    }
    _summary.set(taskKey::kTaskCompleteList, Value(taskFlags.toString()));
    _summary.set(taskKey::kConditionState, Value(conditionFlags.toString()));
    _summary.set(taskKey::kConditionValue, Value(std::move(values)));
}

// Both parts are written as integers, so neither can contain a separator. Value 5 for condition 0
// and 12 for condition 3 give "0_5,3_12", which convertConditions() can split again.
std::string OZTaskDataModel::makeConditionCacheString(const ValueMap& conditionValue) {
    std::string text;
    for (const auto& [tcid, entry] : conditionValue) {
        if (!text.empty()) text += ',';
        text += std::to_string(Value::parseInt(tcid)) + '_' +
                std::to_string(entry.asMap().at(taskKey::kValue).asInt());
    }
    return text;
}

void OZTaskDataModel::makeTaskBitsStructFromCache() {
    auto& store = engine::SettingsStore::getInstance();
    const std::string tasks = store.getStringForKey(taskKey::kCacheTaskState, taskKey::kCacheEmpty);
    const std::string states =
        store.getStringForKey(taskKey::kCacheConditionState, taskKey::kCacheEmpty);
    const std::string values =
        store.getStringForKey(taskKey::kCacheConditionData, taskKey::kCacheEmpty);
    _summary.set(taskKey::kTaskCompleteList, Value(after(tasks, taskKey::kTaskStatePrefix)));
    _summary.set(taskKey::kConditionState, Value(after(states, taskKey::kConditionStatePrefix)));
    _summary.set(taskKey::kConditionValue, Value(convertConditions(values)));
}

ValueMap OZTaskDataModel::convertConditions(const std::string& text) {
    ValueMap result;
    size_t start = 0;
    // The last piece has no comma after it and is handled like the others. For "0_5,3_12" start
    // goes 0, 4, 9, and the loop ends because 9 exceeds the length 8. An empty text gives one
    // empty piece, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const size_t mark = piece.find('_');
        if (mark != std::string::npos && mark > 0) {
            result.set(piece.substr(0, mark),
                       Value(ValueMap{{taskKey::kValue, Value(piece.substr(mark + 1))}}));
        }
        start = end + 1;
    }
    return result;
}

namespace {

// A cached progress text as a count of 0 or more; anything else is logged
// with its condition id and read as the nearest count.
int restoredProgress(const std::string& tcid, const Value& cached) {
    const std::string& text = cached.asString();
    // Signs pass this character test, so "-4" counts as numeric; the separate test for progress
    // below 0 catches it, and the result is 0.
    const bool numeric =
        !text.empty() && text.find_first_not_of("+-0123456789") == std::string::npos;
    const int progress = cached.asInt();
    if (!numeric || progress < 0) {
        engine::logWarning("task cache: progress '%s' of condition %s is not a count; using %d",
                           text.c_str(), tcid.c_str(), std::max(progress, 0));
    }
    return std::max(progress, 0);
}

}  // namespace

// Starts from blank records and raises them where the summary says so. The files therefore decide
// which ids exist, and the cache just supplies their state: cached values of removed conditions
// are not read, new conditions keep "0".
ValueMap OZTaskDataModel::resetTaskState() {
    ValueMap data = formatData(makeUserTaskInfo());
    ValueMap& tasks = data[taskKey::kTaskList].asMap();
    ValueMap& conditions = data[taskKey::kConditions].asMap();

    OZBitSetUtil taskFlags;
    taskFlags.initWithSizeAndmString(static_cast<unsigned>(tasks.size()),
                                     _summary.at(taskKey::kTaskCompleteList).asString());
    OZBitSetUtil conditionFlags;
    conditionFlags.initWithSizeAndmString(static_cast<unsigned>(conditions.size()),
                                          _summary.at(taskKey::kConditionState).asString());
    // Written back in the size the loaded files call for, since the cached text may stem from more
    // or fewer rows.
    _summary.set(taskKey::kTaskCompleteList, Value(taskFlags.toString()));
    _summary.set(taskKey::kConditionState, Value(conditionFlags.toString()));

    for (auto& entry : tasks) {
        ValueMap& record = entry.second.asMap();
        const int tid = record.at(taskKey::kTid).asInt();
        record.set(taskKey::kTstate, Value(taskFlags.getflag(tid) ? "1" : "0"));
    }
    ValueMap& values = _summary[taskKey::kConditionValue].asMap();
    for (auto& entry : conditions) {
        ValueMap& record = entry.second.asMap();
        const int tcid = record.at(taskKey::kTcid).asInt();
        if (conditionFlags.getflag(tcid)) record.set(taskKey::kFinished, Value("1"));
        const std::string key = std::to_string(tcid);
        if (const Value* cached = values.find(key)) {
            // Stored as the number it reads as, so a damaged text cannot
            // spread into later writes. Progress only counts up from 0.
            const int progress = restoredProgress(key, cached->asMap().at(taskKey::kValue));
            record.set(taskKey::kValue, Value(std::to_string(progress)));
        } else {
            values.set(key, Value(ValueMap{{taskKey::kValue, Value("0")}}));
        }
    }
    return data;
}

ValueMap OZTaskDataModel::splicTaskData(ValueMap data) const {
    const ValueMap& taskRows = _taskConfig.at(taskKey::kTaskCfg).asMap();
    for (auto& entry : data[taskKey::kTaskList].asMap()) {
        const Value* own = _conditionsByTask.find(entry.first);
        // A task without conditions gets an empty map rather than no entry, because the task
        // manager reads this key with at().
        entry.second.asMap().set(
            taskKey::kTaskCfg,
            Value(ValueMap{{taskKey::kTaskBaseCfg, taskRows.at(entry.first)},
                           {taskKey::kConditionCfg, own ? *own : Value(ValueMap())}}));
    }
    return data;
}
