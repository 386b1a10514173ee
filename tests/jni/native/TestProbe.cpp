// Test-only native methods of com.ozmari.fish.TestProbe, compiled into the
// test variant of the library (coralcatch_test) and never into the shipped
// one. They let the Java test read the game's state, trigger the outgoing
// host calls and record notifications. Call them on the game's main thread
// (the thread that called nativeInit).

#include <jni.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "JniStrings.h"
#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/OZEvents.h"
#include "app/OZSceneManager.h"
#include "app/OZUtils.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EglPbuffer.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/NotificationCenter.h"
#include "engine/Plist.h"
#include "engine/Renderer.h"
#include "engine/SDLRenderer.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Value.h"
#include "screens/OZScreenLayout.h"
#include "support/PixelAgreement.h"

namespace {

// What the recorded notifications looked like: "NAME[:value]@main" or
// "...@other", comma separated.
std::string g_notices;
// The recording's subscriptions; a new recording replaces them.
std::vector<engine::Connection> g_recording;

void record(const char* name, engine::Ref* object) {
    std::string entry = name;
    if (auto* value = dynamic_cast<engine::ValueObject*>(object)) {
        entry += ":" + value->getValue().asString();
    }
    entry += engine::MainThreadQueue::getInstance().isMainThread() ? "@main" : "@other";
    if (!g_notices.empty()) g_notices += ",";
    g_notices += entry;
}

// The OpenGL ES context standing in for the host's surface.
std::unique_ptr<engine::EglPbuffer> g_glContext;
std::vector<uint8_t> g_capturedFrame;

// The frame last drawn, read back from the game's renderer.
std::vector<uint8_t> readGameFrame() {
    std::vector<uint8_t> rgba;
    engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
    if (!renderer) return rgba;
    const engine::Size size = renderer->getOutputSize();
    if (!renderer->readPixels(engine::Rect(0, 0, size.width, size.height), rgba)) rgba.clear();
    return rgba;
}

}  // namespace

extern "C" {

// Makes a pbuffer context of the size current on the calling thread, as the
// host's GLSurfaceView does before nativeInit. A context made before is
// dropped first (the surface goes with it).
JNIEXPORT jboolean JNICALL Java_com_ozmari_fish_TestProbe_nativeTestMakeGlContext(JNIEnv*, jclass,
                                                                                  jint width,
                                                                                  jint height) {
    g_glContext.reset();
    std::string why;
    g_glContext = engine::EglPbuffer::create(width, height, &why);
    if (!g_glContext) engine::logError("test probe: no OpenGL ES context: %s", why.c_str());
    return g_glContext ? JNI_TRUE : JNI_FALSE;
}

// Share of pixels (0..1) of the last game frame that agree with the
// software renderer's drawing of the same state (compareFrames: within a
// small tolerance of what the software frame shows at and around each
// pixel).
JNIEXPORT jdouble JNICALL Java_com_ozmari_fish_TestProbe_nativeTestAgreementWithSoftware(JNIEnv*,
                                                                                         jclass) {
    engine::Director& director = engine::Director::getInstance();
    engine::Renderer* game = director.getRenderer();
    if (!game) return 0.0;
    const std::vector<uint8_t> frame = readGameFrame();
    const engine::Size size = game->getOutputSize();
    std::unique_ptr<engine::SDLRenderer> software = engine::SDLRenderer::createOffscreen(
        static_cast<int>(size.width), static_cast<int>(size.height));
    if (!software) return 0.0;
    director.setRenderer(software.get());
    director.drawFrame();
    std::vector<uint8_t> reference;
    software->readPixels(engine::Rect(0, 0, size.width, size.height), reference);
    director.setRenderer(game);
    const coral::test::PixelAgreement agreement = coral::test::compareFrames(
        frame, reference, static_cast<int>(size.width), coral::test::kRendererTolerance,
        coral::test::samplingRadius(OZScreenLayout::uiScale()));
    engine::logInfo("test probe: GLES frame against software: %s", agreement.describe().c_str());
    return agreement.share;
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_TestProbe_nativeTestCaptureFrame(JNIEnv*, jclass) {
    g_capturedFrame = readGameFrame();
}

// Share of pixels of the last game frame exactly equal to the captured one.
JNIEXPORT jdouble JNICALL Java_com_ozmari_fish_TestProbe_nativeTestAgreementWithCapture(JNIEnv*,
                                                                                        jclass) {
    return coral::test::comparePixels(readGameFrame(), g_capturedFrame, 0).share;
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_TestProbe_nativeTestGoPlay(JNIEnv*, jclass, jint tag) {
    OZSceneManager::goPlay(tag);
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_TestProbe_nativeTestStartRecording(JNIEnv*, jclass) {
    engine::NotificationCenter& centre = engine::NotificationCenter::getInstance();
    g_recording.clear();
    for (const char* name : {K_USER_MONEY_OBSERVER, K_USER_MAGIC_OBSERVER}) {
        g_recording.push_back(
            centre.addObserver(name, [name](engine::Ref* object) { record(name, object); }));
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

// The font file a font name is drawn with.
JNIEXPORT jstring JNICALL Java_com_ozmari_fish_TestProbe_nativeTestFontFile(JNIEnv* env, jclass,
                                                                            jstring name) {
    return javaFromUtf8(env, engine::resolveFontName(utf8FromJava(env, name)).file);
}

// Whether a label of the text in the font puts any ink on its picture.
JNIEXPORT jboolean JNICALL Java_com_ozmari_fish_TestProbe_nativeTestLabelHasInk(JNIEnv* env, jclass,
                                                                                jstring text,
                                                                                jstring font) {
    engine::RefPtr<engine::Label> label =
        engine::Label::create(utf8FromJava(env, text), utf8FromJava(env, font), 24);
    engine::Texture2D* picture = label ? label->getTexture() : nullptr;
    if (!picture) return JNI_FALSE;
    const uint8_t* alpha = picture->getAlphaMask();
    const size_t count = size_t(picture->getPixelsWide()) * size_t(picture->getPixelsHigh());
    return std::any_of(alpha, alpha + count, [](uint8_t a) { return a != 0; }) ? JNI_TRUE
                                                                               : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_ozmari_fish_TestProbe_nativeTestAudioIsSilent(JNIEnv*, jclass) {
    engine::AudioBackend& backend = engine::AudioEngine::getInstance().backend();
    return dynamic_cast<engine::SilentAudioBackend*>(&backend) ? JNI_TRUE : JNI_FALSE;
}

// Two round sprites swept past each other: "<cases where the pixel test
// drawn through a render texture differs from the direct one> <touching>
// <cases>".
JNIEXPORT jstring JNICALL Java_com_ozmari_fish_TestProbe_nativeTestRenderedCollisions(JNIEnv* env,
                                                                                      jclass) {
    constexpr int kSide = 24;
    std::vector<uint8_t> disc(kSide * kSide * 4, 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
            if (dx * dx + dy * dy <= kSide * kSide / 4.0f) {
                uint8_t* p = &disc[size_t(y * kSide + x) * 4];
                p[0] = 200;
                p[1] = 120;
                p[2] = 40;
                p[3] = 255;
            }
        }
    }
    engine::RefPtr<engine::Texture2D> picture =
        engine::Texture2D::createWithRGBA(disc.data(), kSide, kSide);
    engine::RefPtr<engine::Sprite> a = engine::Sprite::createWithTexture(picture.get());
    engine::RefPtr<engine::Sprite> b = engine::Sprite::createWithTexture(picture.get());
    int differ = 0, touch = 0, cases = 0;
    a->setPosition(100, 100);
    for (float turn : {0.0f, 37.0f}) {
        b->setRotation(turn);
        for (int dy = -30; dy <= 30; dy += 3) {
            for (int dx = -30; dx <= 30; dx += 3) {
                b->setPosition(100.4f + dx, 99.7f + dy);
                const bool direct =
                    OZUtils::isCollisionBetweenSprite(a, b, OZUtils::CollisionMethod::Direct);
                const bool rendered = OZUtils::isCollisionBetweenSprite(
                    a, b, OZUtils::CollisionMethod::RenderTexture);
                differ += direct != rendered;
                touch += rendered;
                ++cases;
            }
        }
    }
    return javaFromUtf8(
        env, std::to_string(differ) + " " + std::to_string(touch) + " " + std::to_string(cases));
}

}  // extern "C"
