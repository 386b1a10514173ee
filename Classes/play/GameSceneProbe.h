#pragma once
// Read access to the play screen's parts and timers, for the game's tests
// and tools (the gallery, the simulator, benchmarks). The game itself does
// not use it: GameScene's own interface is what the screen offers.

#include "play/GameScene.h"

class GameSceneProbe {
  public:
    explicit GameSceneProbe(const GameScene* scene) : _scene(*scene) {}
    explicit GameSceneProbe(const GameScene& scene) : _scene(scene) {}

    OZFishController* getFishController() const { return _scene._fishController.get(); }
    OZNetController* getNetController() const { return _scene._netController.get(); }
    OZGunController* getGunController() const { return _scene._gunController.get(); }
    OZMoneyController* getMoneyController() const { return _scene._moneyController.get(); }
    OZTopBarController* getTopBarController() const { return _scene._topBarController.get(); }
    OZDaojuController* getDaojuController() const { return _scene._daojuController.get(); }
    OZCatchResolver* getCatchResolver() const { return _scene._catchResolver.get(); }
    OZLevelView* getLevelView() const { return _scene._levelView; }
    OZTimeCountDown* getCountDown() const { return _scene._countDown; }
    OZTimeDownForDoubleExp* getDoubleExpView() const { return _scene._doubleExpView.get(); }
    OZTaskBoard* getTaskBoard() const { return _scene._taskBoard.get(); }
    OZFishLoadView* getLoadView() const { return _scene._loadView.get(); }
    engine::Sprite* getEnergyDial() const { return _scene._energyDial; }
    engine::Sprite* getEnergyDialBackground() const { return _scene._energyDialBackground; }
    engine::Sprite* getBackground() const { return _scene._background; }
    engine::Sprite* getBottomBar() const { return _scene._bottomBar; }
    /// The gold button's menu, or null when the offer wall is hidden.
    engine::Node* getGoldButton() const { return _scene._goldButton; }
    float getEnergy() const { return _scene._energy; }
    float getEnergyMax() const { return _scene._energyMax; }
    bool isTexturesReady() const { return _scene._texturesReady; }
    int getTexturesLoaded() const { return _scene._texturesLoaded; }
    bool isAdShown() const { return _scene._adShown; }
    float getAdTimer() const { return _scene._adTimer; }
    float getGiftTimer() const { return _scene._giftTimer; }
    float getMusicTimer() const { return _scene._musicTimer; }
    float getSaveTimer() const { return _scene._saveTimer; }
    /// The bottom-bar factor t: window width ÷ width of the bottom bar.
    float getBottomScale() const { return _scene._bottomScale; }

  private:
    const GameScene& _scene;
};
