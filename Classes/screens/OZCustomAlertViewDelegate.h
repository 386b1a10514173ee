#pragma once
// What a confirmation alert reports. Both answers do nothing by default.

class OZCustomAlertViewDelegate {
  public:
    virtual ~OZCustomAlertViewDelegate() = default;
    virtual void onOKClick() {}
    virtual void onCancleClick() {}
};
