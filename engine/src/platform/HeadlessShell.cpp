/*
 * Runs the game without a window: the caller feeds frames, touches and keys by hand, and each call
 * is passed on to the Director and its dispatchers. The constructor sets the frame size, a
 * renderer and, if none is installed, a silent audio player; the destructor takes back just what
 * this shell put there. launch() must come before the background and foreground calls, which do
 * nothing without hooks.
 */
#include "engine/HeadlessShell.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/MainThreadQueue.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"

namespace engine {

HeadlessShell::HeadlessShell(Size frameSize, Renderer* renderer) {
    // The thread that starts the shell runs its frames.
    MainThreadQueue::getInstance().bindToCurrentThread();
    Director& director = Director::getInstance();
    // Set before the renderer, since the NullRenderer below takes its size from the Director.
    director.setFrameSize(frameSize);
    if (renderer) {
        // A renderer passed in stays the caller's and must outlive this shell.
        _renderer = renderer;
    } else {
        _ownedRenderer = std::make_unique<NullRenderer>(director.getFrameSize());
        _renderer = _ownedRenderer.get();
        // Nothing takes the pixels; what is read back (a screenshot) decodes
        // its pictures again.
        TextureCache::getInstance().setReleasesPixelsOnLoad(true);
    }
    director.setRenderer(_renderer);
    if (!AudioEngine::installedBackend()) {
        auto silent = std::make_unique<SilentAudioBackend>();
        // AudioEngine takes ownership; this raw pointer is kept to recognise the player in the
        // destructor.
        _silentAudio = silent.get();
        AudioEngine::setBackend(std::move(silent));
    }
}

HeadlessShell::~HeadlessShell() {
    Director& director = Director::getInstance();
    // A renderer or audio player that someone else has installed since is left in place.
    if (director.getRenderer() == _renderer) director.setRenderer(nullptr);
    if (_ownedRenderer) TextureCache::getInstance().setReleasesPixelsOnLoad(false);
    if (_silentAudio && AudioEngine::installedBackend() == _silentAudio) AudioEngine::end();
}

void HeadlessShell::launch(AppHooks& hooks) {
    _hooks = &hooks;
    hooks.onLaunch();
}

void HeadlessShell::step(float dt) {
    Director::getInstance().mainLoop(dt);
    _elapsed += dt;
}

// Returns the number of frames run. A time under half a step rounds to none: 0.005 s at 1/60 is
// 0.3 steps, so 0 frames.
unsigned HeadlessShell::advance(float seconds, float step) {
    if (!std::isfinite(seconds) || !std::isfinite(step) || seconds <= 0.0f || step <= 0.0f) {
        return 0;
    }
    // Nearest whole number of steps, so 1.0 s at 1/60 is 60 frames even
    // though 60 * (1/60.0f) is not exactly 1.0f.
    const double count = std::floor(static_cast<double>(seconds) / step + 0.5);
    // Saturate rather than convert an out-of-range count (undefined).
    const unsigned frames = count >= static_cast<double>(std::numeric_limits<unsigned>::max())
                                ? std::numeric_limits<unsigned>::max()
                                : static_cast<unsigned>(count);
    for (unsigned i = 0; i < frames; ++i) this->step(step);
    return frames;
}

void HeadlessShell::touchBegan(int id, const Vec2& windowPoint) {
    Director::getInstance().getTouchDispatcher()->touchesBegan({TouchPoint{id, windowPoint}});
}

void HeadlessShell::touchMoved(int id, const Vec2& windowPoint) {
    Director::getInstance().getTouchDispatcher()->touchesMoved({TouchPoint{id, windowPoint}});
}

void HeadlessShell::touchEnded(int id, const Vec2& windowPoint) {
    Director::getInstance().getTouchDispatcher()->touchesEnded({TouchPoint{id, windowPoint}});
}

void HeadlessShell::touchCancelled(int id, const Vec2& windowPoint) {
    Director::getInstance().getTouchDispatcher()->touchesCancelled({TouchPoint{id, windowPoint}});
}

// Both phases go out with no frame between them.
void HeadlessShell::tap(const Vec2& windowPoint, int id) {
    touchBegan(id, windowPoint);
    touchEnded(id, windowPoint);
}

void HeadlessShell::pressBack() {
    Director::getInstance().getKeypadDispatcher()->dispatchKey(KeypadKey::Back);
}

void HeadlessShell::pressMenu() {
    Director::getInstance().getKeypadDispatcher()->dispatchKey(KeypadKey::Menu);
}

// Touches are cancelled before the hook runs, so the game is not paused in the middle of one.
// Repeated calls each reach the hook.
void HeadlessShell::enterBackground() {
    if (!_hooks) return;
    Director::getInstance().getTouchDispatcher()->cancelAllTouches();
    _hooks->onEnterBackground();
}

void HeadlessShell::enterForeground() {
    if (_hooks) _hooks->onEnterForeground();
}

bool HeadlessShell::saveScreenshot(const std::string& path) {
    return Director::getInstance().saveScreenshot(path);
}

}  // namespace engine
