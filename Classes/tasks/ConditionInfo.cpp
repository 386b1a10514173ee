/*
 * Builds autoreleased records that pair a non-empty class name with a non-null factory, checking
 * both before allocating.
 */
#include "tasks/ConditionInfo.h"

ConditionInfo* ConditionInfo::create(const std::string& className, Factory factory) {
    if (className.empty() || !factory) return nullptr;
    auto* info = new ConditionInfo();
    info->_className = className;
    info->_factory = factory;
    info->autorelease();
    return info;
}
