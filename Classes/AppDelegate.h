#pragma once
// The game's answer to the host's three moments (launch, background,
// foreground). The composition root (installGame, GameServices.h) fills in
// the screens and the launch steps; the delegate itself knows none of them.

#include <functional>
#include <string>
#include <vector>

#include "engine/AppHooks.h"
#include "engine/Types.h"

class AppDelegate : public engine::AppHooks {
  public:
    using LaunchStep = std::function<void()>;

    /// The design resolution for a frame of W × H pixels: width max(W, 960)
    /// (W when above 960), height H when above 640, else H / W × 960. A frame
    /// with no area gives 960 × 640.
    static engine::Size designResolutionFor(const engine::Size& frame);

    /// Runs once at launch, in the order added, after the design resolution
    /// is fixed and before the first screen is shown: this is where the
    /// long-lived components (the task system) are created.
    void addLaunchStep(std::string name, LaunchStep step);
    const std::vector<std::string>& launchStepNames() const { return _stepNames; }

    /// Design resolution (no-border), depth test off, launch steps, then
    /// the main menu (goPlay(2)).
    void onLaunch() override;
    /// Pauses the frame loop, saves the player data, posts
    /// "OZEVENT_GAME_ENTER_BACKGROUND" and pauses the music at the engine.
    void onEnterBackground() override;
    /// Resumes the frame loop, shows the loading view (resumeLoading) and
    /// starts a newly drawn music track.
    void onEnterForeground() override;

  private:
    std::vector<std::string> _stepNames;
    std::vector<LaunchStep> _steps;
};
