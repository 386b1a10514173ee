#pragma once
// The about screen (scene tag 8): the blurred background under the about
// panel. It is pushed over the screen that opened it and pops itself.

#include "engine/Layer.h"

namespace engine {
class Scene;
}

class OZAboutPopView;

class OZAboutScene : public engine::Layer {
  public:
    static OZAboutScene* create();
    static engine::Scene* scene();

    bool init() override;

    OZAboutPopView* getPopView() const { return _popView; }

  private:
    OZAboutPopView* _popView = nullptr;  // child
};
