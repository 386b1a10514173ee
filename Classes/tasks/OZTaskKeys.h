#pragma once
// Keys of the task files, the task configuration, the task data and the
// persisted task cache. One spelling for every reader and writer.

namespace taskKey {
// Data files.
inline constexpr const char* kTaskConfigFile = "TaskConfig.plist";
inline constexpr const char* kTaskConditionsFile = "TaskConditions.plist";
inline constexpr const char* kTaskOperationsFile = "TaskOperations.plist";

// "TaskConfig.plist" rows.
inline constexpr const char* kTid = "tid";
inline constexpr const char* kTaskName = "taskname";
inline constexpr const char* kTaskTip = "tasktip";
inline constexpr const char* kTaskIcon = "taskicon";
inline constexpr const char* kAwardCoin = "awardcoin";
inline constexpr const char* kIsAchieve = "isachieve";
inline constexpr const char* kTiming = "timing";

// "TaskConditions.plist" rows.
inline constexpr const char* kTcid = "tcid";
inline constexpr const char* kActionId = "actionid";
inline constexpr const char* kAoId = "aoid";
inline constexpr const char* kMaxValue = "maxvalue";
inline constexpr const char* kSeries = "series";
inline constexpr const char* kDepend = "depend";
inline constexpr const char* kNet = "net";

// "TaskOperations.plist" rows.
inline constexpr const char* kActionEvent = "actionevent";

// The task configuration.
inline constexpr const char* kTaskCfg = "taskcfg";
inline constexpr const char* kConditionCfg = "conditioncfg";
inline constexpr const char* kActionCfg = "actioncfg";

// The task data.
inline constexpr const char* kTaskList = "tasklist";
inline constexpr const char* kConditions = "conditions";
inline constexpr const char* kTstate = "tstate";
inline constexpr const char* kTaskBaseCfg = "taskbasecfg";
inline constexpr const char* kFinished = "finished";
inline constexpr const char* kValue = "value";

// The state summary.
inline constexpr const char* kTaskCompleteList = "taskcompletelist";
inline constexpr const char* kConditionState = "conditionstate";
inline constexpr const char* kConditionValue = "conditionvalue";

// Settings store entries and their markers.
inline constexpr const char* kCacheTaskState = "OZDATACACHE_TASKSTATEDATA";
inline constexpr const char* kCacheConditionState = "OZDATACACHE_TASK_CONDITIONSTATE";
inline constexpr const char* kCacheConditionData = "OZDATACACHE_TASK_CONDITION_DATA";
inline constexpr const char* kCacheEmpty = "empty";
inline constexpr const char* kTaskStatePrefix = "ta";
inline constexpr const char* kConditionStatePrefix = "con";

// Timed-task list entries.
inline constexpr const char* kTime = "time";
inline constexpr const char* kTName = "tname";
inline constexpr const char* kTIcon = "ticon";
}  // namespace taskKey
