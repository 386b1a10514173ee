#pragma once
// A condition kind as the registry knows it: its class name and a factory
// that builds a new, uninitialised condition of that kind.

#include <string>

#include "engine/Ref.h"

class TaskConditionBase;

class ConditionInfo : public engine::Ref {
  public:
    /// Returns a new object (reference count 1, owned by the caller).
    using Factory = TaskConditionBase* (*)();

    /// Autoreleased; null for an empty name or factory.
    static ConditionInfo* create(const std::string& className, Factory factory);

    const std::string& getClassName() const { return _className; }
    Factory getFactory() const { return _factory; }

  private:
    ConditionInfo() = default;
    std::string _className;
    Factory _factory = nullptr;
};
