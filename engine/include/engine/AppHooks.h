#pragma once
// The three moments a host shell reports to the application. A shell calls
// them on the main thread: onLaunch once, after the frame size is known;
// onEnterBackground when the app loses the screen; onEnterForeground when it
// gets it back.

namespace engine {

class AppHooks {
  public:
    virtual ~AppHooks() = default;
    virtual void onLaunch() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
};

}  // namespace engine
