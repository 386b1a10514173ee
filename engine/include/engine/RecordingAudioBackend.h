#pragma once
// A sound player for tests: plays nothing and notes every request in the
// order it arrived. It keeps the music state and volumes like a real player,
// so code that reads them back behaves as it would with sound.
//
// Install it with AudioEngine::setBackend and keep a raw pointer to read the
// requests; the engine owns it.

#include <string>
#include <vector>

#include "engine/AudioEngine.h"

namespace engine {

struct AudioRequest {
    enum class Kind {
        PreloadMusic,
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        MusicVolume,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        UnloadEffect,
        EffectsVolume,
    };

    Kind kind;
    /// The resource name the game asked for ("" for requests without one).
    std::string file;
    bool loop = false;
    float volume = 0.0f;
    /// The effect id handed out (PlayEffect) or asked to stop (StopEffect).
    unsigned effectId = 0;
    /// False when the name resolved to no file.
    bool fileFound = false;
};

const char* toString(AudioRequest::Kind kind);

class RecordingAudioBackend : public AudioBackend {
  public:
    const std::vector<AudioRequest>& requests() const { return _requests; }
    void clear() { _requests.clear(); }
    /// The files of every request of one kind, in order.
    std::vector<std::string> filesOf(AudioRequest::Kind kind) const;
    /// The track last started (whether or not it is still playing).
    const std::string& currentMusic() const { return _currentMusic; }
    bool isMusicLooping() const { return _musicLoop; }
    bool isMusicPaused() const { return _musicPaused; }

    void preloadBackgroundMusic(const std::string& name, const std::string& path) override;
    void playBackgroundMusic(const std::string& name, const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    void preloadEffect(const std::string& name, const std::string& path) override;
    unsigned playEffect(const std::string& name, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& name, const std::string& path) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }

  private:
    AudioRequest& note(AudioRequest::Kind kind, const std::string& file = std::string(),
                       const std::string& path = std::string());

    std::vector<AudioRequest> _requests;
    std::string _currentMusic;
    bool _musicStarted = false;
    bool _musicPaused = false;
    bool _musicLoop = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _nextEffectId = 1;
};

}  // namespace engine
