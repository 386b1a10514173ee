/*
 * Tests the audio engine's front end with two kinds of backend: the real mixer, fed with short
 * generated WAV files, and a recorder that only notes requests. A test installs its backend first,
 * then calls the shared AudioEngine instance and checks its state, the captured log lines or the
 * recorded requests. Because that instance outlives the tests, the fixture resets the missing-file
 * log before each test and drops the backend after it.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/RecordingAudioBackend.h"
#include "support/ScopedState.h"
#include "support/TestPaths.h"

namespace {

using engine::AudioEngine;
using engine::AudioRequest;
using Kind = engine::AudioRequest::Kind;

/// A short mono 16-bit sine tone as a WAV file.
std::string writeToneWav(const std::string& dir, const std::string& name, float seconds) {
    const int rate = 22050;
    // For 0.1 s this gives 2205 samples, or 4410 bytes of data.
    const int samples = static_cast<int>(rate * seconds);
    std::vector<int16_t> pcm(samples);
    for (int i = 0; i < samples; ++i) {
        // A peak of 8000 stays well inside the 16-bit range, so the cast cannot overflow.
        pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
    }
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    // Writes the number in the byte order of the machine. WAV fields are little-endian, so this
    // relies on a little-endian host.
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Length of the format fields that follow, up to and including the bits per sample.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second: one channel of 2-byte samples. The next two fields are the 2 bytes per
    // sample frame and the 16 bits per sample.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
    // The stream is closed when the function returns, so the file is complete before a caller
    // opens it.
    return path;
}

class AudioTest : public ::testing::Test {
  protected:
    // A missing file is logged once per name, so without this reset an earlier test could swallow
    // a line expected here.
    void SetUp() override { AudioEngine::getInstance().resetMissingFileLog(); }
    void TearDown() override { AudioEngine::setBackend(nullptr); }

    engine::RecordingAudioBackend* installRecorder() {
        auto recorder = std::make_unique<engine::RecordingAudioBackend>();
        // Taken before the move, because ownership goes to the engine. The pointer is good only
        // until the next setBackend call, which includes the one in TearDown.
        engine::RecordingAudioBackend* raw = recorder.get();
        AudioEngine::setBackend(std::move(recorder));
        return raw;
    }
};

// Walks one effect and one looped track through a normal life. The playing state must follow
// pause, resume and stop, and the volume must read back as set.
TEST_F(AudioTest, MixerPlaysEffectAndLoopedTrackOnDummyDriver) {
    const std::string dir = coral::test::makeScratchDir("audio-mixer");
    const std::string effect = writeToneWav(dir, "blip.wav", 0.1f);
    const std::string track = writeToneWav(dir, "track.wav", 0.5f);

    engine::ScopedLogCapture log;
    AudioEngine::setBackend(engine::createMixerAudioBackend());
    AudioEngine& audio = AudioEngine::getInstance();

    audio.preloadEffect(effect);
    EXPECT_NE(audio.playEffect(effect), 0u) << "the effect got no channel";
    audio.playBackgroundMusic(track, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.25f);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.unloadEffect(effect);

    // Catches failures that the calls themselves do not report, since the backend only logs them.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("cannot"), std::string::npos) << line;
        EXPECT_EQ(line.find("sound is off"), std::string::npos) << line;
    }
}

// The mixer library is mapped by the first player that opens the device, not
// at start-up. Checked in a freshly started copy of this program, which has
// played nothing yet.
TEST_F(AudioTest, MixerLibraryIsLoadedOnlyWhenAPlayerOpensTheDevice) {
    const std::string dir = coral::test::makeScratchDir("audio-lazy");
    const std::string effect = writeToneWav(dir, "blip.wav", 0.1f);
    const auto mapped = [] {
        // RTLD_NOLOAD returns a handle only if the library is already mapped and does not load it.
        // A successful call still adds a reference, which dlclose gives back.
        void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    };
    // The threadsafe style starts the program afresh and runs this test again up to the exit
    // check. A plain fork would inherit a mixer library that an earlier test had mapped.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each stage has its own exit code, so the status tells which one failed. _Exit ends the child
    // at once, without running static destructors or exit handlers.
    EXPECT_EXIT(
        {
            if (mapped()) std::_Exit(1);
            AudioEngine::setBackend(engine::createMixerAudioBackend());
            if (mapped()) std::_Exit(2);
            const bool played = AudioEngine::getInstance().playEffect(effect) != 0;
            if (!mapped()) std::_Exit(3);
            AudioEngine::setBackend(nullptr);
            std::_Exit(played ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "")
        << "1: mapped at start-up, 2: by making the player, 3: not by playing, 4: no sound";
}

// With no library to load, each call must still return normally: effects give id 0, music does not
// count as playing, and the volume is kept. Several calls need the mixer, yet the failure is
// logged only once.
TEST_F(AudioTest, MixerWithoutItsLibraryIsSilentAndSaysSoOnce) {
    const std::string dir = coral::test::makeScratchDir("audio-nomixer");
    const std::string effect = writeToneWav(dir, "blip.wav", 0.1f);
    const std::string track = writeToneWav(dir, "track.wav", 0.3f);

    engine::ScopedLogCapture log;
    AudioEngine::setBackend(engine::createMixerAudioBackend("libcoral-no-such-mixer.so.0"));
    AudioEngine& audio = AudioEngine::getInstance();
    audio.preloadEffect(effect);
    EXPECT_EQ(audio.playEffect(effect), 0u);
    EXPECT_EQ(audio.playEffect(effect, true), 0u);
    audio.playBackgroundMusic(track, true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    audio.stopAllEffects();
    audio.unloadEffect(effect);
    // Drops the backend before counting, so lines logged while it shuts down are counted too.
    AudioEngine::setBackend(nullptr);
    EXPECT_EQ(log.count("cannot load the sound mixer"), 1u);
    EXPECT_TRUE(log.contains("libcoral-no-such-mixer.so.0"));
}

TEST_F(AudioTest, MixerFallsBackToTheDummyDriverWhenTheDeviceFails) {
    const std::string dir = coral::test::makeScratchDir("audio-fallback");
    const std::string effect = writeToneWav(dir, "blip.wav", 0.1f);
    // SDL reads this variable when audio is opened, so it has to be set before the first effect is
    // played. The old value comes back when the object goes out of scope.
    const coral::test::ScopedEnv driver("SDL_AUDIODRIVER", "no_such_audio_driver");

    engine::ScopedLogCapture log;
    AudioEngine::setBackend(engine::createMixerAudioBackend());
    const unsigned id = AudioEngine::getInstance().playEffect(effect);
    AudioEngine::setBackend(nullptr);
    // A nonzero id shows that the effect got a channel through the fallback and was not just
    // dropped.
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(log.contains("dummy driver"));
}

TEST_F(AudioTest, MixerRefusesUndecodableFileOnceAndPlaysNothing) {
    const std::string dir = coral::test::makeScratchDir("audio-bad");
    const std::string path = dir + "/broken.mp3";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // mixer reads it. The file exists, which makes this a decoding failure and not a missing file.
    std::ofstream(path) << "this is not audio";

    AudioEngine::setBackend(engine::createMixerAudioBackend());
    engine::ScopedLogCapture log;
    EXPECT_EQ(AudioEngine::getInstance().playEffect(path), 0u);
    EXPECT_EQ(AudioEngine::getInstance().playEffect(path), 0u);
    AudioEngine::getInstance().playBackgroundMusic(path, true);
    EXPECT_FALSE(AudioEngine::getInstance().isBackgroundMusicPlaying());
    // Two effect requests and one music request for the same file share a single log line.
    EXPECT_EQ(log.count("broken.mp3"), 1u) << "one line per file";
}

// Compares the whole list of requests, so an extra, missing or reordered call fails. The playing
// state is also checked along the way, as it has to follow pause and resume with the recorder too.
TEST_F(AudioTest, RecorderSeesRequestsInOrder) {
    const std::string dir = coral::test::makeScratchDir("audio-recorder");
    const std::string music = writeToneWav(dir, "music1.wav", 0.05f);
    const std::string fire = writeToneWav(dir, "fire.wav", 0.05f);
    engine::RecordingAudioBackend* recorder = installRecorder();
    AudioEngine& audio = AudioEngine::getInstance();

    audio.preloadEffect(fire);
    audio.playBackgroundMusic(music, true);
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    const unsigned id = audio.playEffect(fire, false);
    audio.stopEffect(id);
    audio.stopAllEffects();
    audio.setEffectsVolume(0.5f);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    struct Expected {
        Kind kind;
        std::string file;
        bool loop;
    };
    const std::vector<Expected> expected = {
        {Kind::PreloadEffect, fire, false}, {Kind::PlayMusic, music, true},
        {Kind::PauseMusic, "", false},      {Kind::ResumeMusic, "", false},
        {Kind::PlayEffect, fire, false},    {Kind::StopEffect, "", false},
        {Kind::StopAllEffects, "", false},  {Kind::EffectsVolume, "", false},
        {Kind::StopMusic, "", false},
    };
    const auto& requests = recorder->requests();
    // Must stop the test on a mismatch, because the loop and the fixed indices below would
    // otherwise read past the end.
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared by name so that a failure prints the kind in words rather than as a number.
        EXPECT_STREQ(engine::toString(requests[i].kind), engine::toString(expected[i].kind));
        EXPECT_EQ(requests[i].file, expected[i].file);
        EXPECT_EQ(requests[i].loop, expected[i].loop);
    }
    EXPECT_NE(id, 0u);
    // Entry 5 is the StopEffect request, which must carry the id that playEffect returned; entry 7
    // is the volume change.
    EXPECT_EQ(requests[5].effectId, id);
    EXPECT_FLOAT_EQ(requests[7].volume, 0.5f);
}

// One preload, two plays and one music request make four entries, all passed on with fileFound
// false. The log has one line per file name, not per request.
TEST_F(AudioTest, MissingFileIsLoggedOnceAndStillReachesTheBackend) {
    engine::RecordingAudioBackend* recorder = installRecorder();
    engine::ScopedLogCapture log;
    AudioEngine& audio = AudioEngine::getInstance();

    audio.preloadEffect("no_such_effect.mp3");
    EXPECT_EQ(audio.playEffect("no_such_effect.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("no_such_effect.mp3"), 0u);
    audio.playBackgroundMusic("no_such_track.mp3", true);

    EXPECT_EQ(log.count("no_such_effect.mp3"), 1u);
    EXPECT_EQ(log.count("no_such_track.mp3"), 1u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    ASSERT_EQ(recorder->requests().size(), 4u);
    for (const AudioRequest& request : recorder->requests()) EXPECT_FALSE(request.fileFound);
    // The recorder remembers the requested track although it does not count as playing.
    EXPECT_EQ(recorder->currentMusic(), "no_such_track.mp3");
}

// NaN needs care because every ordered comparison with it is false, so a simple range check can
// let it through. It has to end up as 0, which is silence.
TEST_F(AudioTest, VolumesAreClampedToZeroToOne) {
    installRecorder();
    AudioEngine& audio = AudioEngine::getInstance();
    const struct {
        float given;
        float stored;
    } cases[] = {
        {0.3f, 0.3f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        audio.setEffectsVolume(c.given);
        audio.setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.stored);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.stored);
    }
}

}  // namespace
