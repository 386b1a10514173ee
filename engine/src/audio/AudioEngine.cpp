/*
 * Front door for music and effects: it turns file names into full paths, clamps volumes and passes
 * the requests to one AudioBackend. The backend is made on the first request that needs it, and
 * again after end, unless setBackend has put one in.
 */
#include "engine/AudioEngine.h"

#include <algorithm>

#include "audio/PlatformAudio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ServiceSlots.h"

namespace engine {

namespace {

float clampVolume(float volume) {
    // NaN counts as mute rather than leaking into the mixer.
    if (!(volume > 0.0f)) return 0.0f;
    return std::min(volume, 1.0f);
}

}  // namespace

// An empty path means the file was not found, so the music does not count as started.
void SilentAudioBackend::playBackgroundMusic(const std::string&, const std::string& path, bool) {
    _musicStarted = !path.empty();
    _musicPaused = false;
}

AudioEngine& AudioEngine::getInstance() {
    return services::lookup(&ServiceSlots::audioEngine);
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    AudioEngine& self = getInstance();
    // Destroy the old player before the new one starts, so two never hold
    // the device at once.
    self._backend.reset();
    // A null backend installs the silent one, so backend() does not go on to make the platform's
    // player.
    self._backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

// Not final: the next call that goes through backend() makes a new player.
void AudioEngine::end() {
    getInstance()._backend.reset();
}

AudioBackend& AudioEngine::backend() {
    if (!_backend) _backend = platform::makeAudioBackend();
    return *_backend;
}

// Gives an empty path for a missing file, and callers still pass it on, so the backend learns of
// the request. insert reports true only the first time, so a missing sound asked for again and
// again warns once per name.
std::string AudioEngine::resolve(const std::string& file) {
    std::string path =
        file.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty() && _reportedMissing.insert(file).second) {
        logWarning("audio: sound file '%s' not found; it will not play", file.c_str());
    }
    return path;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    backend().preloadBackgroundMusic(file, resolve(file));
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    backend().playBackgroundMusic(file, resolve(file), loop);
}

void AudioEngine::pauseBackgroundMusic() {
    backend().pauseBackgroundMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    backend().resumeBackgroundMusic();
}
void AudioEngine::stopBackgroundMusic() {
    backend().stopBackgroundMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() {
    return backend().isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    backend().setBackgroundMusicVolume(clampVolume(volume));
}

float AudioEngine::getBackgroundMusicVolume() {
    return backend().getBackgroundMusicVolume();
}

void AudioEngine::preloadEffect(const std::string& file) {
    backend().preloadEffect(file, resolve(file));
}

// The id comes from the backend and is what stopEffect takes.
unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    return backend().playEffect(file, resolve(file), loop);
}

void AudioEngine::stopEffect(unsigned id) {
    backend().stopEffect(id);
}
void AudioEngine::stopAllEffects() {
    backend().stopAllEffects();
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Unloading needs no file on disk: look the path up quietly.
    backend().unloadEffect(file, FileUtils::getInstance().fullPathForFilename(file));
}

void AudioEngine::setEffectsVolume(float volume) {
    backend().setEffectsVolume(clampVolume(volume));
}
float AudioEngine::getEffectsVolume() {
    return backend().getEffectsVolume();
}

}  // namespace engine
