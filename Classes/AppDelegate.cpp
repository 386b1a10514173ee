#include "AppDelegate.h"

#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZAudioManager.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZSceneManager.h"
#include "app/PendingCredits.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {
constexpr float kMinDesignWidth = 960.0f;
constexpr float kMinDesignHeight = 640.0f;
}  // namespace

engine::Size AppDelegate::designResolutionFor(const engine::Size& frame) {
    if (!(frame.width > 0.0f) || !(frame.height > 0.0f)) {
        return engine::Size(kMinDesignWidth, kMinDesignHeight);
    }
    const float width = frame.width > kMinDesignWidth ? frame.width : kMinDesignWidth;
    // The height follows the frame's aspect at the minimum width, so narrow
    // screens keep their shape.
    const float height = frame.height > kMinDesignHeight
                             ? frame.height
                             : frame.height / frame.width * kMinDesignWidth;
    return engine::Size(width, height);
}

void AppDelegate::addLaunchStep(std::string name, LaunchStep step) {
    _stepNames.push_back(std::move(name));
    _steps.push_back(std::move(step));
}

void AppDelegate::onLaunch() {
    engine::Director& director = engine::Director::getInstance();
    const engine::Size design = designResolutionFor(director.getFrameSize());
    director.setDesignResolutionSize(design.width, design.height,
                                     engine::ResolutionPolicy::NoBorder);
    // A window resized to another shape keeps the screens' aspect with bars
    // rather than cropping buttons off its edges.
    director.setResizePolicy(engine::ResolutionPolicy::ShowAll);
    director.setDepthTest(false);
    for (size_t i = 0; i < _steps.size(); ++i) {
        engine::logDebug("launch: %s", _stepNames[i].c_str());
        if (_steps[i]) _steps[i]();
    }
    // Credits the host reported before the last run ended.
    PendingCredits::applyPending();
    OZSceneManager::goPlay(kSceneTagMainMenu);
}

void AppDelegate::onEnterBackground() {
    engine::Director::getInstance().pause();
    DataEnvironment::sharedData()->saveData();
    // The task cache writes at once on this instead of at its next tick.
    OZEventBus::dispatchEvent(OZEVENT_GAME_ENTER_BACKGROUND);
    // Straight at the engine: the audio manager's switches stay as they are.
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void AppDelegate::onEnterForeground() {
    engine::Director::getInstance().resume();
    OZSceneManager::resumeLoading();
    OZAudioManager::sharedManager()->playBackGroudMusic(true);
}
