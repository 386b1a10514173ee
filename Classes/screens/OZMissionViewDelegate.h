#pragma once
// What the mission screen reports to its controller. Empty by default.

class OZMissionViewDelegate {
  public:
    virtual ~OZMissionViewDelegate() = default;
    /// The screen is closing (close button, back key, or a timed task was
    /// started from it).
    virtual void onResume() {}
};
