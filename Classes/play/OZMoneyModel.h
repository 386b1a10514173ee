#pragma once
// The gold balance as the display sees it: every change goes through
// addGoldNumber, which records a cost, stores the new balance (never below
// 0) in the player data store and rolls the seven wheels to it.

#include "app/BaseModel.h"
#include "engine/Ref.h"
#include "play/OZMoneyNode.h"

class OZMoneyModel : public BaseModel {
  public:
    static constexpr int kDigitCount = 7;
    /// The largest balance the wheels can show; larger ones show this.
    static constexpr int kMaxShown = 9999999;

    OZMoneyModel();
    ~OZMoneyModel() override;

    /// Builds the wheels from the current balance (units first).
    void initNumNode();
    const engine::RefVector<OZMoneyNode>& getNumArray() const { return _digits; }
    int getMoney() const;
    /// Stores `money` (posts the two gold events) and rolls the wheels.
    void setMoney(int money);
    /// Changes the balance by `amount`: a negative amount is recorded as
    /// the coin cost first; the result is clamped to 0..INT_MAX.
    virtual void addGoldNumber(int amount);

  private:
    int _digitCount = kDigitCount;
    engine::RefVector<OZMoneyNode> _digits;
};
