/*
 * Drives one frame at a time and decides which scene runs in it and how its design area maps onto
 * the window. Scene calls edit a stack and raise a flag; the main loop compares the top of the
 * stack with the running scene after timers and actions have stepped, and does the exit and enter
 * calls there. Scales and offset are cached from the frame size, design size and active policy, so
 * a change to one of these has to be followed by a new fitting. Shutting down skips the queue and
 * tears scenes down at once.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Image.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/ServiceSlots.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"

namespace engine {

namespace {

constexpr Size kDefaultSize{960, 640};

struct Fitting {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Vec2 offset;  // output pixels of the design origin, y up
};

// Maps a design area onto a frame with a scale per axis and a centring offset. For a 960x640
// design in a 1920x1080 frame the ratios are 2 and 1.6875: NoBorder takes 2 and offsets y by -100,
// ShowAll takes 1.6875 and offsets x by 150.
Fitting computeFitting(const Size& frame, const Size& design, ResolutionPolicy policy) {
    Fitting fit;
    if (design.width <= 0.0f || design.height <= 0.0f || frame.width <= 0.0f ||
        frame.height <= 0.0f) {
        // An empty side gives scale 1 and no offset, which also keeps the scales nonzero for the
        // conversions that divide by them.
        return fit;
    }
    const float sx = frame.width / design.width;
    const float sy = frame.height / design.height;
    switch (policy) {
        case ResolutionPolicy::NoBorder:
            fit.scaleX = fit.scaleY = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            fit.scaleX = fit.scaleY = std::min(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            fit.scaleX = sx;
            fit.scaleY = sy;
            break;
    }
    // Centred: with NoBorder the overflow is cropped evenly on both sides.
    fit.offset = Vec2((frame.width - design.width * fit.scaleX) * 0.5f,
                      (frame.height - design.height * fit.scaleY) * 0.5f);
    return fit;
}

}  // namespace

Director& Director::getInstance() {
    return services::lookup(&ServiceSlots::director);
}

Director::Director() {
    _scheduler = makeRef<Scheduler>();
    _actionManager = std::make_unique<ActionManager>();
    _touchDispatcher = std::make_unique<TouchDispatcher>();
    _keypadDispatcher = std::make_unique<KeypadDispatcher>();
    updateFitting();
}

Director::~Director() = default;

// Sizes ------------------------------------------------------------------------

void Director::setFrameSize(const Size& size) {
    // Rejecting the size here leaves the last usable frame and its fitting in force.
    if (size.width <= 0.0f || size.height <= 0.0f) {
        logError("Director::setFrameSize: %gx%g is not a usable size; kept %gx%g", size.width,
                 size.height, _frameSize.width, _frameSize.height);
        return;
    }
    _frameSize = size;
    updateFitting();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f) {
        logError("Director::setDesignResolutionSize: %gx%g is not a usable size; kept %gx%g", width,
                 height, _designSize.width, _designSize.height);
        return;
    }
    _designSize = Size(width, height);
    _policy = policy;
    // Remembers the frame this policy was chosen for; getActivePolicy() measures later resizes
    // against it.
    _designFrame = _frameSize;
    updateFitting();
}

void Director::setResizePolicy(ResolutionPolicy policy) {
    _resizePolicy = policy;
    updateFitting();
}

ResolutionPolicy Director::getActivePolicy() const {
    // The resize policy applies while the frame differs from the one seen by
    // setDesignResolutionSize(). Resizing back to exactly that size brings the original policy
    // back.
    return _resizePolicy && _frameSize != _designFrame ? *_resizePolicy : _policy;
}

void Director::updateFitting() {
    const Fitting fit = computeFitting(_frameSize, _designSize, getActivePolicy());
    _scaleX = fit.scaleX;
    _scaleY = fit.scaleY;
    _viewOffset = fit.offset;
}

Size Director::getVisibleSize() const {
    // The min() matters when bars surround the design, where the frame covers more than the design
    // area. With NoBorder at scale 2, a 1920x1080 frame shows 960x540 of a 960x640 design.
    return Size(std::min(_designSize.width, _frameSize.width / _scaleX),
                std::min(_designSize.height, _frameSize.height / _scaleY));
}

Vec2 Director::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    // The crop is even on both sides, so the hidden part is halved: with 540 of 640 visible, the
    // origin is (0, 50).
    return Vec2((_designSize.width - visible.width) * 0.5f,
                (_designSize.height - visible.height) * 0.5f);
}

Vec2 Director::convertWindowToDesign(const Vec2& windowPoint) const {
    // Exact inverse of convertDesignToWindow(), with y pointing up in both spaces. At scale 2 and
    // offset (0, -100), window point (960, 540) becomes (480, 320).
    return Vec2((windowPoint.x - _viewOffset.x) / _scaleX,
                (windowPoint.y - _viewOffset.y) / _scaleY);
}

Vec2 Director::convertDesignToWindow(const Vec2& designPoint) const {
    return Vec2(designPoint.x * _scaleX + _viewOffset.x, designPoint.y * _scaleY + _viewOffset.y);
}

AffineTransform Director::getDesignToOutputTransform(const Size& outputSize) const {
    // Fitted afresh because the output size may differ from the window frame; the policy still
    // follows the window. With a 1920x1080 output, scale 2 and offset y -100, design y 0 lands at
    // 1180 and y 640 at -100, so both ends are cropped.
    const Fitting fit = computeFitting(outputSize, _designSize, getActivePolicy());
    // y flips: output pixels run top down.
    return AffineTransform{fit.scaleX,  0.0f,         0.0f,
                           -fit.scaleY, fit.offset.x, outputSize.height - fit.offset.y};
}

// Scenes -----------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logError("Director::runWithScene: null scene ignored");
        return;
    }
    // With scenes already stacked this acts as a replace. The two methods forward to each other on
    // opposite conditions, so they can't loop.
    if (!_sceneStack.empty()) {
        replaceScene(scene);
        return;
    }
    _sceneStack.emplace_back(scene);
    _sceneChangePending = true;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logError("Director::replaceScene: null scene ignored");
        return;
    }
    if (_sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (_sceneStack.back().get() == scene) return;
    // A scene may sit on the stack once. applyPendingScene() looks a scene up there to choose
    // between pausing and tearing down, and a second entry would blur that.
    if (std::find(_sceneStack.begin(), _sceneStack.end(), scene) != _sceneStack.end()) {
        logError("Director::replaceScene: scene is already on the stack; ignored");
        return;
    }
    // Holds the scene after its slot is overwritten, so cleanup() below still has a live object.
    RefPtr<Scene> dropped = _sceneStack.back();
    _sceneStack.back() = scene;
    // The running scene is torn down when the change is applied; a scene
    // dropped before it ever ran has nothing running to stop, but clean it
    // anyway so nothing it scheduled keeps it alive.
    if (dropped.get() != _runningScene.get()) dropped->cleanup();
    _sceneChangePending = true;
    // Textures are released at the end of the frame, once the old scene has been torn down.
    _releasePending = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logError("Director::pushScene: null scene ignored");
        return;
    }
    if (std::find(_sceneStack.begin(), _sceneStack.end(), scene) != _sceneStack.end()) {
        logError("Director::pushScene: scene is already on the stack; ignored");
        return;
    }
    _sceneStack.emplace_back(scene);
    _sceneChangePending = true;
}

// Popping the last scene is allowed: the stack becomes empty and the next applied change leaves no
// scene running.
void Director::popScene() {
    if (_sceneStack.empty()) {
        logWarning("Director::popScene: no scene to pop; ignored");
        return;
    }
    RefPtr<Scene> dropped = _sceneStack.back();
    _sceneStack.pop_back();
    // A paused scene popped off from under a pending change never runs
    // again: stop its timers and actions now.
    if (dropped.get() != _runningScene.get()) dropped->cleanup();
    _sceneChangePending = true;
    _releasePending = true;
}

Scene* Director::getRunningScene() const {
    return _runningScene.get();
}

size_t Director::getSceneStackSize() const {
    return _sceneStack.size();
}

void Director::tearDown(Scene* scene) {
    // A scene that was pushed over has already had its onExit(), so the check keeps it from
    // exiting twice.
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
}

void Director::applyPendingScene() {
    if (!_sceneChangePending) return;
    // Cleared before the callbacks run, so a scene change requested from onExit() or onEnter()
    // stays pending for the next frame.
    _sceneChangePending = false;
    Scene* target = _sceneStack.empty() ? nullptr : _sceneStack.back().get();
    // Several changes within a frame collapse into their end result: a push followed by a pop
    // leaves the running scene without exit or enter calls.
    if (target == _runningScene.get()) return;

    RefPtr<Scene> old = _runningScene;
    // Set before the callbacks, so getRunningScene() already reports the new scene while the old
    // one exits. The local reference keeps the old one alive until it has finished.
    _runningScene = target;
    if (old) {
        const bool stillStacked =
            std::find(_sceneStack.begin(), _sceneStack.end(), old) != _sceneStack.end();
        if (stillStacked) {
            old->onExit();  // pushed over: paused, kept alive by the stack
        } else {
            tearDown(old.get());
        }
    }
    if (target) {
        target->onEnter();
        target->onEnterTransitionDidFinish();
    }
}

void Director::end() {
    RefPtr<Scene> running = _runningScene;
    std::vector<RefPtr<Scene>> stack;
    // Empties the stack before teardown, so callbacks see a director without scenes and can't
    // disturb the loop below.
    stack.swap(_sceneStack);
    _runningScene = nullptr;
    _sceneChangePending = false;
    if (running) tearDown(running.get());
    for (const RefPtr<Scene>& scene : stack) {
        // The running scene is usually on the stack as well and was torn down just above.
        if (scene.get() != running.get()) tearDown(scene.get());
    }
}

// Frame loop -------------------------------------------------------------------

void Director::mainLoop(float dt) {
    // Queued work runs first, so what it changes can show in this very frame.
    MainThreadQueue::getInstance().drain();
    _deltaTime = dt;
    if (!_paused) {
        _scheduler->update(dt);
        _actionManager->update(dt);
    } else {
        // Actions get no step while paused; scene changes, drawing and the frame count carry on.
        _scheduler->updateWhilePaused(dt);
    }
    // Comes after both updates, so a scene isn't torn down while its own timer or action is still
    // on the call stack.
    applyPendingScene();
    if (_renderer && _renderer->showsFrames()) drawFrame();
    // Draining first drops the references the pool still holds; otherwise textures of a scene that
    // just left could still count as used.
    AutoreleasePool::getInstance().drain();
    if (_releasePending) {
        _releasePending = false;
        releaseUnusedTextures();
    }
    ++_totalFrames;
}

void Director::releaseUnusedTextures() {
    // Frames first: an unused frame still holds its picture.
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();
}

void Director::setOverlay(Node* overlay) {
    _overlay = overlay;
}

void Director::pause() {
    _paused = true;
}

void Director::resume() {
    _paused = false;
}

// Needs a renderer; both callers check for one. Without a running scene the frame is still begun
// and ended, which leaves the clear colour and no overlay.
void Director::drawFrame() {
    _renderer->beginFrame(_clearColor);
    if (_runningScene) {
        DrawContext root;
        root.renderer = _renderer;
        root.transform = getDesignToOutputTransform(_renderer->getOutputSize());
        root.parentOpacity = 255;
        _runningScene->visit(root);
        // Visited after the scene with the same root transform, so it draws on top and in design
        // coordinates.
        if (_overlay) _overlay->visit(root);
    }
    _renderer->endFrame();
}

bool Director::saveScreenshot(const std::string& path) {
    if (!_renderer) {
        logError("Director::saveScreenshot: %s: no renderer to draw with; nothing written",
                 path.c_str());
        return false;
    }
    // Draws a fresh frame, so the picture shows the current state even when the main loop isn't
    // drawing.
    drawFrame();
    const Size output = _renderer->getOutputSize();
    const int width = static_cast<int>(output.width);
    const int height = static_cast<int>(output.height);
    if (width <= 0 || height <= 0) {
        logError("Director::saveScreenshot: %s: renderer output is empty; nothing written",
                 path.c_str());
        return false;
    }
    std::vector<uint8_t> pixels;
    // The size check protects the PNG writer, which is given a bare pointer. At four bytes a
    // pixel, 960x640 must give 2457600 bytes.
    if (!_renderer->readPixels(Rect(0.0f, 0.0f, output.width, output.height), pixels) ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        logError("Director::saveScreenshot: %s: could not read the frame back; nothing written",
                 path.c_str());
        return false;
    }
    return savePNG(path, pixels.data(), width, height);
}

// Services ---------------------------------------------------------------------

Scheduler* Director::getScheduler() const {
    return _scheduler.get();
}

ActionManager* Director::getActionManager() const {
    return _actionManager.get();
}

TouchDispatcher* Director::getTouchDispatcher() const {
    return _touchDispatcher.get();
}

KeypadDispatcher* Director::getKeypadDispatcher() const {
    return _keypadDispatcher.get();
}

void Director::shutDown() {
    // Scenes leave first, while the scheduler and dispatchers still exist for their exit code; the
    // calls below then clear whatever remains registered.
    end();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _touchDispatcher->removeAllDelegates();
    _keypadDispatcher->removeAllDelegates();
    _overlay = nullptr;
    _renderer = nullptr;
}

void Director::resetForTesting() {
    shutDown();
    _scheduler->setTimeScale(1.0f);
    _releasePending = false;
    _paused = false;
    _depthTest = false;
    _totalFrames = 0;
    _deltaTime = 0.0f;
    _animationInterval = 1.0f / 60.0f;
    _clearColor = Color4B{0, 0, 0, 255};
    _frameSize = kDefaultSize;
    _designSize = kDefaultSize;
    _policy = ResolutionPolicy::NoBorder;
    _resizePolicy.reset();
    _designFrame = kDefaultSize;
    // Has to come last, since the cached scales derive from the sizes and policies restored above.
    updateFitting();
}

}  // namespace engine
