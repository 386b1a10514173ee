#pragma once
// What the login reward controller reports to its scene: OK was tapped.

class OZLoginCoinControllerDelegate {
  public:
    virtual ~OZLoginCoinControllerDelegate() = default;
    virtual void seeChooseCallBack() {}
};
