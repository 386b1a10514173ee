/*
 * Checks the gold display and the prize and coin effects around it. Each test builds a controller
 * at a chosen UI scale, changes the balance through the controller or straight in the shared
 * DataEnvironment, then reads the wheels, the stored gold and the posted events. The stored
 * balance and the digit each wheel is set to change at once, while the rolling strips catch up
 * over later frames. The expected numbers start from a new player's 300 gold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/DataEnvironment.h"
#include "app/OZEvents.h"
#include "engine/ParticleSystem.h"
#include "play/CombatTestSupport.h"
#include "play/OZMoneyController.h"

using coral::test::CombatTest;
using coral::test::EventRecorder;

namespace {

class MoneyTest : public CombatTest {
  protected:
    // The scale is stored before the controller is made, so that the wheels are laid out with it.
    // The view's place at (200, 26) also fixes where a caught coin lands.
    void build(float s = 1.0f) {
        DataEnvironment::sharedData()->setScaleX(s);
        money = engine::makeRef<OZMoneyController>();
        money->getView()->setPosition(200, 26);
        layer->addChild(money->getView(), 205);
    }
    // Index 0 is the units wheel, index 1 the tens, and so on leftwards.
    const engine::RefVector<OZMoneyNode>& wheels() const {
        return money->getModel()->getNumArray();
    }
    /// The digits the wheels are set to, most significant first.
    std::string shown() const {
        std::string text;
        // The index is tested before it is lowered, so the unsigned counter ends cleanly after
        // wheel 0.
        for (size_t i = wheels().size(); i-- > 0;) text += char('0' + wheels().at(i)->getDigit());
        return text;
    }
    // A wheel set to its digit may still be rolling, so this is a separate question from shown().
    bool wheelsAtRest() const {
        for (OZMoneyNode* wheel : wheels()) {
            if (wheel->isRolling()) return false;
        }
        return true;
    }
    int gold() const { return DataEnvironment::sharedData()->getCurGold(); }

    engine::RefPtr<OZMoneyController> money;
};

}  // namespace

TEST_F(MoneyTest, SevenWheelsShowTheBalanceUnitsRightmostWithLeadingZeros) {
    ASSERT_EQ(gold(), 300);
    build(1.5f);
    ASSERT_EQ(wheels().size(), 7u);
    EXPECT_EQ(shown(), "0000300");
    for (size_t i = 0; i < wheels().size(); ++i) {
        OZMoneyNode* wheel = wheels().at(i);
        EXPECT_EQ(wheel->getParent(), money->getView());
        EXPECT_EQ(wheel->getZOrder(), 100);
        EXPECT_EQ(wheel->getAnchorPoint(), engine::Vec2(1, 0.5f));
        // Wheels run left from the view's origin: at scale 1.5 the step is 32.25, which puts the
        // hundreds at -64.5.
        EXPECT_FLOAT_EQ(wheel->getPositionX(), -static_cast<float>(i) * 21.5f * 1.5f);
        EXPECT_FLOAT_EQ(wheel->getScale(), 1.5f);
        // With 300 gold only the hundreds wheel shows a 3, so its window on the digit strip starts
        // at 3 * 33.4 = 100.2.
        const float d = i == 2 ? 3.0f : 0.0f;
        EXPECT_EQ(wheel->getTextureRect(), engine::Rect(0, d * 33.4f, 21.5f, 33.4f)) << i;
        EXPECT_FALSE(wheel->getTexture()->isSmooth());
    }
}

TEST_F(MoneyTest, AShotRecordsItsCostAndRollsTheChangedWheelsTogether) {
    build();
    EventRecorder events({OZEVENT_COIN_COST, OZEVENT_COIN_ADD, OZEVENT_ACCOUNT_CHANGE});
    money->addGoldNumber(-30);
    EXPECT_EQ(gold(), 270);
    EXPECT_EQ(events.names(), (std::vector<std::string>{OZEVENT_COIN_COST, OZEVENT_COIN_ADD,
                                                        OZEVENT_ACCOUNT_CHANGE}));
    // The cost is posted as a positive amount, while the add event carries the new balance and not
    // the change.
    EXPECT_EQ(events.values(OZEVENT_COIN_COST, ozkey::kCoin), std::vector<std::string>{"30"});
    EXPECT_EQ(events.values(OZEVENT_COIN_ADD, ozkey::kCoin), std::vector<std::string>{"270"});
    EXPECT_EQ(shown(), "0000270");

    OZMoneyNode* tens = wheels().at(1);
    OZMoneyNode* hundreds = wheels().at(2);
    // One tick of 0.03 s moves a strip by 4. From 0 to 7 is 233.8, hence 59 ticks; from 3 to 2 is
    // 33.4, hence 9.
    advance(0.03, 0.03f);
    EXPECT_FLOAT_EQ(tens->getRollY(), 4.0f) << "0 to 7 rolls down the strip";
    EXPECT_FLOAT_EQ(hundreds->getRollY(), 3 * 33.4f - 4) << "3 to 2 rolls up";
    // One digit takes nine ticks; seven take 59.
    advance(0.21, 0.03f);
    EXPECT_TRUE(hundreds->isRolling());
    advance(0.03, 0.03f);
    EXPECT_FALSE(hundreds->isRolling());
    // Nine ticks of 4 make 36, more than the 33.4 needed, so the last step has to stop on the
    // digit and not run past it.
    EXPECT_FLOAT_EQ(hundreds->getTextureRect().origin.y, 2 * 33.4f);
    advance(1.47, 0.03f);
    EXPECT_TRUE(tens->isRolling());
    advance(0.03, 0.03f);
    EXPECT_FALSE(tens->isRolling());
    EXPECT_FLOAT_EQ(tens->getTextureRect().origin.y, 7 * 33.4f);
    EXPECT_TRUE(wheelsAtRest());
}

TEST_F(MoneyTest, ACostAboveTheBalanceLeavesZero) {
    build();
    EventRecorder events({OZEVENT_COIN_COST});
    money->addGoldNumber(-500);
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(shown(), "0000000");
    // The event reports the full 500 asked for, although only 300 could be taken.
    EXPECT_EQ(events.values(OZEVENT_COIN_COST, ozkey::kCoin), std::vector<std::string>{"500"});
}

TEST_F(MoneyTest, ZeroChangesNothingButStillPostsTheGoldEvents) {
    build();
    EventRecorder events({OZEVENT_COIN_COST, OZEVENT_COIN_ADD, OZEVENT_ACCOUNT_CHANGE});
    money->addGoldNumber(0);
    EXPECT_EQ(gold(), 300);
    EXPECT_EQ(events.names(), (std::vector<std::string>{OZEVENT_COIN_ADD, OZEVENT_ACCOUNT_CHANGE}));
    EXPECT_TRUE(wheelsAtRest());
}

TEST_F(MoneyTest, GoldCreditedElsewhereIsRedrawnThroughTheNotification) {
    build();
    EventRecorder events({OZEVENT_COIN_ADD});
    // This bypasses the controller, so the wheels can only follow by listening for the change.
    DataEnvironment::sharedData()->addGold(1234);
    EXPECT_EQ(gold(), 1534);
    EXPECT_EQ(shown(), "0001534");
    // Once by the store, once by the redraw.
    EXPECT_EQ(events.values(OZEVENT_COIN_ADD, ozkey::kCoin),
              (std::vector<std::string>{"1534", "1534"}));
}

TEST_F(MoneyTest, ABalanceTooLongForTheWheelsShowsAllNines) {
    build();
    // 300 + 12345678 has eight digits for seven wheels. Only the display is capped: the stored sum
    // stays exact, which is why taking 12345000 away shows 978 again.
    money->addGoldNumber(12345678);
    EXPECT_EQ(gold(), 12345978);
    EXPECT_EQ(shown(), "9999999");
    money->addGoldNumber(-12345000);
    EXPECT_EQ(shown(), "0000978");
}

TEST_F(MoneyTest, APrizeShowsTheMultipliedAmountAndCreditsItAfterItsPulse) {
    build(1.25f);
    DataEnvironment::sharedData()->setCurFishery(3);
    // The prize leaves its parent at the end, so this reference keeps it readable until the last
    // checks.
    engine::RefPtr<OZPrizeView> prize = money->addGold({300, 400}, 25);
    layer->addChild(prize, 120);
    // In fishery 3 a catch of 25 is worth five times as much.
    EXPECT_EQ(prize->getGoldNum(), 125);
    EXPECT_EQ(prize->getPosition(), engine::Vec2(300, 400));

    // The sign, then the digits 1, 2, 5 at whole-unit steps of 36·s.
    const auto& parts = prize->getChildren();
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0]->getPosition(), engine::Vec2(0, 0));
    const float xs[] = {42, 87, 132};
    const float digits[] = {1, 2, 5};
    for (int i = 0; i < 3; ++i) {
        auto* digit = static_cast<engine::Sprite*>(parts[i + 1]);
        EXPECT_FLOAT_EQ(digit->getPositionX(), xs[i]);
        // Digits lie side by side in the picture, 34 wide, so the 5 starts at x = 170.
        EXPECT_EQ(digit->getTextureRect(), engine::Rect(34 * digits[i], 0, 34, 40));
        EXPECT_FLOAT_EQ(digit->getScale(), 1.25f);
    }

    advance(0.75);
    EXPECT_EQ(gold(), 300) << "not at the moment of the catch";
    advance(0.05);
    // 300 + 125, credited between 0.75 and 0.8 s. The picture then goes on rising, 15 units in
    // all, and is gone by 1.1 s.
    EXPECT_EQ(gold(), 425);
    advance(0.3);
    EXPECT_NEAR(prize->getPositionY(), 415, 1e-3);
    EXPECT_EQ(prize->getParent(), nullptr);
}

TEST_F(MoneyTest, APrizeOfNothingShowsOnlyTheSign) {
    build();
    OZPrizeView* prize = money->addGold({0, 0}, 0);
    EXPECT_EQ(prize->getGoldNum(), 0);
    // An amount of 0 draws no digit, not even a "0".
    EXPECT_EQ(prize->getChildrenCount(), 1u);
}

TEST_F(MoneyTest, ACoinPulsesThenSparklesFliesToTheDisplayFadesAndGoes) {
    build();
    engine::RefPtr<engine::Sprite> coin = money->addCoin({600, 400});
    layer->addChild(coin);
    EXPECT_EQ(coin->getPosition(), engine::Vec2(600, 400));
    // The pulse ends at 1.2 s, the flight at 2.2 s and the fade by 2.4 s. The sparkle is added
    // only when the pulse is over.
    advance(1.2);
    EXPECT_NEAR(coin->getScale(), 0.9f, 1e-4);
    ASSERT_EQ(coin->getChildrenCount(), 1u);
    auto* sparkle = dynamic_cast<engine::ParticleSystem*>(coin->getChildren().front());
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getPosition(), engine::Vec2(30, 30));
    EXPECT_EQ(sparkle->getPositionType(), engine::ParticlePositionType::Free);

    advance(0.05);
    EXPECT_TRUE(coral::test::displaysFrame(coin, "gold01.png") ||
                coral::test::displaysFrame(coin, "gold02.png"));
    advance(0.95);
    // The landing point is 180 left of the display's origin at (200, 26).
    EXPECT_NEAR(coin->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(coin->getPositionY(), 26, 1e-3);
    EXPECT_EQ(coin->getParent(), layer);
    advance(0.2);
    EXPECT_EQ(coin->getParent(), nullptr);
}

TEST_F(MoneyTest, ACreditWhileTheGameIsPausedShowsAtOnceEvenOnWheelsCaughtMidRoll) {
    build();
    money->addGoldNumber(-30);  // 300 → 270: the tens and hundreds roll
    // The shorter roll, 3 to 2, needs 0.27 s, so both wheels are still moving here.
    advance(0.09);
    ASSERT_FALSE(wheelsAtRest());
    // A panel pauses the game (the store), and a purchase is credited there.
    engine::Director::getInstance().pause();
    DataEnvironment::sharedData()->addGold(1000);
    EXPECT_EQ(shown(), "0001270");
    EXPECT_TRUE(wheelsAtRest());
    for (OZMoneyNode* wheel : wheels()) {
        // The strip must agree with the digit, or a wheel stopped half way would still look wrong.
        EXPECT_FLOAT_EQ(wheel->getRollY(), wheel->getDigit() * OZMoneyNode::kDigitHeight);
    }
    // The director is shared by the whole test program, so the pause must be undone here.
    engine::Director::getInstance().resume();
    // Back in play the wheels roll again.
    money->addGoldNumber(-10);
    EXPECT_FALSE(wheelsAtRest());
}
