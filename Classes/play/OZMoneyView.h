#pragma once
// The gold display: holds the wheels, units rightmost at the view's origin
// and the higher digits to the left, leading zeros shown.

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "play/OZMoneyNode.h"

class OZMoneyView : public engine::Sprite {
  public:
    static constexpr int kWheelZOrder = 100;

    static OZMoneyView* create();
    bool init() override;
    /// Places the wheels (taking each out of the view first if it is there).
    void initEffect(const engine::RefVector<OZMoneyNode>& wheels);
};
