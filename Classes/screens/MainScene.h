#pragma once
// The main menu (scene tag 2): blurred background, logo, Start and Help.
// Building it fixes the UI scale factor every other screen reads; the back
// key asks the host to quit.

#include "engine/Layer.h"
#include "engine/Ref.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class MainViewController;

class MainScene : public engine::Layer {
  public:
    static MainScene* create();
    /// A new scene holding a new main menu layer.
    static engine::Scene* scene();

    bool init() override;
    ~MainScene() override;

    /// AdsAndroid::quitGame().
    void keyBackClicked() override;

    MainViewController* getController() const { return _controller.get(); }
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getLogo() const { return _logo; }

  private:
    engine::RefPtr<MainViewController> _controller;
    engine::Sprite* _background = nullptr;  // child
    engine::Sprite* _logo = nullptr;        // child
};
