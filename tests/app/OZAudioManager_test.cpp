/*
 * Checks OZAudioManager by the requests it sends to a recording backend, so no sound is needed.
 * The fixture resets the player data, installs the backend and freezes the clock before a test
 * first asks for the shared manager, because creation already reads the saved switches and draws a
 * track. Track choice depends on the clock's second, which lets the tests compute the expected
 * file with trackAt(). The other tests cover resuming, the separate switches for music and
 * effects, and the preload list.
 */
#include "app/OZAudioManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/AppTestSupport.h"
#include "engine/AudioEngine.h"
#include "engine/RecordingAudioBackend.h"

using Kind = engine::AudioRequest::Kind;

namespace {

// An arbitrary fixed second; the tests rely only on its staying the same until setNow() changes
// it.
constexpr std::time_t kNow = 1700000000;

// The track the manager must pick when it reseeds at `now`.
int trackAt(std::time_t now) {
    // The same seed gives the same draw, so the result can be predicted. lrand48() is never
    // negative, so % 4 gives 0 to 3 and the track is 1 to 4. This reseeds the process-wide
    // generator, which does no harm here because the manager reseeds before it draws.
    srand48(long(now));
    return int(lrand48() % 4) + 1;
}

class OZAudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        coral::test::resetPlayerData();
        DataEnvironment::sharedData();  // first run: both switches on
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The raw pointer is taken before ownership moves to the AudioEngine. It is good only
        // while that backend stays installed, so it must not be used after TearDown replaces it.
        audio = backend.get();
        engine::AudioEngine::setBackend(std::move(backend));
        setNow(kNow);
    }
    void TearDown() override {
        engine::AudioEngine::setBackend(nullptr);
        engine::Clock::setSource(nullptr);
        coral::test::resetPlayerData();
    }
    void setNow(std::time_t now) {
        // `now` is captured by value because the clock keeps calling the lambda after setNow() has
        // returned.
        engine::Clock::setSource([now] { return now; });
    }
    std::vector<std::string> played() const { return audio->filesOf(Kind::PlayMusic); }

    engine::RecordingAudioBackend* audio = nullptr;
};

TEST_F(OZAudioManagerTest, CreationReseedsAndPreloadsADrawnTrack) {
    OZAudioManager* manager = OZAudioManager::sharedManager();
    EXPECT_EQ(audio->filesOf(Kind::PreloadMusic),
              std::vector<std::string>{OZAudioManager::trackFile(trackAt(kNow))});
    EXPECT_TRUE(manager->isBgMusicOn());
    EXPECT_TRUE(manager->isMusicOn());
    // Creation only preloads; starting the music is left to the first play call.
    EXPECT_TRUE(played().empty());
}

TEST_F(OZAudioManagerTest, FirstPlayStartsATrackAndLaterPlaysResumeIt) {
    OZAudioManager* manager = OZAudioManager::sharedManager();
    manager->playBackGroudMusic(false);
    const std::string first = OZAudioManager::trackFile(trackAt(kNow));
    EXPECT_EQ(played(), std::vector<std::string>{first});
    EXPECT_TRUE(audio->isMusicLooping());

    // With false, a track that has already started is resumed, so no second file is recorded and
    // the last request is a resume.
    manager->playBackGroudMusic(false);
    EXPECT_EQ(played().size(), 1u);
    EXPECT_EQ(audio->requests().back().kind, Kind::ResumeMusic);
}

TEST_F(OZAudioManagerTest, NewTrackDrawsFromTheCurrentSecond) {
    OZAudioManager* manager = OZAudioManager::sharedManager();
    manager->playBackGroudMusic(true);
    manager->playBackGroudMusic(true);  // same second, same seed, same track
    // Two entries of the same file: passing true starts the track again even when the draw gives
    // the one already playing.
    std::vector<std::string> expected(2, OZAudioManager::trackFile(trackAt(kNow)));
    EXPECT_EQ(played(), expected);

    // Find a later second that draws another track, to show the draw moves.
    std::time_t later = kNow + 1;
    while (trackAt(later) == trackAt(kNow)) ++later;
    setNow(later);
    manager->playBackGroudMusic(true);
    expected.push_back(OZAudioManager::trackFile(trackAt(later)));
    EXPECT_EQ(played(), expected);
    EXPECT_EQ(manager->getCurrentTrack(), trackAt(later));
}

TEST_F(OZAudioManagerTest, MusicSwitchedOffAtCreationPlaysNothingUntilSwitchedOn) {
    // Has to come before sharedManager(), since the manager takes the switch from the store when
    // it is created.
    DataEnvironment::sharedData()->setBgMusicOn(false);
    OZAudioManager* manager = OZAudioManager::sharedManager();
    manager->playBackGroudMusic(false);
    manager->playBackGroudMusic(true);
    EXPECT_TRUE(played().empty());

    manager->setBgMusicOn(true);
    manager->playBackGroudMusic(false);
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(OZAudioManagerTest, StoppingMusicPausesAndSwitchesOff) {
    OZAudioManager* manager = OZAudioManager::sharedManager();
    manager->playBackGroudMusic(false);
    manager->stopBackGroudMusic();
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_FALSE(manager->isBgMusicOn());
    // Stopping also turns the music switch off, so even a request for a new track is ignored and
    // the count stays at 1.
    manager->playBackGroudMusic(true);
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(OZAudioManagerTest, EffectsPlayTheirFilesOnceOnlyWhileSwitchedOn) {
    OZAudioManager* manager = OZAudioManager::sharedManager();
    // Pairs each method with its file, so the same list can be played twice: once with effects on
    // and once after stopAllEffect().
    const std::vector<std::pair<void (OZAudioManager::*)(), std::string>> effects = {
        {&OZAudioManager::playEffectBu, "bgm_bu.mp3"},
        {&OZAudioManager::playFireMusic, "bgm_fire.ogg"},
        {&OZAudioManager::playCoinMusic, "bgm_coin_01.mp3"},
        {&OZAudioManager::playUpgrateMusic, "sound_LevelUp.mp3"},
        {&OZAudioManager::playOpenBoxMusic, "bgm_box.mp3"},
    };
    std::vector<std::string> expected;
    for (const auto& [play, file] : effects) {
        (manager->*play)();
        expected.push_back(file);
    }
    EXPECT_EQ(audio->filesOf(Kind::PlayEffect), expected);
    for (const engine::AudioRequest& r : audio->requests()) {
        if (r.kind == Kind::PlayEffect) {
            EXPECT_FALSE(r.loop) << r.file;
        }
    }

    manager->stopAllEffect();
    EXPECT_EQ(audio->requests().back().kind, Kind::StopAllEffects);
    // stopAllEffect() also switches effects off, so this second round must leave the recorded list
    // as it was.
    for (const auto& effect : effects) (manager->*effect.first)();
    EXPECT_EQ(audio->filesOf(Kind::PlayEffect), expected);

    manager->setMusicOn(true);
    manager->playCoinMusic();
    EXPECT_EQ(audio->filesOf(Kind::PlayEffect).back(), "bgm_coin_01.mp3");
}

TEST_F(OZAudioManagerTest, EffectsSwitchedOffInTheStoreStayQuiet) {
    DataEnvironment::sharedData()->setMusicOn(false);
    OZAudioManager::sharedManager()->playFireMusic();
    EXPECT_TRUE(audio->filesOf(Kind::PlayEffect).empty());
}

TEST_F(OZAudioManagerTest, GameEffectsPreloadInOrder) {
    OZAudioManager::sharedManager()->proloadGameEffect();
    // The whole list is compared, so a missing, extra or reordered preload fails.
    EXPECT_EQ(
        audio->filesOf(Kind::PreloadEffect),
        (std::vector<std::string>{"bgm_coin_01.mp3", "sound_LevelUp.mp3", "sound_anniu_01.wav",
                                  "bgm_change_cannon.mp3", "bgm_fire.ogg", "bgm_net.mp3"}));
}

}  // namespace
