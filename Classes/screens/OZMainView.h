#pragma once
// The main menu's buttons (Start above Help) and the version line. The
// layer's origin is placed by its owner; the elements sit around x = 0.

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/WeakRef.h"
#include "screens/OZMainViewDelegate.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
}  // namespace engine

class OZMainView : public engine::Layer {
  public:
    static constexpr const char* kFont = "Thonburi";
    static constexpr float kFontSize = 24.0f;

    static OZMainView* create();
    bool init() override;

    /// Held weakly: a gone delegate counts as none; null means taps only play the click sound.
    void setDelegate(OZMainViewDelegate* delegate) { _delegate = delegate; }
    OZMainViewDelegate* getDelegate() const { return _delegate.get(); }

    void startCallBack(engine::Ref* sender);
    void helpCallBack(engine::Ref* sender);

    engine::Menu* getMenu() const { return _menu; }
    engine::MenuItem* getStartItem() const { return _startItem; }
    engine::MenuItem* getHelpItem() const { return _helpItem; }
    engine::Label* getVersionLabel() const { return _versionLabel; }

  private:
    engine::WeakRef<OZMainViewDelegate> _delegate;
    // Children of this layer (owned by the tree).
    engine::Menu* _menu = nullptr;
    engine::MenuItem* _startItem = nullptr;
    engine::MenuItem* _helpItem = nullptr;
    engine::Label* _versionLabel = nullptr;
};
