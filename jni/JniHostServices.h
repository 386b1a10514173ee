#pragma once
// The host services of the Android activity, reached through JNI: each
// request calls a void instance method of AdsAndroid::kHostClass on a new,
// uninitialised instance (no constructor runs; the host's methods work from
// static state). A class or method that cannot be found is skipped, with
// the pending Java exception cleared so the JVM carries on.
//
// The environment belongs to the rendering thread that entered the game;
// the glue refreshes it on every entry from that thread. Main thread only.

#include <jni.h>

#include <string>

#include "app/AdsAndroid.h"
#include "app/OZHostServices.h"

class JniHostServices final : public OZHostServices {
  public:
    /// The environment of the thread the game runs on (null: no host).
    void setEnv(JNIEnv* env) { _env = env; }
    JNIEnv* getEnv() const { return _env; }

    void setAdsVisible(bool show) override;
    void showAdWall() override;
    void queryProductInfo() override;
    void buy(const std::string& productId) override;
    void purchaseRefused(const std::string& productId) override;
    void sendMail() override;
    void quitGame() override;

  private:
    /// Calls the method with no argument, or with one string argument.
    void call(const HostMethod& method, const std::string* argument);

    JNIEnv* _env = nullptr;
};
