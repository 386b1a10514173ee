#pragma once
// What the main menu's view reports: the Start and Help taps.

class OZMainViewDelegate {
  public:
    virtual ~OZMainViewDelegate() = default;
    virtual void onStart() {}
    virtual void onHelp() {}
};
