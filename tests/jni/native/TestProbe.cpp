// Test-only native methods of com.ozmari.fish.TestProbe, compiled into the
// test variant of the library (coralcatch_test) and never into the shipped
// one. They let the Java test read the game's state, trigger the outgoing
// host calls and record notifications. Call them on the game's main thread
// (the thread that called nativeInit).

#include <jni.h>

#include <string>

#include "JniStrings.h"
#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/OZEvents.h"
#include "app/OZSceneManager.h"
#include "engine/Director.h"
#include "engine/MainThreadQueue.h"
#include "engine/NotificationCenter.h"
#include "engine/Plist.h"
#include "engine/SettingsStore.h"
#include "engine/Value.h"

namespace {

// What the recorded notifications looked like: "NAME[:value]@main" or
// "...@other", comma separated.
std::string g_notices;
int g_recorderTarget;

void record(const char* name, engine::Ref* object) {
    std::string entry = name;
    if (auto* value = dynamic_cast<engine::ValueObject*>(object)) {
        entry += ":" + value->getValue().asString();
    }
    entry += engine::MainThreadQueue::getInstance().isMainThread() ? "@main" : "@other";
    if (!g_notices.empty()) g_notices += ",";
    g_notices += entry;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_ozmari_fish_TestProbe_nativeTestStartRecording(JNIEnv*, jclass) {
    engine::NotificationCenter& centre = engine::NotificationCenter::getInstance();
    for (const char* name : {K_USER_MONEY_OBSERVER, K_USER_MAGIC_OBSERVER}) {
        centre.removeObserver(&g_recorderTarget, name);
        centre.addObserver(&g_recorderTarget, name,
                           [name](engine::Ref* object) { record(name, object); });
    }
    g_notices.clear();
}

JNIEXPORT jstring JNICALL Java_com_ozmari_fish_TestProbe_nativeTestTakeNotices(JNIEnv* env,
                                                                               jclass) {
    std::string notices;
    notices.swap(g_notices);
    return javaFromUtf8(env, notices);
}

JNIEXPORT jint JNICALL Java_com_ozmari_fish_TestProbe_nativeTestGold(JNIEnv*, jclass) {
    return DataEnvironment::sharedData()->getCurGold();
}

JNIEXPORT jint JNICALL Java_com_ozmari_fish_TestProbe_nativeTestMagicCount(JNIEnv*, jclass,
                                                                           jint type) {
    return DataEnvironment::sharedData()->getCurMagicCount(type);
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_TestProbe_nativeTestSetGold(JNIEnv*, jclass,
                                                                        jint gold) {
    DataEnvironment::sharedData()->setCurGold(gold);
    DataEnvironment::sharedData()->saveData();
}

// The value under key in the settings file as it is on disk now, as text;
// "" when the file or the key is missing.
JNIEXPORT jstring JNICALL Java_com_ozmari_fish_TestProbe_nativeTestSavedValue(JNIEnv* env, jclass,
                                                                              jstring key) {
    const std::string path = engine::SettingsStore::getInstance().getFilePath();
    const engine::ValueMap saved = engine::plist::readDictionary(path);
    return javaFromUtf8(env, saved.at(utf8FromJava(env, key)).asString());
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_TestProbe_nativeTestCallHost(JNIEnv* env, jclass,
                                                                         jstring operation,
                                                                         jstring argument) {
    const std::string op = utf8FromJava(env, operation);
    const std::string arg = utf8FromJava(env, argument);
    if (op == "showAndroidAds") AdsAndroid::showAndroidAds(arg == "true");
    if (op == "showAdWall") AdsAndroid::showAdWall();
    if (op == "queryPrice") AdsAndroid::queryPrice();
    if (op == "buy") AdsAndroid::buy(arg.c_str());
    if (op == "sendMail") AdsAndroid::sendMail();
    if (op == "quitGame") AdsAndroid::quitGame();
}

JNIEXPORT jboolean JNICALL Java_com_ozmari_fish_TestProbe_nativeTestIsShowAd(JNIEnv*, jclass) {
    return AdsAndroid::isShowAd() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_ozmari_fish_TestProbe_nativeTestFrameSize(JNIEnv* env, jclass) {
    const engine::Size size = engine::Director::getInstance().getFrameSize();
    return javaFromUtf8(env, std::to_string(static_cast<int>(size.width)) + "x" +
                                 std::to_string(static_cast<int>(size.height)));
}

// The tag of the screen last navigated to while a scene runs, else -1.
JNIEXPORT jint JNICALL Java_com_ozmari_fish_TestProbe_nativeTestRunningSceneTag(JNIEnv*, jclass) {
    return engine::Director::getInstance().getRunningScene() ? OZSceneManager::_curSceneTag : -1;
}

JNIEXPORT jboolean JNICALL Java_com_ozmari_fish_TestProbe_nativeTestIsPaused(JNIEnv*, jclass) {
    return engine::Director::getInstance().isPaused() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_ozmari_fish_TestProbe_nativeTestOnMainThread(JNIEnv*, jclass) {
    return engine::MainThreadQueue::getInstance().isMainThread() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
