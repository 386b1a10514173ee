#pragma once
// What the store panel reports to its controller. Empty by default.

class OZStoreViewDelegate {
  public:
    virtual ~OZStoreViewDelegate() = default;
    /// Close button or back key.
    virtual void onResume() {}
};
