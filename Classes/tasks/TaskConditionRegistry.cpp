/*
 * Makes the condition kinds available by name, which has to happen before tasks build their
 * conditions: an unregistered kind yields no object and keeps its task from completing. A new kind
 * needs its include and an entry in the array.
 */
#include "tasks/TaskConditionRegistry.h"

#include "tasks/ConditionInfo.h"
#include "tasks/TaskCondition0.h"
#include "tasks/TaskCondition1.h"
#include "tasks/TaskCondition10.h"
#include "tasks/TaskCondition11.h"
#include "tasks/TaskCondition2.h"
#include "tasks/TaskCondition3.h"
#include "tasks/TaskCondition4.h"
#include "tasks/TaskCondition5.h"
#include "tasks/TaskCondition6.h"
#include "tasks/TaskCondition7.h"
#include "tasks/TaskCondition8.h"
#include "tasks/TaskCondition9.h"

void registerTaskConditionKinds() {
    // The array holds the infos just for the loop; the registry keeps the name and the factory,
    // not the info.
    const engine::RefPtr<ConditionInfo> kinds[] = {
        TaskCondition0::conditionInfo(),  TaskCondition1::conditionInfo(),
        TaskCondition2::conditionInfo(),  TaskCondition3::conditionInfo(),
        TaskCondition4::conditionInfo(),  TaskCondition5::conditionInfo(),
        TaskCondition6::conditionInfo(),  TaskCondition7::conditionInfo(),
        TaskCondition8::conditionInfo(),  TaskCondition9::conditionInfo(),
        TaskCondition10::conditionInfo(), TaskCondition11::conditionInfo()};
    for (const engine::RefPtr<ConditionInfo>& info : kinds) TaskConditionBase::Register(info);
}
