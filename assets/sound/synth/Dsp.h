#pragma once
// Building blocks of the synthesizer: buffers, a seeded noise source,
// oscillators, filters and the echo and reverb used on the mix buses.
// Everything is deterministic: the same calls give the same samples.

#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

/// Equal temperament, A4 (MIDI 69) = 440 Hz.
inline double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

inline long toSamples(double seconds) {
    return std::lround(seconds * kSampleRate);
}

/// xorshift32: tiny, seedable, identical on every machine.
class Rng {
  public:
    explicit Rng(uint32_t seed) : _state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    /// Uniform in [-1, 1).
    float bipolar() { return static_cast<float>(next() >> 8) / 8388608.0f - 1.0f; }
    /// Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
    /// Uniform integer in [0, n).
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

  private:
    uint32_t _state;
};

/// Mono samples. A looping buffer wraps writes past either end around, so
/// a note that rings over the end of a loop sounds again at its start.
class Buffer {
  public:
    Buffer(long length, bool looping) : _data(static_cast<size_t>(length), 0.0f), _loop(looping) {}

    long size() const { return static_cast<long>(_data.size()); }
    bool looping() const { return _loop; }
    void add(long index, float value) {
        const long n = size();
        if (_loop) {
            index %= n;
            if (index < 0) index += n;
        } else if (index < 0 || index >= n) {
            return;
        }
        _data[static_cast<size_t>(index)] += value;
    }
    float& operator[](long i) { return _data[static_cast<size_t>(i)]; }
    float operator[](long i) const { return _data[static_cast<size_t>(i)]; }
    std::vector<float>& samples() { return _data; }
    const std::vector<float>& samples() const { return _data; }

  private:
    std::vector<float> _data;
    bool _loop;
};

/// Band-limited sawtooth and square waves (polyBLEP), phase in cycles.
class BlepOsc {
  public:
    explicit BlepOsc(double phase = 0.0) : _phase(phase - std::floor(phase)) {}
    double saw(double hz);
    double square(double hz);

  private:
    double _phase;
};

/// First-order low-pass; `set` takes the -3 dB corner in Hz.
class OnePole {
  public:
    void set(double hz) { _a = 1.0 - std::exp(-kTwoPi * hz / kSampleRate); }
    double lowpass(double x) { return _z += _a * (x - _z); }
    double highpass(double x) { return x - lowpass(x); }

  private:
    double _a = 1.0;
    double _z = 0.0;
};

/// Second-order filter with the usual cookbook responses.
class Biquad {
  public:
    void lowpass(double hz, double q);
    void highpass(double hz, double q);
    void bandpass(double hz, double q);
    double process(double x);

  private:
    void setCoefficients(double b0, double b1, double b2, double a0, double a1, double a2);
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _z1 = 0, _z2 = 0;
};

/// A Schroeder/Moorer room: eight damped combs into four all-passes.
class Reverb {
  public:
    /// room 0..1 (tail length), damp 0..1 (darkness of the tail).
    Reverb(double room, double damp);
    double process(double x);

  private:
    struct Comb {
        std::vector<double> line;
        size_t pos = 0;
        double store = 0;
    };
    struct AllPass {
        std::vector<double> line;
        size_t pos = 0;
    };
    std::vector<Comb> _combs;
    std::vector<AllPass> _allPasses;
    double _feedback;
    double _damp;
};

/// A feedback echo whose repeats darken as they fade.
class Echo {
  public:
    Echo(double delaySeconds, double feedback, double toneHz);
    double process(double x);

  private:
    std::vector<double> _line;
    size_t _pos = 0;
    double _feedback;
    OnePole _tone;
};

/// Runs a stateful effect over a looped signal so its output is the steady
/// state of the loop playing forever: the effect first hears `warmLoops`
/// passes, then the pass that is kept. Tails thus carry over the seam.
template <typename Process>
std::vector<float> processLooped(const std::vector<float>& in, int warmLoops, Process&& process) {
    for (int pass = 0; pass < warmLoops; ++pass) {
        for (float x : in) process(x);
    }
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(process(in[i]));
    return out;
}

/// Peak absolute sample.
float peak(const std::vector<float>& samples);
/// Root mean square level.
double rms(const std::vector<float>& samples);
/// Scales so the peak becomes `target` (a silent buffer stays silent).
void normalize(std::vector<float>& samples, float target);
/// Short linear fades at both ends, to start and stop without a click.
void fadeEdges(std::vector<float>& samples, double inSeconds, double outSeconds);

}  // namespace synth
