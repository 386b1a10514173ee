#pragma once
// A shell with no window, for tests and tools. It drives the director with
// fixed time steps, so a run is deterministic: the same hooks, inputs and
// steps give the same frames.
//
// Touch points are window pixels (origin lower left, y up), converted to
// design space by the director's fitting rule, as on a device.
//
// Nobody listens to a headless run: unless a sound player is already
// installed, the shell installs a silent one, so no audio device is opened
// and nothing is mixed on a device thread.

#include <memory>
#include <string>

#include "engine/AppHooks.h"
#include "engine/Types.h"

namespace engine {

class AudioBackend;
class Renderer;

class HeadlessShell {
  public:
    static constexpr float kDefaultStep = 1.0f / 60.0f;

    /// Sets the director's frame size and renderer. With no renderer the
    /// shell draws into a NullRenderer of the frame size; a given renderer is
    /// not owned and must outlive the shell.
    explicit HeadlessShell(Size frameSize = {960, 640}, Renderer* renderer = nullptr);
    /// Detaches its renderer from the director (scenes are left as they are)
    /// and removes the silent sound player it installed, if still in place.
    ~HeadlessShell();
    HeadlessShell(const HeadlessShell&) = delete;
    HeadlessShell& operator=(const HeadlessShell&) = delete;

    /// Calls hooks.onLaunch() and keeps the hooks for the background and
    /// foreground calls. The hooks must outlive the shell.
    void launch(AppHooks& hooks);

    /// Exactly one director frame of dt seconds.
    void step(float dt = kDefaultStep);
    /// round(seconds / step) frames of `step` seconds each (nearest whole
    /// number, halves up; nothing for zero, negative or non-finite input).
    /// Returns the number of frames run.
    unsigned advance(float seconds, float step = kDefaultStep);
    /// Seconds stepped so far by this shell.
    double elapsed() const { return _elapsed; }

    void touchBegan(int id, const Vec2& windowPoint);
    void touchMoved(int id, const Vec2& windowPoint);
    void touchEnded(int id, const Vec2& windowPoint);
    void touchCancelled(int id, const Vec2& windowPoint);
    /// Began then ended at the same point, with no frame in between.
    void tap(const Vec2& windowPoint, int id = 0);

    void pressBack();
    void pressMenu();

    /// Cancels the touches that are down, then calls the hook (as a device
    /// does when the app loses the screen). Ignored before launch.
    void enterBackground();
    void enterForeground();

    /// Draws the running scene and writes it as a PNG; false (logged) on
    /// failure.
    bool saveScreenshot(const std::string& path);

    Renderer* getRenderer() const { return _renderer; }

  private:
    std::unique_ptr<Renderer> _ownedRenderer;
    Renderer* _renderer = nullptr;
    AudioBackend* _silentAudio = nullptr;
    AppHooks* _hooks = nullptr;
    double _elapsed = 0.0;
};

}  // namespace engine
