#pragma once
// The task files, the live task data and its cache in the settings store.
//
// init() (once, at launch) loads "TaskConfig.plist", "TaskConditions.plist"
// and "TaskOperations.plist", builds the task data fresh (first run) or from
// the cached flags and progress, posts "OZEVENT_TASKDATA_INIT_COMPLETE",
// then writes the data back every 5 s when setData() marked it dirty, and at
// once on "OZEVENT_GAME_ENTER_BACKGROUND".
//
// Task data (getData): a ValueObject holding
//   {"tasklist":   {tid: {"tid", "tstate", "taskcfg": {"taskbasecfg": row,
//                                                      "conditioncfg": {tcid: row}}}},
//    "conditions": {tcid: {"tid", "tcid", "finished", "value"}}}
// with every leaf a text. It is one shared object: readers change it in
// place and hand it back with setData(). Ids are the decimal text of the
// number in the file.
//
// Cache: "OZDATACACHE_TASKSTATEDATA" = "ta" + one flag character per task,
// "OZDATACACHE_TASK_CONDITIONSTATE" = "con" + one per condition,
// "OZDATACACHE_TASK_CONDITION_DATA" = "tcid_value" pieces joined by ",".
// Unreadable or foreign cache texts never crash: unknown ids are ignored and
// missing flags or pieces read as clear / 0.
//
// Broken invariants (no data yet, a null setData, flags out of range) raise
// the task assertion notice (OZTaskAssert) and go on. Main thread only.

#include <string>

#include "app/BaseModel.h"
#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/Value.h"

class OZTaskDataModel : public BaseModel {
  public:
    static constexpr float kCacheInterval = 5.0f;
    /// Task progress changes with nearly every shot; the periodic write
    /// puts it into the settings store every tick but writes the file at
    /// most this often (any save point of the game writes it sooner).
    static constexpr int kTicksPerFileWrite = 6;

    static OZTaskDataModel* sharedInstance();
    /// Drops the instance (timer and listener included); the next
    /// sharedInstance() is a new, uninitialised model. Tests only.
    static void resetForTesting();
    /// Reads the task files from these names or paths from the next init()
    /// on (tests, tools). Empty texts restore the shipped names.
    static void setTaskFiles(const std::string& taskConfig, const std::string& conditions,
                             const std::string& operations);

    /// The start-up sequence; a second call is logged and ignored.
    void init();

    /// {"taskcfg", "conditioncfg", "actioncfg"}; null (and the notice)
    /// before init().
    const engine::ValueMap* getTaskConfig();
    /// The live task data; null (and the notice) before init().
    engine::ValueObject* getData();
    /// Makes `data` the task data and marks it for the next periodic write.
    /// Null, or an object that does not hold a dictionary, raises the notice
    /// and changes nothing.
    void setData(engine::ValueObject* data);
    bool isDirty() const { return _dirty; }

    /// Periodic write, every kCacheInterval: when dirty, puts the task
    /// state into the settings store and clears the flag. That is a
    /// deferred write: the file follows at the next save point (any
    /// SettingsStore::flush, e.g. the player data's saveData) or, when none
    /// comes, after kTicksPerFileWrite ticks with unsaved changes.
    void cacheData(float dt);
    /// Save point: puts whatever task data there is into the store and
    /// writes the file at once; the dirty flag is left as it was.
    void cacheDataForce();
    /// Puts the task cache into the settings store without flushing it:
    /// the next flush, whoever makes it, writes it together with whatever
    /// else changed (a completion with its reward).
    void stageCache();

    // The steps of init() and of a write, public for inspection ---------------
    void initTaskConfig();
    /// {"tasklist": [task records], "conditions": [condition records]}, all
    /// states "0".
    engine::ValueMap makeUserTaskInfo() const;
    /// The lists keyed by "tid" and "tcid".
    static engine::ValueMap formatData(const engine::ValueMap& lists);
    /// Rebuilds the state summary from task data.
    void formatCacheTaskDatd(const engine::ValueMap& taskData);
    /// The "tcid_value,..." text of a summary's "conditionvalue".
    static std::string makeConditionCacheString(const engine::ValueMap& conditionValue);
    /// Reads the three cached entries into the state summary.
    void makeTaskBitsStructFromCache();
    /// Parses "tcid_value,..." into {tcid: {"value": value}}; pieces
    /// without "_" or without a key are skipped.
    static engine::ValueMap convertConditions(const std::string& text);
    /// Fresh task data with the state summary applied.
    engine::ValueMap resetTaskState();
    /// Attaches each task's configuration to its record.
    engine::ValueMap splicTaskData(engine::ValueMap data) const;

    /// {"taskcompletelist", "conditionstate", "conditionvalue"}.
    const engine::ValueMap& getStateSummary() const { return _summary; }

  private:
    OZTaskDataModel() = default;
    ~OZTaskDataModel() override;
    void loadTasks(const std::string& file);
    void loadConditions(const std::string& file);
    void loadOperations(const std::string& file);
    void reportInconsistencies() const;

    bool _initialised = false;
    bool _dirty = false;
    // Ticks that found the settings store holding unwritten changes.
    int _unsavedTicks = 0;
    engine::ValueMap _taskConfig;
    // tid -> {tcid -> condition row}
    engine::ValueMap _conditionsByTask;
    engine::ValueMap _summary;
    engine::RefPtr<engine::ValueObject> _data;
    engine::Connection _toBackground;
};
