#pragma once
// The game in a real window on a test's own display, driven by input at
// game times.

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "GameServices.h"
#include "SessionRecorder.h"
#include "SessionRecording.h"
#include "WindowSession.h"
#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "e2e/GameProcess.h"
#include "e2e/WindowDriver.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/WindowShell.h"
#include "play/GameScene.h"
#include "play/GameSceneProbe.h"
#include "support/ScopedState.h"
#include "support/TestPaths.h"

namespace coral::e2e {

/// Windows open on `display` from here on.
inline void useDisplay(const VirtualDisplay& display) {
    setenv("DISPLAY", display.name().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
}

/// The play screen takes a player's clicks: it is built (its pictures
/// arrived, which takes wall time that a busy machine stretches) and its
/// opening slide is over (until then the cannon is none: nothing fires and
/// "+" finds no other cannon). The running scene existing is not enough:
/// it shows the loading view first.
inline bool playIsReady() {
    const auto* scene = findNode<GameScene>(engine::Director::getInstance().getRunningScene());
    return scene && GameSceneProbe(scene).isTexturesReady() &&
           DataEnvironment::sharedData()->getCurGunType() != kGunNone;
}

/// A director in its launch state until the guard ends, and after: a
/// session before this one in the process may have left it paused (its
/// quit sends the game to the background) or on its scene.
[[nodiscard]] inline coral::test::OnScopeExit useFreshDirector() {
    engine::Director::getInstance().resetForTesting();
    return coral::test::OnScopeExit([] { engine::Director::getInstance().resetForTesting(); });
}

/// A fresh player's data under DIR/data, the tree's resources.
inline void useFreshData(const std::string& dir) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setWritablePath(dir + "/data");
    engine::SettingsStore::getInstance().setFilePath(files.getWritablePath() + "settings.plist");
    files.setSearchPaths({coral::test::resourceDir()});
}

/// Plays a fresh player's session, on the fixed clock of kNoonDay1, in a
/// 960 x 640 window until the input `script` schedules (before the first
/// frame) quits. The session's exit code; -1 when no real window opened.
inline int playInWindow(const std::string& dir,
                        const std::function<void(Driver&, engine::WindowShell&)>& script) {
    useFreshData(dir);
    const coral::test::OnScopeExit director = useFreshDirector();
    SessionRecording header;
    header.clock = kNoonDay1;
    header.seed = static_cast<long>(kNoonDay1);
    SessionOptions options;
    options.fixedTime = kNoonDay1;
    options.callerCountsFrames = true;

    AppDelegate app;
    installGame(app);
    DesktopHost host(true);
    AdsAndroid::setHost(&host);
    SessionRecorder session(options);
    engine::WindowOptions window;
    window.title = "Coral Catch test";
    window.vsync = false;
    engine::WindowShell shell(window);
    int code = -1;
    if (shell.open() && std::string(SDL_GetCurrentVideoDriver()) == "x11") {
        Driver drive(shell.getWindowId());
        script(drive, shell);
        code = runWindowSession(shell, app, session, nullptr, header,
                                [&drive](float dt) { drive.afterFrame(dt); });
        if (!drive.done()) code = -1;
    }
    AdsAndroid::setHost(nullptr);
    return code;
}

}  // namespace coral::e2e
