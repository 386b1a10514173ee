// Every sound decodes with the audio backend the game plays it through
// (SDL2_mixer), is audible, and has the length its use calls for.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "AssetIndex.h"

namespace coral::test {
namespace {

struct SoundCase {
    const char* name;
    double minSeconds;
    double maxSeconds;
    bool loops;  ///< a background track: it must not fall silent at its seam
};

const SoundCase kSounds[] = {
    {"music1.mp3", 30, 90, true},
    {"music2.mp3", 30, 90, true},
    {"music3.mp3", 30, 90, true},
    {"music4.mp3", 30, 90, true},
    {"bgm_bu.mp3", 0.05, 0.6, false},
    {"bgm_fire.ogg", 0.1, 1.0, false},
    {"bgm_coin_01.mp3", 0.2, 1.5, false},
    {"sound_LevelUp.mp3", 0.8, 3.5, false},
    {"bgm_box.mp3", 0.8, 3.0, false},
    {"bgm_net.mp3", 0.2, 1.5, false},
    {"bgm_change_cannon.mp3", 0.1, 1.0, false},
    {"sound_anniu_01.wav", 0.05, 0.6, false},
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

/// The container each extension promises, by its first bytes.
bool headerMatchesExtension(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[12] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    if (in.gcount() < 12) return false;
    const std::string ext = path.substr(path.rfind('.'));
    if (ext == ".wav") return std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0;
    if (ext == ".ogg") return std::memcmp(b, "OggS", 4) == 0;
    // An MP3 starts with an ID3 tag or directly with a frame sync.
    if (ext == ".mp3")
        return std::memcmp(b, "ID3", 3) == 0 || (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0);
    return false;
}

class Sound : public testing::TestWithParam<SoundCase> {
  protected:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    static void SetUpTestSuite() {
        _open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024) == 0;
        if (_open) Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    }
    static void TearDownTestSuite() {
        if (_open) {
            Mix_CloseAudio();
            Mix_Quit();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    struct Decoded {
        std::vector<float> mono;  // -1..1
        double seconds() const { return static_cast<double>(mono.size()) / kRate; }
    };

    /// Decodes the whole file into device-format samples, folded to mono.
    static bool decode(const std::string& path, Decoded& out, std::string& error) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            error = Mix_GetError();
            return false;
        }
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / (sizeof(int16_t) * kChannels);
        out.mono.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
            out.mono[i] = (s[2 * i] + s[2 * i + 1]) / (2.0f * 32768.0f);
        }
        Mix_FreeChunk(chunk);
        return true;
    }

    static double rms(const std::vector<float>& v, size_t from, size_t to) {
        double e = 0.0;
        for (size_t i = from; i < to; ++i) e += double(v[i]) * v[i];
        return to > from ? std::sqrt(e / double(to - from)) : 0.0;
    }

    static bool _open;
};

bool Sound::_open = false;

TEST_P(Sound, IsTheFormatItsNameSays) {
    EXPECT_TRUE(headerMatchesExtension(resource(GetParam().name))) << GetParam().name;
}

TEST_P(Sound, DecodesAudiblyWithTheRightLength) {
    ASSERT_TRUE(_open) << "no audio device, not even the dummy one: " << SDL_GetError();
    const SoundCase& c = GetParam();
    Decoded d;
    std::string error;
    ASSERT_TRUE(decode(resource(c.name), d, error)) << c.name << ": " << error;
    EXPECT_GE(d.seconds(), c.minSeconds);
    EXPECT_LE(d.seconds(), c.maxSeconds);

    float peak = 0.0f;
    for (float x : d.mono) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.3f) << "too quiet to hear over the music";
    EXPECT_LT(peak, 1.0f) << "clipped";
    EXPECT_GT(rms(d.mono, 0, d.mono.size()), 0.03);

    if (c.loops) {
        // The seam is where the loop restarts: neither side may be a gap.
        const size_t second = kRate;
        ASSERT_GT(d.mono.size(), 2 * second);
        EXPECT_GT(rms(d.mono, 0, second), 0.03) << "silent start";
        EXPECT_GT(rms(d.mono, d.mono.size() - second, d.mono.size()), 0.03) << "silent end";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Sound, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<SoundCase>& testInfo) {
                             std::string n = testInfo.param.name;
                             for (char& ch : n)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

}  // namespace
}  // namespace coral::test
