#pragma once
// Every change of the gold balance in the play scene goes through here:
// shots are charged, catches and gifts are credited after their prize
// animation, and the balance is drawn as seven rolling wheels. It also
// makes the two catch effects: the prize number at the fish and the coin
// that flies from the fish to the gold display.
//
// Listens to "K_USER_MONEY_OBSERVER" (gold credited elsewhere) and redraws
// from the balance. Allocated with `new` by its owner (count 1) and
// released by it; the owner adds getView() to its layer. Main thread only.

#include "app/BaseController.h"
#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "play/OZMoneyModel.h"
#include "play/OZMoneyView.h"
#include "play/OZPrizeView.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class OZMoneyController : public BaseController {
  public:
    /// The prize pulses this long before it is credited.
    static constexpr float kPrizePulseStep = 0.2f;
    static constexpr float kPrizeRiseSeconds = 0.3f;
    static constexpr float kPrizeRise = 15.0f;
    static constexpr float kCoinPulseStep = 0.3f;
    static constexpr float kCoinFlightSeconds = 1.0f;
    static constexpr float kCoinFadeSeconds = 0.2f;
    static constexpr float kCoinFrameDelay = 0.05f;
    /// The coin lands this far left of the display's origin.
    static constexpr float kCoinTargetOffset = 180.0f;
    static constexpr const char* kCoinParticleFile = "goldlizi.plist";

    OZMoneyController();

    OZMoneyView* getView() const { return _view.get(); }
    OZMoneyModel* getModel() const { return _model.get(); }

    /// Changes the balance by `amount` (see OZMoneyModel::addGoldNumber).
    virtual void addGoldNumber(int amount);
    /// Redraws the wheels from the balance (stores it again).
    virtual void setGoldNumber(engine::Ref* object);

    /// A prize of amount × the fishery's gold multiplier at `point`,
    /// credited when its 0.8 s animation ends; the caller adds it.
    OZPrizeView* addGold(const engine::Vec2& point, int amount);
    /// Credits at once every prize whose animation has not credited it yet
    /// (the play scene is going: gold won is never lost).
    void creditPendingPrizes();
    size_t getPendingPrizeCount() const { return _pendingPrizes.size(); }
    /// A coin flying from `point` to the gold display; the caller adds it.
    engine::Sprite* addCoin(const engine::Vec2& point);
    void afterShowMoney(OZPrizeView* prize);
    void afterShowCoin(engine::Sprite* coin);
    /// Removes a finished prize or coin (needs nothing of the controller).
    static void celloctMoney(engine::Node* sprite);

  private:
    float uiScale() const;

    engine::RefPtr<OZMoneyModel> _model;
    engine::RefPtr<OZMoneyView> _view;
    /// Prizes shown and not yet credited, oldest first.
    engine::RefVector<OZPrizeView> _pendingPrizes;
    engine::Connection _moneyChanged;
};
