#pragma once
// What the fishery selection controller reports to its scene.

class OZSeeChooseControllerDelegate {
  public:
    virtual ~OZSeeChooseControllerDelegate() = default;
    virtual void onBackCallback() {}
    virtual void onGoCallBack() {}
};
