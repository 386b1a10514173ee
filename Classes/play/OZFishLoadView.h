#pragma once
// The loading view: a black, window-covering layer with the loading
// picture, the logo, a progress bar and a caption. The play scene shows it
// while its sheets load and sets the bar from the textures done; after
// coming back to the foreground the scene manager shows it for about 1.1 s
// with its own timed fill (scheduler()). While shown it blocks play input
// (setNotTouchMainLayer) and swallows every touch so nothing hidden under
// it reacts; remove() takes it away and unblocks play input, once.

#include "app/OZPlaySceneHooks.h"
#include "engine/LayerColor.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class OZFishLoadView : public engine::LayerColor, public OZLoadingViewHooks {
  public:
    static constexpr int kZOrder = 1000;
    static constexpr float kFillStepSeconds = 0.1f;
    static constexpr int kFillSteps = 10;
    /// Ahead of dialogs (-129) and menus (-128): taps under the view are
    /// swallowed.
    static constexpr int kTouchPriority = -130;

    static OZFishLoadView* create();
    bool init() override;

    /// Bar x scale = s × (done + 1) / total while done < total, else
    /// s × done / total (nothing for total ≤ 0).
    void setProgress(int done, int total);
    /// Timed fill: every 0.1 s one step of 10; after the eleventh tick the
    /// view removes itself.
    void scheduler() override;
    /// Only the first time: leaves its parent and unblocks play input.
    void remove();

    bool isRemoved() const { return _removed; }
    int getStepCount() const { return _stepCount; }
    engine::Sprite* getProgressBar() const { return _progressBar; }

    bool onTouchBegan(engine::Touch* touch) override { return true; }

  private:
    void fillStep(float dt);

    engine::Sprite* _progressBar = nullptr;
    int _stepCount = 0;
    int _stepLimit = kFillSteps;
    bool _removed = false;
    float _scale = 1.0f;
};
