// The native methods of the host activity com.ozmari.fish.FishActivity:
//
//   native String getPrice(String key);
//   native void setPrice(String key, String value);
//   native void setAdWallShow(boolean show);
//   native void buyCoin(int amount);
//   native void buySuccess(String productId, int count);
//   native void buySuccess91(String productCode, int count);
//
// They may be declared static or not (the second parameter is ignored) and
// may come from any Java thread. Strings are converted at once; the change
// is applied on the game's main thread: immediately when called there,
// otherwise at the next frame. A credit (buyCoin, buySuccess, buySuccess91)
// is on disk before the call returns (see PendingCredits), so a process
// killed before that frame credits it at its next launch. getPrice answers from the main thread
// too: from another thread it waits for the next frame (see AdsAndroid::getPriceFromAnyThread), and
// before the game has started it answers "" at once.

#include <jni.h>

#include "JniGlue.h"
#include "JniStrings.h"
#include "app/AdsAndroid.h"
#include "app/PendingCredits.h"
#include "engine/Log.h"

namespace {
// The host has taken the payment: the report is made durable first, then
// applied on the game's thread.
void journalCredit(PendingCredits::Kind kind, const std::string& id, int count) {
    PendingCredits::record(kind, id, count);
    jniglue::applyOnGameThread([] { PendingCredits::applyPending(); });
}
}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_ozmari_fish_FishActivity_getPrice(JNIEnv* env, jobject,
                                                                     jstring key) {
    const std::string name = utf8FromJava(env, key);
    std::string value;
    if (jniglue::isGameThreadBound()) {
        value = AdsAndroid::getPriceFromAnyThread(name);
    } else {
        engine::logWarning("host: getPrice('%s') before the game started; answered \"\"",
                           name.c_str());
    }
    return javaFromUtf8(env, value);
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_FishActivity_setPrice(JNIEnv* env, jobject, jstring key,
                                                                  jstring value) {
    jniglue::applyOnGameThread([name = utf8FromJava(env, key), text = utf8FromJava(env, value)] {
        AdsAndroid::setPrice(name, text);
    });
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_FishActivity_setAdWallShow(JNIEnv*, jobject,
                                                                       jboolean show) {
    jniglue::applyOnGameThread([show = show == JNI_TRUE] { AdsAndroid::setAdWallShow(show); });
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_FishActivity_buyCoin(JNIEnv*, jobject, jint amount) {
    journalCredit(PendingCredits::Kind::OfferWall, "", static_cast<int>(amount));
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_FishActivity_buySuccess(JNIEnv* env, jobject,
                                                                    jstring productId, jint count) {
    journalCredit(PendingCredits::Kind::Product, utf8FromJava(env, productId),
                  static_cast<int>(count));
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_FishActivity_buySuccess91(JNIEnv* env, jobject,
                                                                      jstring productCode,
                                                                      jint count) {
    journalCredit(PendingCredits::Kind::Product91, utf8FromJava(env, productCode),
                  static_cast<int>(count));
}

}  // extern "C"
