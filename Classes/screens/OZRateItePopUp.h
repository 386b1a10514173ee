#pragma once
// The prompt asking the player to rate the game. "Rate it" stores
// "K_USER_DATA_RATED" = 1 (the prompt never comes again), "later" stores 0
// (it may come on a later visit); both flush the settings store and close
// the prompt, resuming the frame loop and clearing the dialog flag. While it
// is up nothing under it takes touches (OZModalDialog).

#include "engine/Ref.h"
#include "screens/OZModalDialog.h"

namespace engine {
class Menu;
}  // namespace engine

class OZRateItePopUp : public OZModalDialog {
  public:
    static constexpr const char* kBackground = "MarkBg2.png";

    static OZRateItePopUp* create();
    bool init() override;

    void onRateIt(engine::Ref* sender);
    void onRateItLater(engine::Ref* sender);

    engine::Menu* getMenu() const { return _menu.get(); }

  private:
    void answer(int rated);

    engine::RefPtr<engine::Menu> _menu;
};
