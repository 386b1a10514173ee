#pragma once
// What the scene manager's foreground hook needs from screens it does not
// know. Screens implement these next to their engine base class, e.g.
//   class GameScene : public engine::Layer, public OZPlaySceneHooks { ... };
//   class OZFishLoadView : public engine::LayerColor, public OZLoadingViewHooks { ... };
// The manager finds them with dynamic_cast, so app/ never includes a screen.

/// Implemented by the play scene layer (the first child of the running scene
/// while scene tag 0 is current).
class OZPlaySceneHooks {
  public:
    virtual ~OZPlaySceneHooks() = default;
    /// Coming back to the foreground on the play scene (opens the pause
    /// dialog when none is showing).
    virtual void resumeLoading() {}
};

/// Implemented by the loading view shown after coming back to the
/// foreground.
class OZLoadingViewHooks {
  public:
    virtual ~OZLoadingViewHooks() = default;
    /// Starts the timed fill; the view removes itself when it is full.
    virtual void scheduler() {}
};
