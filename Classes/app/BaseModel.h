#pragma once
// Base of the game's data models (reference counted, nothing of its own).

#include "engine/Ref.h"

class BaseModel : public engine::Ref {
  public:
    ~BaseModel() override = default;

  protected:
    BaseModel() = default;
};
