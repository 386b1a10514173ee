// soundgen: writes every sound of the game as 44.1 kHz mono WAV files into
// one folder; the build then encodes them to the formats their names ask for.
//
//   soundgen <folder> [stamp]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Dsp.h"
#include "Effects.h"
#include "Songs.h"
#include "Wav.h"

namespace {

struct Job {
    const char* name;
    std::function<std::vector<float>()> make;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundgen <folder> [stamp]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }

    const std::vector<Job> jobs = {
        {"music1", [] { return synth::render(synth::calmLagoon()); }},
        {"music2", [] { return synth::render(synth::bubbleBounce()); }},
        {"music3", [] { return synth::render(synth::deepMystery()); }},
        {"music4", [] { return synth::render(synth::reefRally()); }},
        {"sound_anniu_01", synth::buttonTock},
        {"bgm_bu", synth::bubbleClick},
        {"bgm_fire", synth::cannonShot},
        {"bgm_net", synth::netSplash},
        {"bgm_coin_01", synth::coinChime},
        {"sound_LevelUp", synth::levelUpFanfare},
        {"bgm_box", synth::treasureBox},
        {"bgm_change_cannon", synth::cannonChange},
    };
    // Every sound is computed on its own thread from its own state, so the
    // output does not depend on the scheduling.
    std::vector<std::vector<float>> results(jobs.size());
    std::vector<std::string> errors(jobs.size());
    {
        std::vector<std::jthread> workers;
        for (size_t i = 0; i < jobs.size(); ++i) {
            workers.emplace_back([&, i] {
                try {
                    results[i] = jobs[i].make();
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        }
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!errors[i].empty()) {
            std::fprintf(stderr, "soundgen: %s: %s\n", jobs[i].name, errors[i].c_str());
            return 1;
        }
        if (!synth::writeWav((dir / (std::string(jobs[i].name) + ".wav")).string(), results[i],
                             synth::kSampleRate)) {
            return 1;
        }
    }
    if (argc > 2) std::ofstream(argv[2]) << "sounds written\n";
    return 0;
}
