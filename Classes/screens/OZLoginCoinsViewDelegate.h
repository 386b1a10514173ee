#pragma once
// What the login reward view reports: its OK button.

class OZLoginCoinsViewDelegate {
  public:
    virtual ~OZLoginCoinsViewDelegate() = default;
    virtual void seeChooseCallBack() {}
};
