#pragma once
// How to play (scene tag 5): seven picture pages, paged by swipe or arrows,
// and where the host offers keyboard and gamepad play an eighth page that
// lists those controls (OZHelpControlsPage). It is pushed over the screen that opened it; Back and
// the back key pop it, back to exactly that screen.

#include "engine/Layer.h"
#include "engine/Ref.h"

namespace engine {
class MenuItem;
class Scene;
}  // namespace engine

class OZHelpController;

class HelpScene : public engine::Layer {
  public:
    static constexpr int kPicturePageCount = 7;
    static constexpr int kControllerZOrder = 100;

    static HelpScene* create();
    static engine::Scene* scene();

    /// Whether the installed host offers keyboard and gamepad play.
    static bool hasControlsPage();
    /// The pages the screen shows: the pictures, then the controls page
    /// where there is one.
    static int pageCount();

    bool init() override;
    /// Builds the pages and hands them to the controller.
    void initScrollLayer();

    /// Back button: click sound, then leave.
    void startCallBack(engine::Ref* sender);
    void keyBackClicked() override;

    OZHelpController* getController() const { return _controller.get(); }
    engine::MenuItem* getBackItem() const { return _backItem; }

  private:
    void leave();

    engine::RefPtr<OZHelpController> _controller;
    engine::MenuItem* _backItem = nullptr;  // child of the Back menu
    bool _leaving = false;
};
