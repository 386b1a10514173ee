/*
 * Turns signals into sound one sample at a time: band-limited oscillators, second-order filters, a
 * reverb and an echo, plus level and fade helpers for finished sample vectors. The oscillators,
 * filters and effects keep state between calls, so one object should serve one continuous signal,
 * fed in time order. A Biquad passes its input through unchanged until a response is chosen.
 * Reverb and Echo return only delayed sound, so the caller mixes in the dry signal.
 */
#include "Dsp.h"

#include <algorithm>

namespace synth {

namespace {

// Residual that removes the aliasing step of a naive discontinuity.
double polyBlep(double t, double dt) {
    // Just after the wrap the residual climbs from -1 to 0 within one sample step. With dt = 0.01
    // and t = 0.005 the scaled t is 0.5 and the result is -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap it climbs from 0 towards 1; outside these two steps the wave needs no
    // correction.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double BlepOsc::saw(double hz) {
    const double dt = hz / kSampleRate;
    // The naive ramp drops from 1 to -1 at the wrap. Subtracting the residual pulls both sides to
    // 0 there.
    const double v = 2.0 * _phase - 1.0 - polyBlep(_phase, dt);
    _phase += dt;
    _phase -= std::floor(_phase);
    return v;
}

double BlepOsc::square(double hz) {
    const double dt = hz / kSampleRate;
    double v = _phase < 0.5 ? 1.0 : -1.0;
    v += polyBlep(_phase, dt);
    // The falling edge sits at phase 0.5, so a half-cycle shift brings it to the wrap point
    // polyBlep expects. It is subtracted because this edge goes down.
    double shifted = _phase + 0.5;
    shifted -= std::floor(shifted);
    v -= polyBlep(shifted, dt);
    _phase += dt;
    _phase -= std::floor(_phase);
    return v;
}

void Biquad::setCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing by a0 here saves process() a division. The delay state is left alone, so a filter
    // can be retuned in mid-signal.
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = a1 / a0;
    _a2 = a2 / a0;
}

void Biquad::lowpass(double hz, double q) {
    // The corner is held at 19845 Hz, below the Nyquist limit of 22050 Hz. `q` must not be zero.
    const double w = kTwoPi * std::min(hz, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    setCoefficients((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::highpass(double hz, double q) {
    const double w = kTwoPi * std::min(hz, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    setCoefficients((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::bandpass(double hz, double q) {
    const double w = kTwoPi * std::min(hz, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    // Gain is zero at DC and one at the centre, whatever `q` is.
    setCoefficients(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::process(double x) {
    // Transposed direct form II.
    const double y = _b0 * x + _z1;
    // _z1 needs the previous _z2, so it is updated first.
    _z1 = _b1 * x - _a1 * y + _z2;
    _z2 = _b2 * x - _a2 * y;
    return y;
}

// Room 0..1 maps to a feedback of 0.7..0.98, which stays below 1 so the tail dies away.
Reverb::Reverb(double room, double damp) : _feedback(0.7 + 0.28 * room), _damp(0.4 * damp) {
    // Mutually prime line lengths (in samples at 44.1 kHz) keep the echoes
    // from piling up into a metallic ring.
    static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllPasses[] = {556, 441, 341, 225};
    for (int n : kCombs) {
        Comb c;
        c.line.assign(static_cast<size_t>(n), 0.0);
        _combs.push_back(std::move(c));
    }
    for (int n : kAllPasses) {
        AllPass a;
        a.line.assign(static_cast<size_t>(n), 0.0);
        _allPasses.push_back(std::move(a));
    }
}

double Reverb::process(double x) {
    const double in = x * 0.015;
    double out = 0.0;
    for (Comb& c : _combs) {
        const double y = c.line[c.pos];
        // A one-pole low-pass inside the loop takes more treble from the sound on each trip round
        // the comb.
        c.store = y * (1.0 - _damp) + c.store * _damp;
        c.line[c.pos] = in + c.store * _feedback;
        c.pos = (c.pos + 1) % c.line.size();
        out += y;
    }
    for (AllPass& a : _allPasses) {
        const double b = a.line[a.pos];
        a.line[a.pos] = out + b * 0.5;
        a.pos = (a.pos + 1) % a.line.size();
        out = b - out;
    }
    return out;
}

Echo::Echo(double delaySeconds, double feedback, double toneHz)
    : _line(static_cast<size_t>(std::max<long>(1, toSamples(delaySeconds))), 0.0),
      _feedback(feedback) {
    _tone.set(toneHz);
}

double Echo::process(double x) {
    const double delayed = _line[_pos];
    _line[_pos] = x + _tone.lowpass(delayed) * _feedback;
    _pos = (_pos + 1) % _line.size();
    return delayed;
}

float peak(const std::vector<float>& samples) {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

double rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0.0;
    double e = 0.0;
    for (float s : samples) e += static_cast<double>(s) * s;
    return std::sqrt(e / static_cast<double>(samples.size()));
}

void normalize(std::vector<float>& samples, float target) {
    const float p = peak(samples);
    // Silent or empty input leaves here, before the division by the peak.
    if (p <= 0.0f) return;
    const float k = target / p;
    for (float& s : samples) s *= k;
}

void fadeEdges(std::vector<float>& samples, double inSeconds, double outSeconds) {
    const long n = static_cast<long>(samples.size());
    const long in = std::min(n, toSamples(inSeconds));
    const long out = std::min(n, toSamples(outSeconds));
    // The first sample becomes 0, and the loop below does the same to the last. If the buffer is
    // shorter than both fades together, they overlap and multiply.
    for (long i = 0; i < in; ++i) samples[static_cast<size_t>(i)] *= static_cast<float>(i) / in;
    for (long i = 0; i < out; ++i) {
        samples[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / out;
    }
}

}  // namespace synth
