#pragma once
// The fishery selection (scene tag 7): Back and the back key lead to the
// main menu, Go on an open fishery to the play scene.

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "screens/OZSeeChooseControllerDelegate.h"

namespace engine {
class Scene;
}

class OZSeeChooseController;

class OZSeeChooseScene : public engine::Layer, public OZSeeChooseControllerDelegate {
  public:
    static OZSeeChooseScene* create();
    static engine::Scene* scene();

    bool init() override;

    /// goPlay(2).
    void onBackCallback() override;
    /// goPlay(0); the view has recorded the chosen fishery.
    void onGoCallBack() override;
    void keyBackClicked() override;

    OZSeeChooseController* getController() const { return _controller.get(); }

  private:
    engine::RefPtr<OZSeeChooseController> _controller;
};
