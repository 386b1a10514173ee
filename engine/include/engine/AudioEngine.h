#pragma once
// Background music and sound effects behind one interface. The engine
// forwards every request to the installed backend: by default the platform's
// player (on the desktop the SDL2_mixer one, mp3, ogg, wav, which falls back
// to SDL's dummy driver and then to silence when no audio device can be
// opened; on Android a silent one, which says so once in the log); tests
// install a RecordingAudioBackend. Main thread only.
//
// Names are resources resolved through FileUtils. A name that resolves to no
// file is logged once per name and plays nothing (the backend still hears the
// request, with an empty path, so recorders see what the game asked for).
// Volumes run from 0 (mute) to 1 (full) and are clamped to that range.

#include <memory>
#include <set>
#include <string>

namespace engine {

/// What a sound player must provide. `name` is the resource name the game
/// used; `path` is its full path, or "" when no such file exists.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    /// Decodes a track ahead of time so a later play starts at once.
    virtual void preloadBackgroundMusic(const std::string& name, const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& name, const std::string& path,
                                     bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    /// True while a track is audible: started, not paused, not stopped and,
    /// for a track played once, not yet finished.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    virtual void preloadEffect(const std::string& name, const std::string& path) = 0;
    /// Returns an id for stopEffect, or 0 when nothing plays.
    virtual unsigned playEffect(const std::string& name, const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& name, const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

/// Plays nothing; keeps the volumes and the music state it was told so
/// callers that read them back see consistent answers.
class SilentAudioBackend : public AudioBackend {
  public:
    void preloadBackgroundMusic(const std::string&, const std::string&) override {}
    void playBackgroundMusic(const std::string& name, const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override { _musicPaused = true; }
    void resumeBackgroundMusic() override { _musicPaused = false; }
    void stopBackgroundMusic() override { _musicStarted = false; }
    bool isBackgroundMusicPlaying() const override { return _musicStarted && !_musicPaused; }
    void setBackgroundMusicVolume(float volume) override { _musicVolume = volume; }
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    void preloadEffect(const std::string&, const std::string&) override {}
    unsigned playEffect(const std::string&, const std::string&, bool) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void unloadEffect(const std::string&, const std::string&) override {}
    void setEffectsVolume(float volume) override { _effectsVolume = volume; }
    float getEffectsVolume() const override { return _effectsVolume; }

  private:
    bool _musicStarted = false;
    bool _musicPaused = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

/// The SDL2_mixer player (desktop builds only). It opens the audio device on first use; when no
/// device opens it retries with SDL's "dummy" driver and, failing that,
/// stays silent (logged once). The mixer library (`library`, the system's by
/// default) is loaded on first use; when it is missing the player is silent
/// too, with one log line. Never fails a request.
std::unique_ptr<AudioBackend> createMixerAudioBackend(
    const std::string& library = "libSDL2_mixer-2.0.so.0");

class AudioEngine {
  public:
    /// The engine, with the platform's backend installed on first use.
    static AudioEngine& getInstance();
    /// Replaces the backend (null installs a silent one). The old backend is
    /// destroyed, which stops everything it played.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    /// Destroys the backend (closing the audio device) until the next use.
    /// The shell calls it before shutting SDL down.
    static void end();
    /// The backend in place, or null before first use (when the SDL2_mixer
    /// one would be made).
    static AudioBackend* installedBackend() { return getInstance()._backend.get(); }

    AudioBackend& backend();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume();

    void preloadEffect(const std::string& file);
    /// Returns an id for stopEffect, or 0 when nothing plays.
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void unloadEffect(const std::string& file);
    void setEffectsVolume(float volume);
    float getEffectsVolume();

    /// Forgets which missing files were already logged. For tests.
    void resetMissingFileLog() { _reportedMissing.clear(); }

  private:
    friend class EngineServices;
    AudioEngine() = default;
    std::string resolve(const std::string& file);

    std::unique_ptr<AudioBackend> _backend;
    std::set<std::string> _reportedMissing;
};

}  // namespace engine
