/*
 * Turns each host request into one Java call: the public methods pick a HostMethod and at most one
 * string, and call() finds the class and method, makes the receiver and invokes it. The lookup is
 * repeated for every request, so no Java reference outlives a call. A failure at any step is
 * logged and dropped there, and callers get no result to check.
 */
#include "JniHostServices.h"

#include "JniStrings.h"
#include "engine/Log.h"

namespace {

// Whatever Java threw is reported and dropped: the game goes on without
// that request rather than returning into Java with an exception pending.
bool clearException(JNIEnv* env, const char* what, const HostMethod& method) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    engine::logWarning("host: %s %s.%s%s; request skipped", what, AdsAndroid::kHostClass,
                       method.name, method.signature);
    return true;
}

}  // namespace

void JniHostServices::setAdsVisible(bool show) {
    // The flag travels as text, since call() can pass a string but no boolean.
    const std::string argument = show ? "true" : "false";
    call(AdsAndroid::kSetAdsVisible, &argument);
}

void JniHostServices::showAdWall() {
    call(AdsAndroid::kShowAdWall, nullptr);
}

void JniHostServices::queryProductInfo() {
    call(AdsAndroid::kQueryProductInfo, nullptr);
}

void JniHostServices::buy(const std::string& productId) {
    call(AdsAndroid::kBuy, &productId);
}

void JniHostServices::purchaseRefused(const std::string& productId) {
    call(AdsAndroid::kPurchaseRefused, &productId);
}

void JniHostServices::sendMail() {
    call(AdsAndroid::kSendMail, nullptr);
}

void JniHostServices::quitGame() {
    call(AdsAndroid::kQuitGame, nullptr);
}

void JniHostServices::call(const HostMethod& method, const std::string* argument) {
    JNIEnv* env = _env;
    // Until setEnv has supplied an environment, requests are dropped without a log line.
    if (!env) return;

    jclass hostClass = env->FindClass(AdsAndroid::kHostClass);
    if (!hostClass) {
        clearException(env, "no class for", method);
        return;
    }
    jmethodID id = env->GetMethodID(hostClass, method.name, method.signature);
    if (!id) {
        clearException(env, "no method", method);
        env->DeleteLocalRef(hostClass);
        return;
    }
    jobject host = env->AllocObject(hostClass);
    if (!host) {
        clearException(env, "cannot allocate the host for", method);
        env->DeleteLocalRef(hostClass);
        return;
    }
    if (argument) {
        jstring text = javaFromUtf8(env, *argument);
        // Null means the string could not be made: the method is not called, and the check below
        // clears the pending exception.
        if (text) {
            env->CallVoidMethod(host, id, text);
            env->DeleteLocalRef(text);
        }
    } else {
        env->CallVoidMethod(host, id);
    }
    clearException(env, "exception thrown by", method);
    // Local references otherwise last until control returns to Java, so many requests in one frame
    // would pile up.
    env->DeleteLocalRef(host);
    env->DeleteLocalRef(hostClass);
}
