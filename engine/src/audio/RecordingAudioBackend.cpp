/*
 * Plays nothing and keeps a list of the audio requests in the order they came, along with the
 * state a player would be in. Calls add an entry through note and then fill in details such as
 * loop, volume or effect id; the playing check reads only the started and paused flags.
 */
#include "engine/RecordingAudioBackend.h"

namespace engine {

const char* toString(AudioRequest::Kind kind) {
    switch (kind) {
        case AudioRequest::Kind::PreloadMusic:
            return "PreloadMusic";
        case AudioRequest::Kind::PlayMusic:
            return "PlayMusic";
        case AudioRequest::Kind::PauseMusic:
            return "PauseMusic";
        case AudioRequest::Kind::ResumeMusic:
            return "ResumeMusic";
        case AudioRequest::Kind::StopMusic:
            return "StopMusic";
        case AudioRequest::Kind::MusicVolume:
            return "MusicVolume";
        case AudioRequest::Kind::PreloadEffect:
            return "PreloadEffect";
        case AudioRequest::Kind::PlayEffect:
            return "PlayEffect";
        case AudioRequest::Kind::StopEffect:
            return "StopEffect";
        case AudioRequest::Kind::StopAllEffects:
            return "StopAllEffects";
        case AudioRequest::Kind::UnloadEffect:
            return "UnloadEffect";
        case AudioRequest::Kind::EffectsVolume:
            return "EffectsVolume";
    }
    // Reached only by a value outside the named kinds.
    return "?";
}

// Appends the request and returns the stored entry, so a caller can complete it in place. The
// reference holds only until the next note, because push_back may move the list.
AudioRequest& RecordingAudioBackend::note(AudioRequest::Kind kind, const std::string& file,
                                          const std::string& path) {
    AudioRequest request{kind, file};
    request.fileFound = !path.empty();
    _requests.push_back(request);
    return _requests.back();
}

// Keeps request order and repeats, and includes files that were not found.
std::vector<std::string> RecordingAudioBackend::filesOf(AudioRequest::Kind kind) const {
    std::vector<std::string> files;
    for (const AudioRequest& r : _requests) {
        if (r.kind == kind) files.push_back(r.file);
    }
    return files;
}

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& name,
                                                   const std::string& path) {
    note(AudioRequest::Kind::PreloadMusic, name, path);
}

// A missing file is noted and becomes the current music, but does not count as started. Starting
// also lifts an earlier pause.
void RecordingAudioBackend::playBackgroundMusic(const std::string& name, const std::string& path,
                                                bool loop) {
    note(AudioRequest::Kind::PlayMusic, name, path).loop = loop;
    _currentMusic = name;
    _musicLoop = loop;
    _musicStarted = !path.empty();
    _musicPaused = false;
}

// Pausing with no music started only sets the flag, which the next play clears.
void RecordingAudioBackend::pauseBackgroundMusic() {
    note(AudioRequest::Kind::PauseMusic);
    _musicPaused = true;
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    note(AudioRequest::Kind::ResumeMusic);
    _musicPaused = false;
}

// The current name and loop flag stay as the last play set them.
void RecordingAudioBackend::stopBackgroundMusic() {
    note(AudioRequest::Kind::StopMusic);
    _musicStarted = false;
    _musicPaused = false;
}

bool RecordingAudioBackend::isBackgroundMusicPlaying() const {
    return _musicStarted && !_musicPaused;
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    note(AudioRequest::Kind::MusicVolume).volume = volume;
    _musicVolume = volume;
}

void RecordingAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
    note(AudioRequest::Kind::PreloadEffect, name, path);
}

// A missing file gets id 0 and uses up no number: found, missing, found gives n, 0, n + 1.
unsigned RecordingAudioBackend::playEffect(const std::string& name, const std::string& path,
                                           bool loop) {
    AudioRequest& request = note(AudioRequest::Kind::PlayEffect, name, path);
    request.loop = loop;
    request.effectId = path.empty() ? 0 : _nextEffectId++;
    return request.effectId;
}

// The id is noted as given, whether or not playEffect handed it out.
void RecordingAudioBackend::stopEffect(unsigned id) {
    note(AudioRequest::Kind::StopEffect).effectId = id;
}

void RecordingAudioBackend::stopAllEffects() {
    note(AudioRequest::Kind::StopAllEffects);
}

void RecordingAudioBackend::unloadEffect(const std::string& name, const std::string& path) {
    note(AudioRequest::Kind::UnloadEffect, name, path);
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    note(AudioRequest::Kind::EffectsVolume).volume = volume;
    _effectsVolume = volume;
}

}  // namespace engine
