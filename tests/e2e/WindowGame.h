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
#include "e2e/GameProcess.h"
#include "e2e/WindowDriver.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "engine/WindowShell.h"
#include "support/TestPaths.h"

namespace coral::e2e {

/// Windows open on `display` from here on.
inline void useDisplay(const VirtualDisplay& display) {
    setenv("DISPLAY", display.name().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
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
