#pragma once
// The director: the running scene and the scene stack, the frame loop, the
// window (frame) size and the design resolution, and the shared scheduler,
// action manager and touch dispatcher. Main thread only.
//
// One frame (mainLoop(dt)): drain the main-thread queue; unless paused, run
// the scheduler and the action manager with dt (while paused, only the
// scheduler's targets marked to run while paused); apply a pending scene
// change; draw the running scene; drain the autorelease pool.
//
// Scene changes (run/replace/push/pop) take effect at the next frame. The
// replaced scene gets onExit and cleanup and is released; a pushed-over
// scene gets onExit but stays alive (its timers and actions paused) until
// it is popped back, when it gets onEnter again. At the end of a frame in
// which a scene was left, the textures nothing holds any more are dropped.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class ActionManager;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;
class KeypadDispatcher;

enum class ResolutionPolicy {
    /// Scale to fill the frame keeping the aspect ratio; what overflows is
    /// cropped (the visible part of the design area is centred).
    NoBorder,
    /// Scale so the whole design area fits; the rest is letterboxed.
    ShowAll,
    /// Stretch each axis independently.
    ExactFit,
};

class Director {
  public:
    static Director& getInstance();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Sizes ----------------------------------------------------------------
    /// The window's size in pixels (the "frame size").
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The fitting once the frame differs from the one the design resolution
    /// was fixed for (a window resized or made fullscreen); by default the
    /// design policy. Pictures and touches both follow it.
    void setResizePolicy(ResolutionPolicy policy);
    /// The fitting in use for the current frame.
    ResolutionPolicy getActivePolicy() const;
    const Size& getDesignResolutionSize() const { return _designSize; }
    /// The design size: what the game lays itself out in.
    Size getWinSize() const { return _designSize; }
    /// The part of the design area that is on screen, and its origin.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// Window pixels per design unit on x and y.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    /// Window pixel coordinates (origin lower left, y up) to design space.
    Vec2 convertWindowToDesign(const Vec2& windowPoint) const;
    Vec2 convertDesignToWindow(const Vec2& designPoint) const;
    /// Design space (y up) to the pixels of an output of the given size
    /// (y down, origin top left), by the same fitting rule as the window.
    AffineTransform getDesignToOutputTransform(const Size& outputSize) const;

    // Scenes ---------------------------------------------------------------
    /// The first scene. With a scene already running or pending it acts as
    /// replaceScene.
    void runWithScene(Scene* scene);
    /// With no scene running or pending it acts as runWithScene.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    /// Back to the scene underneath. Popping the only scene leaves no running
    /// scene (it is torn down at the next frame). Ignored on an empty stack.
    void popScene();
    /// The scene being drawn: a scene passed to run/replace/push becomes the
    /// running scene at the next frame.
    Scene* getRunningScene() const;
    /// True from a run/replace/push/pop until the next frame has applied it.
    bool isSceneChangePending() const { return _sceneChangePending; }
    /// Scenes on the stack, bottom first (includes the running one).
    size_t getSceneStackSize() const;
    /// Removes every scene (onExit + cleanup) at once; used at shutdown and
    /// between tests.
    void end();

    /// Drops the sprite frames and textures nothing holds but the caches
    /// (their renderer copies and masks go with them). Runs by itself at
    /// the end of a frame in which a scene was left (replaced or popped),
    /// once the autorelease pool has let go of what it held; a screen keeps
    /// what it will show again by holding it (a play scene its sheets).
    void releaseUnusedTextures();
    /// The same at the end of this frame, for a screen that stopped showing
    /// a part of itself (a loading view).
    void releaseUnusedTexturesAtFrameEnd() { _releasePending = true; }

    // Frame loop -----------------------------------------------------------
    /// Advances one frame by dt seconds and draws if a renderer is set.
    void mainLoop(float dt);
    /// Timers and actions stop (except the timers of targets the scheduler
    /// marks to run while paused); touches and keys still arrive; drawing
    /// goes on.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    unsigned getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }
    void setAnimationInterval(float seconds) { _animationInterval = seconds; }
    float getAnimationInterval() const { return _animationInterval; }
    void setClearColor(const Color4B& color) { _clearColor = color; }
    void setDepthTest(bool on) { _depthTest = on; }

    // Services -------------------------------------------------------------
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    TouchDispatcher* getTouchDispatcher() const;
    KeypadDispatcher* getKeypadDispatcher() const;
    /// Not owned. Null means frames are not drawn.
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }
    /// Draws the running scene into the renderer now and writes a PNG of the
    /// output; false (logged) on failure.
    bool saveScreenshot(const std::string& path);
    /// Draws the running scene (and the overlay) into the renderer now.
    void drawFrame();
    /// A node drawn above the running scene every frame, in design space
    /// (a focus frame, a notice). Held by the director; null for none.
    void setOverlay(Node* overlay);
    Node* getOverlay() const { return _overlay.get(); }

    /// Puts the director back to its start state (no scenes, no timers, no
    /// actions, no touch handlers, not paused). For tests.
    void resetForTesting();
    /// Ends the scenes and drops every timer, action, touch and key handler,
    /// the overlay and the renderer: what the director holds of the running
    /// program. Run before the services it reaches are torn down.
    void shutDown();

  private:
    friend class EngineServices;
    Director();
    void applyPendingScene();
    void updateFitting();
    void tearDown(Scene* scene);

    Size _frameSize{960, 640};
    Size _designSize{960, 640};
    ResolutionPolicy _policy = ResolutionPolicy::NoBorder;
    std::optional<ResolutionPolicy> _resizePolicy;
    Size _designFrame{960, 640};  // the frame the design resolution was fixed for
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    Vec2 _viewOffset;  // window pixels of the design origin (may be negative)

    std::vector<RefPtr<Scene>> _sceneStack;
    RefPtr<Scene> _runningScene;
    RefPtr<Node> _overlay;
    bool _sceneChangePending = false;
    bool _releasePending = false;  // a scene was left this frame

    RefPtr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<TouchDispatcher> _touchDispatcher;
    std::unique_ptr<KeypadDispatcher> _keypadDispatcher;
    Renderer* _renderer = nullptr;

    bool _paused = false;
    bool _depthTest = false;
    unsigned _totalFrames = 0;
    float _deltaTime = 0.0f;
    float _animationInterval = 1.0f / 60.0f;
    Color4B _clearColor{0, 0, 0, 255};
};

}  // namespace engine
