// The SDL2_mixer sound player. The mixer library is loaded when the player
// first opens the device; without it the player stays silent.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "audio/desktop/MixerLibrary.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"

namespace engine {

namespace {

// AllocateChannels gets this number and unloadEffect scans the same range, so the two must agree.
constexpr int kMixChannels = 32;

// Maps 0 to 1 onto the mixer's 0 to 128, rounded: 0.5 gives 64.
int toMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Opens the device on the first preload or play, never for a pause, stop or volume change. Once
// opening has failed the state stays Silent and no further attempt is made, though volumes are
// still stored. Loaded files are cached by path; effects can be unloaded singly, music stays until
// the device closes.
class MixerAudioBackend : public AudioBackend {
  public:
    explicit MixerAudioBackend(std::string library) : _library(std::move(library)) {}
    ~MixerAudioBackend() override { close(); }

    void preloadBackgroundMusic(const std::string& name, const std::string& path) override {
        if (path.empty() || !ensureOpen()) return;
        loadMusic(path);
    }

    void playBackgroundMusic(const std::string& name, const std::string& path, bool loop) override {
        if (!ensureOpen()) return;
        // Halted before the path is checked, so asking for a missing track still ends the old one
        // instead of leaving the wrong music on.
        _mix->HaltMusic();
        _paused = false;
        if (path.empty()) return;
        Mix_Music* music = loadMusic(path);
        if (!music) return;
        // One pass is "1" for SDL_mixer's music loops, forever is -1.
        if (_mix->PlayMusic(music, loop ? -1 : 1) != 0) {
            logWarning("audio: cannot play '%s': %s", name.c_str(), Mix_GetError());
        }
    }

    void pauseBackgroundMusic() override {
        if (_state != State::Open) return;
        _mix->PauseMusic();
        _paused = true;
    }

    void resumeBackgroundMusic() override {
        if (_state != State::Open) return;
        _mix->ResumeMusic();
        _paused = false;
    }

    void stopBackgroundMusic() override {
        if (_state != State::Open) return;
        _mix->HaltMusic();
        _paused = false;
    }

    // The mixer counts paused music as playing, hence the separate flag.
    bool isBackgroundMusicPlaying() const override {
        return _state == State::Open && _mix->PlayingMusic() && !_paused;
    }

    // Before the device is open the value is only stored; ensureOpen applies it.
    void setBackgroundMusicVolume(float volume) override {
        _musicVolume = volume;
        if (_state == State::Open) _mix->VolumeMusic(toMixVolume(volume));
    }
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    void preloadEffect(const std::string& name, const std::string& path) override {
        if (path.empty() || !ensureOpen()) return;
        loadChunk(path);
    }

    unsigned playEffect(const std::string& name, const std::string& path, bool loop) override {
        if (path.empty() || !ensureOpen()) return 0;
        Mix_Chunk* chunk = loadChunk(path);
        if (!chunk) return 0;
        // Channel -1 takes the first free one. The loop count here is of extra repeats, so 0 plays
        // once and -1 forever.
        const int channel = _mix->PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            // Every channel busy: dropping one short effect is inaudible.
            logDebug("audio: no free channel for '%s'", name.c_str());
            return 0;
        }
        const unsigned id = _nextEffectId++;
        // After the counter wraps, 0 is skipped because it stands for no effect.
        if (_nextEffectId == 0) _nextEffectId = 1;
        // Overwrites the id of the effect that used this channel before, so stopping that older id
        // cannot cut the new sound.
        _channelIds[channel] = id;
        return id;
    }

    void stopEffect(unsigned id) override {
        if (_state != State::Open || id == 0) return;
        for (auto& [channel, channelId] : _channelIds) {
            if (channelId == id) {
                _mix->HaltChannel(channel);
                channelId = 0;
            }
        }
    }

    void stopAllEffects() override {
        if (_state != State::Open) return;
        _mix->HaltChannel(-1);
        _channelIds.clear();
    }

    // Channels still playing the chunk are halted before it is freed, as the mixer would otherwise
    // read freed memory. A chunk can be in the map only while the device is open, so _mix is set
    // once the lookup succeeds.
    void unloadEffect(const std::string& name, const std::string& path) override {
        auto it = _chunks.find(path);
        if (it == _chunks.end()) return;
        for (int channel = 0; channel < kMixChannels; ++channel) {
            if (_mix->GetChunk(channel) == it->second) _mix->HaltChannel(channel);
        }
        _mix->FreeChunk(it->second);
        _chunks.erase(it);
    }

    void setEffectsVolume(float volume) override {
        _effectsVolume = volume;
        if (_state == State::Open) _mix->Volume(-1, toMixVolume(volume));
    }
    float getEffectsVolume() const override { return _effectsVolume; }

  private:
    enum class State { Unopened, Open, Silent };

    // Leaves nothing half open: if the device fails, the subsystem start is undone, so ensureOpen
    // can try again with another driver.
    bool tryOpen() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (_mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    // Settles the outcome once and remembers it in _state, so later calls return at once.
    bool ensureOpen() {
        if (_state != State::Unopened) return _state == State::Open;
        if (!_mix) {
            std::string error;
            _mix = MixerLibrary::load(_library, error);
            if (!_mix) {
                logWarning("audio: cannot load the sound mixer '%s' (%s); sound is off",
                           _library.c_str(), error.c_str());
                _state = State::Silent;
                return false;
            }
        }
        bool open = tryOpen();
        if (!open) {
            // Copied now, because the second attempt can overwrite SDL's error text.
            const std::string firstError = SDL_GetError();
            // No sound card (build machines): the dummy driver consumes
            // audio at the device's pace, so timing still behaves.
            // Override priority: an SDL_AUDIODRIVER naming a missing driver
            // would otherwise win over the hint.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            open = tryOpen();
            // Lifts the override, so a later audio start in the process chooses its driver as
            // usual.
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (open) {
                logInfo("audio: no audio device (%s); using the dummy driver", firstError.c_str());
            } else {
                logWarning("audio: no audio device (%s); sound is off", SDL_GetError());
            }
        }
        if (!open) {
            _state = State::Silent;
            return false;
        }
        _state = State::Open;
        _mix->Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        // Channels come before the effects volume: Volume(-1) sets only those that exist, and new
        // ones start at full volume.
        _mix->AllocateChannels(kMixChannels);
        _mix->VolumeMusic(toMixVolume(_musicVolume));
        _mix->Volume(-1, toMixVolume(_effectsVolume));
        return true;
    }

    // Playback stops first, then chunks and music are freed while the mixer is still open, and the
    // device goes last. _mix is kept, so opening again would not look up the library again.
    void close() {
        if (_state != State::Open) return;
        _mix->HaltChannel(-1);
        _mix->HaltMusic();
        for (auto& [path, chunk] : _chunks) _mix->FreeChunk(chunk);
        _chunks.clear();
        for (auto& [path, music] : _music) _mix->FreeMusic(music);
        _music.clear();
        _mix->CloseAudio();
        _mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _state = State::Unopened;
    }

    Mix_Music* loadMusic(const std::string& path) {
        if (auto it = _music.find(path); it != _music.end()) return it->second;
        // A file that failed is not tried again by this player, even if it changes on disk.
        if (_badMusic.count(path)) return nullptr;
        Mix_Music* music = _mix->LoadMUS(path.c_str());
        if (!music) {
            _badMusic.insert(path);
            reportUndecodable(path);
            return nullptr;
        }
        _music.emplace(path, music);
        return music;
    }

    // Works like loadMusic but with its own failure set, since a file may fail as an effect and
    // still play as music.
    Mix_Chunk* loadChunk(const std::string& path) {
        if (auto it = _chunks.find(path); it != _chunks.end()) return it->second;
        if (_badChunks.count(path)) return nullptr;
        Mix_Chunk* chunk = _mix->LoadWAV(path.c_str());
        if (!chunk) {
            _badChunks.insert(path);
            reportUndecodable(path);
            return nullptr;
        }
        _chunks.emplace(path, chunk);
        return chunk;
    }

    void reportUndecodable(const std::string& path) {
        // One line per file, whether it failed as music, as an effect or both.
        if (_reported.insert(path).second) {
            logWarning("audio: cannot decode '%s' (%s); it will not play", path.c_str(),
                       Mix_GetError());
        }
    }

    std::string _library;
    // Not owned: MixerLibrary::load keeps the table for the whole process.
    const MixerLibrary* _mix = nullptr;
    State _state = State::Unopened;
    bool _paused = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _nextEffectId = 1;
    // Maps a channel to the id last played on it, or to 0 after stopEffect.
    std::map<int, unsigned> _channelIds;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<std::string, Mix_Music*> _music;
    std::set<std::string> _badMusic;
    std::set<std::string> _badChunks;
    std::set<std::string> _reported;
};

}  // namespace

std::unique_ptr<AudioBackend> createMixerAudioBackend(const std::string& library) {
    return std::make_unique<MixerAudioBackend>(library);
}

}  // namespace engine
