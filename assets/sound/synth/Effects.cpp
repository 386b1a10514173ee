/*
 * Renders one-shot sounds into mono sample vectors. An effect allocates a fixed-length,
 * non-looping buffer, sums instrument notes, swept noise and hand-written tones into it, usually
 * adds reverb, and ends by levelling and fading. Layers are simply added, so their levels matter
 * only relative to one another until the final scaling. Writes past the buffer's end are dropped,
 * which means the chosen length also decides where ringing notes and the reverb tail are cut.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "Instruments.h"

namespace synth {

namespace {

/// Adds a short room to a one-shot; `wet` is the reverb level.
void addRoom(Buffer& buf, double room, double wet) {
    // The reverb returns no dry signal, so its output is added to the sample it was fed. The
    // buffer does not grow: the tail must fit in the time left after the last note.
    Reverb r(room, 0.4);
    std::vector<float>& s = buf.samples();
    for (float& x : s) x += static_cast<float>(r.process(x) * wet);
}

std::vector<float> finish(Buffer& buf, float level = 0.9f) {
    // Takes the storage out of `buf`, so this has to be the last use of the buffer.
    std::vector<float> out = std::move(buf.samples());
    // Scaling comes before the fades, so a peak inside the first 22 or last 882 samples ends up
    // below `level`.
    normalize(out, level);
    fadeEdges(out, 0.0005, 0.02);
    return out;
}

// Fills a NoteOn for the instrument calls, times in seconds. Voices that use noise or random
// phases draw them from `seed`, so notes sharing the default get the same random sequence.
NoteOn at(double start, double length, double hz, float velocity, uint32_t seed = 7) {
    NoteOn n;
    n.start = start;
    n.length = length;
    n.hz = hz;
    n.velocity = velocity;
    n.seed = seed;
    return n;
}

/// Band-passed noise whose centre glides from `fromHz` to `toHz`.
void sweptNoise(Buffer& buf, double start, double seconds, double fromHz, double toHz, double q,
                double attack, double decayRate, float level, uint32_t seed) {
    // `attack`, `seconds` and both frequencies must be above zero, because they are used as
    // divisors or in a ratio raised to a power.
    Rng rng(seed);
    Biquad band;
    const long first = toSamples(start), len = toSamples(seconds);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double u = t / seconds;
        // The glide is even in pitch, not in Hz: from 700 to 4200 the halfway point is about 1715
        // Hz. Retuning every 32 samples, about 0.7 ms, saves trigonometry, and the filter state
        // carries over between steps. Sample 0 also tunes it, before the first noise value goes
        // in.
        if (i % 32 == 0) band.bandpass(fromHz * std::pow(toHz / fromHz, u), q);
        const double env = std::min(1.0, t / attack) * std::exp(-t * decayRate);
        buf.add(first + i, static_cast<float>(band.process(rng.bipolar()) * env * level));
    }
}

}  // namespace

std::vector<float> buttonTock() {
    Buffer buf(toSamples(0.14), false);
    Rng rng(11);
    double phase = 0.0;
    for (long i = 0; i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Phase is accumulated because the pitch moves, from 1300 Hz down towards 800 Hz.
        // Multiplying the current frequency by t would bend the pitch wrongly.
        phase += kTwoPi * (800.0 + 500.0 * std::exp(-t * 120.0)) / kSampleRate;
        // The 2.7 ratio makes the overtone inharmonic, and its faster decay leaves a plain sine
        // after the strike.
        const double body = std::sin(phase) * std::exp(-t * 38.0) +
                            0.2 * std::sin(2.7 * phase) * std::exp(-t * 90.0);
        const double tick = rng.bipolar() * std::exp(-t * 900.0) * 0.4;
        buf.add(i, static_cast<float>(body + tick));
    }
    return finish(buf, 0.8f);
}

std::vector<float> bubbleClick() {
    Buffer buf(toSamples(0.16), false);
    bubble(buf, at(0.0, 0.07, 520.0, 1.0f));
    // A higher, quieter second pop begins before the first has ended. It is over by 0.095 s,
    // leaving 65 ms for the room.
    bubble(buf, at(0.045, 0.05, 900.0, 0.45f));
    addRoom(buf, 0.3, 0.25);
    return finish(buf, 0.8f);
}

std::vector<float> cannonShot() {
    Buffer buf(toSamples(0.5), false);
    double phase = 0.0;
    for (long i = 0; i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The thump falls from 180 Hz towards 50 Hz.
        phase += kTwoPi * (50.0 + 130.0 * std::exp(-t * 25.0)) / kSampleRate;
        buf.add(i, static_cast<float>(std::sin(phase) * std::exp(-t * 9.0) * 0.9));
    }
    sweptNoise(buf, 0.0, 0.3, 3200.0, 500.0, 0.9, 0.004, 12.0, 1.2f, 21);
    // Three bubbles climb in pitch and drop in level as the noise dies; the last ends at 0.31 s at
    // the latest, leaving the rest to the reverb.
    bubble(buf, at(0.11, 0.06, 700.0, 0.35f));
    bubble(buf, at(0.17, 0.05, 950.0, 0.3f));
    bubble(buf, at(0.25, 0.05, 1200.0, 0.25f));
    addRoom(buf, 0.4, 0.3);
    return finish(buf);
}

std::vector<float> netSplash() {
    Buffer buf(toSamples(0.7), false);
    // Two noise layers move in opposite directions, one opening upwards and a quieter one closing
    // downwards. Separate seeds keep their noise from being identical.
    sweptNoise(buf, 0.0, 0.6, 700.0, 4200.0, 0.8, 0.05, 6.0, 1.0f, 31);
    sweptNoise(buf, 0.02, 0.4, 2500.0, 900.0, 1.5, 0.01, 9.0, 0.5f, 32);
    Rng rng(33);
    for (int k = 0; k < 7; ++k) {
        // Starts are 50 ms apart plus up to 20 ms of jitter, so the bubbles keep their order
        // without sounding like a regular beat.
        const double start = 0.06 + k * 0.05 + rng.unit() * 0.02;
        bubble(buf, at(start, 0.04 + rng.unit() * 0.03, 600.0 + rng.unit() * 900.0, 0.25f));
    }
    addRoom(buf, 0.5, 0.35);
    return finish(buf);
}

std::vector<float> coinChime() {
    Buffer buf(toSamples(0.8), false);
    // Two tings a fourth apart, the second brighter: the sound of a pay-out.
    for (auto [start, hz, vel] : {std::tuple{0.0, 1975.5, 0.8f}, std::tuple{0.07, 2637.0, 1.0f}}) {
        const long first = toSamples(start);
        for (long i = 0; first + i < buf.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double ph = kTwoPi * hz * t;
            // The modulation fades faster than the loudness, so the metallic strike clears into a
            // purer ring.
            const double index = 1.4 * std::exp(-t * 14.0);
            const double env = std::min(1.0, t / 0.001) * std::exp(-t * 6.5);
            buf.add(first + i,
                    static_cast<float>(std::sin(ph + index * std::sin(2.41 * ph)) * env * vel));
        }
    }
    addRoom(buf, 0.5, 0.4);
    return finish(buf);
}

std::vector<float> levelUpFanfare() {
    Buffer buf(toSamples(2.0), false);
    const double arp[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
        // Lead and celesta double each arpeggio note an octave above the listed number: 60 sounds
        // as 72. The last starts at 0.3 s, ahead of the chord at 0.42 s.
        squareLead(buf, at(i * 0.1, 0.12, midiToHz(arp[i] + 12), 0.5f));
        celesta(buf, at(i * 0.1, 0.1, midiToHz(arp[i] + 12), 0.6f));
    }
    for (double m : {60.0, 64.0, 67.0, 72.0}) brass(buf, at(0.42, 0.8, midiToHz(m), 0.7f));
    brass(buf, at(0.42, 0.8, midiToHz(48.0), 0.5f));
    // Sparkles on top of the held chord.
    Rng rng(41);
    // The draw below uses 6 as its bound, which must match the number of entries here.
    const int penta[] = {84, 86, 88, 91, 93, 96};
    for (int k = 0; k < 8; ++k) {
        // Celesta rings for at least 2.1 s whatever length is passed, so these notes run past the
        // 2 s buffer and the closing fade ends them.
        celesta(buf, at(0.45 + k * 0.09, 0.08, midiToHz(penta[rng.below(6)]), 0.35f));
    }
    addRoom(buf, 0.7, 0.6);
    return finish(buf);
}

std::vector<float> treasureBox() {
    Buffer buf(toSamples(2.2), false);
    // The lid creaks: a rough low buzz wobbling through a narrow band.
    {
        BlepOsc osc;
        Biquad band;
        band.bandpass(900.0, 4.0);
        const long len = toSamples(0.38);
        for (long i = 0; i < len; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double hz = 95.0 + 35.0 * std::sin(kTwoPi * 7.0 * t) + 60.0 * t;
            // The envelope reaches zero at 0.38 s, just after the knock lands at 0.36 s, so the
            // two join without a gap.
            const double env = std::min(1.0, t / 0.03) * (1.0 - t / 0.38);
            buf.add(i, static_cast<float>(band.process(osc.saw(hz)) * env * 1.6));
        }
    }
    // softKick has a fixed pitch sweep and does not read `hz`, hence the 0.
    softKick(buf, at(0.36, 0.2, 0.0, 0.9f));
    sweptNoise(buf, 0.36, 0.15, 1800.0, 600.0, 1.0, 0.002, 30.0, 0.6f, 51);
    // Magic spills out: a harp sweep up a pentatonic scale, then a chord.
    const int scale[] = {74, 76, 78, 81, 83, 86, 88, 90, 93, 95, 98, 100};
    // The twelfth pluck starts at 0.945 s, just before the chord at 1.0 s.
    for (int k = 0; k < 12; ++k) pluck(buf, at(0.45 + k * 0.045, 0.3, midiToHz(scale[k]), 0.6f));
    for (int m : {74, 78, 81, 86, 88}) celesta(buf, at(1.0, 0.8, midiToHz(m), 0.55f));
    for (int k = 0; k < 6; ++k) bubble(buf, at(0.5 + k * 0.12, 0.06, 900.0 + 150.0 * k, 0.2f));
    addRoom(buf, 0.8, 0.7);
    return finish(buf);
}

std::vector<float> cannonChange() {
    Buffer buf(toSamples(0.55), false);
    for (auto [start, hz] : {std::pair{0.0, 2200.0}, std::pair{0.12, 2600.0}}) {
        sweptNoise(buf, start, 0.05, hz, hz * 0.8, 2.0, 0.0005, 90.0, 1.2f, 61);
        const long first = toSamples(start);
        for (long i = 0; i < toSamples(0.12); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // The ring sounds at half the noise centre, 1100 and then 1300 Hz, so the second clack
            // is higher in both layers.
            const double ph = kTwoPi * hz * 0.5 * t;
            buf.add(first + i, static_cast<float>(std::sin(ph + 1.2 * std::sin(1.41 * ph)) *
                                                  std::exp(-t * 45.0) * 0.5));
        }
    }
    // A rising whirr as the new cannon powers up.
    BlepOsc osc;
    OnePole tone;
    tone.set(2500.0);
    const long first = toSamples(0.15), len = toSamples(0.3);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Triples from 300 to 900 Hz in equal pitch steps, passing about 520 Hz halfway. The
        // oscillator keeps its own phase, so the pitch can change on every sample without a jump.
        const double hz = 300.0 * std::pow(3.0, t / 0.3);
        const double env = std::min(1.0, t / 0.02) * (1.0 - t / 0.3);
        buf.add(first + i, static_cast<float>(tone.lowpass(osc.square(hz)) * env * 0.35));
    }
    addRoom(buf, 0.3, 0.2);
    return finish(buf);
}

}  // namespace synth
