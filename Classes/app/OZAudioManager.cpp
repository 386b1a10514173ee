/*
 * Plays looped background tracks and one-shot effects through the engine's audio player, each
 * gated by its own in-memory switch. The single instance lives in GameServices and copies both
 * switches from the player data when it is built. Later changes here touch only the copies. Music
 * remembers whether a track was ever started, which decides between resuming and drawing a new
 * one; effects keep no state beyond their switch.
 */
#include "app/OZAudioManager.h"

#include <cstdlib>

#include "GameServices.h"
#include "app/DataEnvironment.h"
#include "app/OZRandomUtil.h"
#include "engine/AudioEngine.h"

namespace {
constexpr const char* kEffectButton = "bgm_bu.mp3";
constexpr const char* kEffectFire = "bgm_fire.ogg";
constexpr const char* kEffectCoin = "bgm_coin_01.mp3";
constexpr const char* kEffectLevelUp = "sound_LevelUp.mp3";
constexpr const char* kEffectBox = "bgm_box.mp3";
constexpr const char* kEffectNet = "bgm_net.mp3";
constexpr const char* kEffectChangeCannon = "bgm_change_cannon.mp3";
constexpr const char* kEffectAnniu = "sound_anniu_01.wav";

// lrand48() is never negative, so the remainder is 0 to 3 and the result 1 to 4: a draw of 7 gives
// 3 + 1 = 4, hence "music4.mp3". The seed is whole seconds, so two calls within one second return
// the same track.
int drawTrack() {
    OZRandomUtil::reseedWithClock();
    return static_cast<int>(lrand48() % OZAudioManager::kTrackCount) + 1;
}
}  // namespace

OZAudioManager* OZAudioManager::sharedManager() {
    std::unique_ptr<OZAudioManager>& manager = GameServices::get().audioManager;
    if (!manager) manager.reset(new OZAudioManager());
    return manager.get();
}

void OZAudioManager::resetForTesting() {
    if (GameServices::running()) GameServices::destroyInPlace(GameServices::get().audioManager);
}

std::string OZAudioManager::trackFile(int n) {
    return "music" + std::to_string(n) + ".mp3";
}

OZAudioManager::OZAudioManager() {
    DataEnvironment* data = DataEnvironment::sharedData();
    _musicOn = data->isBgMusicOn();
    _effectsOn = data->isMusicOn();
    // This draw is not stored in _currentTrack, which stays 0 until playBackGroudMusic starts a
    // track.
    engine::AudioEngine::getInstance().preloadBackgroundMusic(trackFile(drawTrack()));
}

void OZAudioManager::playBackGroudMusic(bool newTrack) {
    if (!_musicOn) return;
    auto& audio = engine::AudioEngine::getInstance();
    // _trackStarted survives stopBackGroudMusic, so switching music back on and passing false
    // continues the paused track instead of drawing another.
    if (_trackStarted && !newTrack) {
        audio.resumeBackgroundMusic();
        return;
    }
    _currentTrack = drawTrack();
    audio.playBackgroundMusic(trackFile(_currentTrack), true);
    _trackStarted = true;
}

void OZAudioManager::stopBackGroudMusic() {
    // Turning the switch off as well as pausing makes later playBackGroudMusic calls return early
    // until setBgMusicOn(true).
    _musicOn = false;
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void OZAudioManager::stopAllEffect() {
    _effectsOn = false;
    engine::AudioEngine::getInstance().stopAllEffects();
}

void OZAudioManager::proloadGameEffect() {
    auto& audio = engine::AudioEngine::getInstance();
    for (const char* file : {kEffectCoin, kEffectLevelUp, kEffectAnniu, kEffectChangeCannon,
                             kEffectFire, kEffectNet}) {
        audio.preloadEffect(file);
    }
}

void OZAudioManager::playEffect(const char* file) {
    // The switch is read at each call, so effects requested while it is off are dropped, not kept
    // for later.
    if (_effectsOn) engine::AudioEngine::getInstance().playEffect(file, false);
}

void OZAudioManager::playEffectBu() {
    playEffect(kEffectButton);
}
void OZAudioManager::playFireMusic() {
    playEffect(kEffectFire);
}
void OZAudioManager::playCoinMusic() {
    playEffect(kEffectCoin);
}
void OZAudioManager::playUpgrateMusic() {
    playEffect(kEffectLevelUp);
}
void OZAudioManager::playOpenBoxMusic() {
    playEffect(kEffectBox);
}
