#pragma once
// Base of every screen controller. Controllers are allocated with `new` by
// their owner (count 1), build their view in the constructor and are
// released by the owner when it is torn down.

#include "engine/Ref.h"

class BaseController : public engine::Ref {
  public:
    ~BaseController() override = default;
    /// Does nothing and reports success unless a controller needs more.
    virtual bool init() { return true; }

  protected:
    BaseController() = default;
};
