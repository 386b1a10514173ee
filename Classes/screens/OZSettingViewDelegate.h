#pragma once
// What the settings panel reports to its controller. All empty by default.

class OZSettingViewDelegate {
  public:
    virtual ~OZSettingViewDelegate() = default;
    /// Close button or back key: resume the game.
    virtual void onResume() {}
    /// Back to the main menu.
    virtual void onMainMenu() {}
    /// The help pages.
    virtual void onArchive() {}
    /// The about screen.
    virtual void onAbout() {}
};
