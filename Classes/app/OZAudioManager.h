#pragma once
// The one place that plays music and effects, honouring the in-memory music
// and effect switches. Sits on engine::AudioEngine. Main thread only.

#include <string>

class OZAudioManager {
  public:
    static constexpr int kTrackCount = 4;

    /// Built on first use: switches from the player data store, then the
    /// generator is reseeded and a random track is preloaded.
    static OZAudioManager* sharedManager();
    /// Drops the instance so the next sharedManager() builds it again. Tests.
    static void resetForTesting();

    /// "music%d.mp3" for n in 1..4.
    static std::string trackFile(int n);

    /// With music on: resume the paused track unless `newTrack` is true or
    /// no track was started yet; otherwise reseed, draw a track and play it
    /// looped.
    void playBackGroudMusic(bool newTrack);
    /// Music off and the track paused.
    void stopBackGroudMusic();
    /// Effects off and every playing effect stopped.
    void stopAllEffect();
    void setBgMusicOn(bool on) { _musicOn = on; }
    void setMusicOn(bool on) { _effectsOn = on; }
    bool isBgMusicOn() const { return _musicOn; }
    bool isMusicOn() const { return _effectsOn; }
    /// The track number last started (0 before any).
    int getCurrentTrack() const { return _currentTrack; }

    void proloadGameEffect();
    void playEffectBu();
    void playFireMusic();
    void playCoinMusic();
    void playUpgrateMusic();
    void playOpenBoxMusic();

  private:
    OZAudioManager();
    void playEffect(const char* file);

    bool _trackStarted = false;
    bool _effectsOn = false;
    bool _musicOn = false;
    int _currentTrack = 0;
};
