// Entry glue for the host's renderer, class com.ozmari.fish.GameRenderer:
//
//   static native void nativeSetPaths(String resourceDir, String dataDir);  (before nativeInit)
//   static native void nativeInit(int width, int height);
//   static native void nativeRender();
//   static native void nativeOnPause();
//   static native void nativeOnResume();
//   static native void nativeTouchesBegin(int id, float x, float y);
//   static native void nativeTouchesMove(int id, float x, float y);
//   static native void nativeTouchesEnd(int id, float x, float y);
//   static native void nativeTouchesCancel(int id, float x, float y);
//   static native boolean nativeKeyBack();
//   static native boolean nativeKeyMenu();
//
// The thread that calls nativeInit (the rendering thread, once its surface
// exists) becomes the game's main thread; nativeRender must come from it.
// The other entry points are meant for that thread too (GLSurfaceView's
// queueEvent); from another thread they are queued for the next frame.
// Touch points are surface pixels with y down, as Android reports them.
//
// The game draws with OpenGL ES 2 into the context current on that thread
// (the GLSurfaceView's). nativeInit comes again after the surface was
// recreated: the old context is gone with every texture in it, so the
// renderer forgets them and uploads anew on the next frame; the game goes
// on where it was.

#include <jni.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>

#include "AppDelegate.h"
#include "GameServices.h"
#include "JniGlue.h"
#include "JniHostServices.h"
#include "JniStrings.h"
#include "app/AdsAndroid.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLES2Renderer.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/TouchDispatcher.h"

namespace {

using Clock = std::chrono::steady_clock;

// A stall (or a debugger) must not make the game jump.
constexpr float kMaxFrameTime = 0.1f;

JavaVM* g_vm = nullptr;
std::atomic<bool> g_bound{false};
bool g_launched = false;
float g_surfaceHeight = 0.0f;
Clock::time_point g_lastFrame;
bool g_haveLastFrame = false;
// Never destroyed: its GL objects belong to a context the host owns.
engine::GLES2Renderer* g_renderer = nullptr;

// Never destroyed: the JVM may unload us in any order at exit.
JniHostServices& host() {
    static auto* services = new JniHostServices();
    return *services;
}

AppDelegate& app() {
    static AppDelegate* delegate = [] {
        auto* created = new AppDelegate();
        installGame(*created);
        return created;
    }();
    return *delegate;
}

bool onGameThread() {
    return g_bound.load() && engine::MainThreadQueue::getInstance().isMainThread();
}

void touch(engine::TouchPhase phase, jint id, jfloat x, jfloat y) {
    jniglue::applyOnGameThread([phase, id, x, y] {
        const engine::Vec2 point(x, g_surfaceHeight - y);
        engine::Director::getInstance().getTouchDispatcher()->handleTouches(
            phase, {engine::TouchPoint{static_cast<int>(id), point}});
    });
}

jboolean key(engine::KeypadKey which) {
    if (!onGameThread()) {
        jniglue::applyOnGameThread(
            [which] { engine::Director::getInstance().getKeypadDispatcher()->dispatchKey(which); });
        return JNI_TRUE;
    }
    return engine::Director::getInstance().getKeypadDispatcher()->dispatchKey(which) ? JNI_TRUE
                                                                                     : JNI_FALSE;
}

}  // namespace

namespace jniglue {

bool isGameThreadBound() {
    return g_bound.load();
}

void applyOnGameThread(std::function<void()> work) {
    if (!work) return;
    if (onGameThread()) {
        work();
    } else {
        engine::MainThreadQueue::getInstance().post(std::move(work));
    }
}

}  // namespace jniglue

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    g_vm = vm;
    // A file-size limit must fail a save (the old file stays), not kill the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_GameRenderer_nativeSetPaths(JNIEnv* env, jclass,
                                                                        jstring resourceDir,
                                                                        jstring dataDir) {
    const std::string resources = utf8FromJava(env, resourceDir);
    const std::string data = utf8FromJava(env, dataDir);
    auto apply = [resources, data] {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        if (!resources.empty()) files.setSearchPaths({resources});
        if (!data.empty()) files.setWritablePath(data);
    };
    // Before nativeInit nothing of the game runs yet, and the launch needs
    // the paths in place.
    if (g_bound.load()) {
        jniglue::applyOnGameThread(apply);
    } else {
        apply();
    }
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_GameRenderer_nativeInit(JNIEnv* env, jclass, jint width,
                                                                    jint height) {
    engine::MainThreadQueue::getInstance().bindToCurrentThread();
    g_bound.store(true);
    host().setEnv(env);
    AdsAndroid::setHost(&host());

    g_surfaceHeight = static_cast<float>(height);
    if (!g_renderer) {
        g_renderer = engine::GLES2Renderer::create(width, height).release();
    } else {
        g_renderer->contextLost();
        g_renderer->setOutputSize(width, height);
    }
    if (g_renderer) engine::Director::getInstance().setRenderer(g_renderer);
    engine::Director::getInstance().setFrameSize(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    g_haveLastFrame = false;
    // A new surface after a lost context: the game goes on as it was.
    if (g_launched) return;
    g_launched = true;
    engine::logInfo("android: launching on a %dx%d surface", static_cast<int>(width),
                    static_cast<int>(height));
    app().onLaunch();
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_GameRenderer_nativeRender(JNIEnv* env, jclass) {
    if (!onGameThread()) {
        engine::logError(
            "android: nativeRender off the game's thread (or before nativeInit); "
            "frame skipped");
        return;
    }
    host().setEnv(env);
    const Clock::time_point now = Clock::now();
    float dt = 0.0f;
    if (g_haveLastFrame) {
        dt = std::clamp(std::chrono::duration<float>(now - g_lastFrame).count(), 0.0f,
                        kMaxFrameTime);
    }
    g_lastFrame = now;
    g_haveLastFrame = true;
    engine::Director::getInstance().mainLoop(dt);
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_GameRenderer_nativeOnPause(JNIEnv*, jclass) {
    jniglue::applyOnGameThread([] {
        if (!g_launched) return;
        // Purchases reported from other threads are applied now, before the
        // save: a paused surface runs no frames, and the process may be
        // killed in the background before the next one.
        engine::MainThreadQueue::getInstance().drain();
        engine::Director::getInstance().getTouchDispatcher()->cancelAllTouches();
        app().onEnterBackground();
    });
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_GameRenderer_nativeOnResume(JNIEnv*, jclass) {
    jniglue::applyOnGameThread([] {
        if (!g_launched) return;
        // The time spent away is not one long frame.
        g_haveLastFrame = false;
        app().onEnterForeground();
    });
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_GameRenderer_nativeTouchesBegin(JNIEnv*, jclass,
                                                                            jint id, jfloat x,
                                                                            jfloat y) {
    touch(engine::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_GameRenderer_nativeTouchesMove(JNIEnv*, jclass, jint id,
                                                                           jfloat x, jfloat y) {
    touch(engine::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_GameRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                          jfloat x, jfloat y) {
    touch(engine::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_com_ozmari_fish_GameRenderer_nativeTouchesCancel(JNIEnv*, jclass,
                                                                             jint id, jfloat x,
                                                                             jfloat y) {
    touch(engine::TouchPhase::Cancelled, id, x, y);
}

JNIEXPORT jboolean JNICALL Java_com_ozmari_fish_GameRenderer_nativeKeyBack(JNIEnv*, jclass) {
    return key(engine::KeypadKey::Back);
}

JNIEXPORT jboolean JNICALL Java_com_ozmari_fish_GameRenderer_nativeKeyMenu(JNIEnv*, jclass) {
    return key(engine::KeypadKey::Menu);
}

}  // extern "C"
