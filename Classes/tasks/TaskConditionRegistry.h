#pragma once
// Fills the condition registry with the twelve kinds, "TaskCondition0" to
// "TaskCondition11". Called once at start-up by OZTaskManager::init() (a
// static library would drop kinds that only registered themselves); calling
// it again changes nothing.

void registerTaskConditionKinds();
