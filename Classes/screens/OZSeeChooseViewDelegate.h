#pragma once
// What the fishery selection view reports: Back, and Go on an open fishery.

class OZSeeChooseViewDelegate {
  public:
    virtual ~OZSeeChooseViewDelegate() = default;
    virtual void onBackCallback() {}
    virtual void onGoCallBack() {}
};
