#pragma once
// The daily login reward (scene tag 6). Its OK leads to the fishery
// selection; it does not react to the back key.

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "screens/OZLoginCoinControllerDelegate.h"

namespace engine {
class Scene;
}

class OZLoginCoinController;

class OZLoginCoinsScene : public engine::Layer, public OZLoginCoinControllerDelegate {
  public:
    static constexpr int kViewZOrder = 100;

    static OZLoginCoinsScene* create();
    static engine::Scene* scene();

    bool init() override;

    /// goPlay(7).
    void seeChooseCallBack() override;

    OZLoginCoinController* getController() const { return _controller.get(); }

  private:
    engine::RefPtr<OZLoginCoinController> _controller;
};
