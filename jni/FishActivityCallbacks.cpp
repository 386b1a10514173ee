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
// otherwise at the next frame. getPrice answers from the main thread too:
// from another thread it waits for the next frame (see
// AdsAndroid::getPriceFromAnyThread), and before the game has started it
// answers "" at once.

#include <jni.h>

#include "JniGlue.h"
#include "JniStrings.h"
#include "app/AdsAndroid.h"
#include "engine/Log.h"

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
    jniglue::applyOnGameThread(
        [amount = static_cast<int>(amount)] { AdsAndroid::creditOfferWall(amount); });
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_FishActivity_buySuccess(JNIEnv* env, jobject,
                                                                    jstring productId, jint count) {
    jniglue::applyOnGameThread([id = utf8FromJava(env, productId), n = static_cast<int>(count)] {
        AdsAndroid::creditPurchase(id, n);
    });
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_FishActivity_buySuccess91(JNIEnv* env, jobject,
                                                                      jstring productCode,
                                                                      jint count) {
    jniglue::applyOnGameThread(
        [code = utf8FromJava(env, productCode), n = static_cast<int>(count)] {
            AdsAndroid::creditPurchase91(code, n);
        });
}

}  // extern "C"
