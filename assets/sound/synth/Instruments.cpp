/*
 * Synthesizes notes and drum hits and adds them into a shared Buffer, so voices can overlap and be
 * rendered in any order. A voice turns the note's start into a sample offset, then computes time
 * from zero within the note, combining an envelope with sines, frequency modulation, band-limited
 * waves or filtered noise. The Buffer decides whether samples beyond its end wrap or are dropped.
 * Nothing is limited here, so sums may exceed 1 and the caller has to set the final level. Tonal
 * voices follow the note's pitch, while the drums use fixed tunings and lengths.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

/// Attack, exponential decay towards the sustain level, linear release
/// after the note is let go. Times in seconds.
double adsr(double t, double held, double attack, double decay, double sustain, double release) {
    // Rises linearly to 1, then closes the gap to `sustain` exponentially. `decay` is a time
    // constant: after that many seconds about 37% of the gap is left.
    auto level = [&](double u) {
        if (u < attack) return u / attack;
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < held) return level(t);
    // Release starts from the level reached at `held`, so a note let go early does not jump. With
    // a 4 ms attack and a 2 ms hold it fades from 0.5, not from 1. Past the release time the
    // result is 0, which is why callers render the held length plus the same release.
    const double r = 1.0 - (t - held) / release;
    return r > 0.0 ? level(held) * r : 0.0;
}

/// A sine kept as a rotating phasor: two multiplies a sample instead of a
/// call to sin, which matters for the additive voices.
class Phasor {
  public:
    explicit Phasor(double hz) {
        // The rotation per sample is fixed here, so this suits steady pitches only. Voices with a
        // gliding or wavering pitch accumulate a phase instead.
        const double w = kTwoPi * hz / kSampleRate;
        _c = std::cos(w);
        _s = std::sin(w);
    }
    double next() {
        // The value is taken before the rotation, so the first sample is 0 and a note starts
        // without a step.
        const double v = _im;
        // Both new parts need the old `_re`, so it is replaced only after `_im` has been computed.
        const double re = _re * _c - _im * _s;
        _im = _re * _s + _im * _c;
        _re = re;
        return v;
    }

  private:
    double _re = 1.0, _im = 0.0, _c, _s;
};

bool audible(double hz) {
    // The limit is 19845 Hz. A partial above half the sample rate would fold back as a false lower
    // tone, so voices use this to leave it out.
    return hz < 0.45 * kSampleRate;
}

long startIndex(const NoteOn& n) {
    return toSamples(n.start);
}

}  // namespace

void electricPiano(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    // The extra 0.5 s equals the release passed to adsr below; change them together.
    const long len = toSamples(n.length + 0.5);
    const double tineHz = 14.0 * n.hz;
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = adsr(t, n.length, 0.004, 1.4, 0.25, 0.5);
        // The envelope is also 0 on the very first sample, so the time test keeps the loop from
        // stopping before the note has begun.
        if (env <= 0.0 && t > n.length) break;
        const double ph = kTwoPi * n.hz * t;
        // Velocity sets the modulation depth as well as the volume, so harder notes are brighter,
        // not just louder. The extra depth fades within the first moments and leaves a mellow 0.25
        // share.
        const double index = n.velocity * (1.3 * std::exp(-t * 5.0) + 0.25);
        double y = std::sin(ph + index * std::sin(ph));
        // The strike partial at 14 times the pitch is dropped for notes from 1417.5 Hz upwards.
        if (audible(tineHz)) y += 0.12 * std::exp(-t * 25.0) * std::sin(14.0 * ph);
        out.add(first + i, static_cast<float>(y * env * n.velocity));
    }
}

void celesta(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    // Note length only moves the cut-off point; the decay never changes. Even the shortest note
    // gets 2.1 s, by which time the envelope is down to about 1%.
    const long len = toSamples(std::max(n.length, 0.3) + 1.8);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = std::min(1.0, t / 0.002) * std::exp(-t * 2.2);
        const double ph = kTwoPi * n.hz * t;
        const double index = 1.1 * n.velocity * std::exp(-t * 4.0) + 0.15;
        // A modulator at four times the pitch keeps the overtones harmonic, giving a clear tone
        // where deepBell's 3.5 gives a clangorous one.
        double y = std::sin(ph + index * std::sin(4.0 * ph));
        if (audible(3.0 * n.hz)) y += 0.2 * std::exp(-t * 9.0) * std::sin(3.0 * ph);
        out.add(first + i, static_cast<float>(y * env * n.velocity));
    }
}

void deepBell(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    // The slower decay needs more room: at the minimum of 3.5 s the level has fallen to about 1%.
    const long len = toSamples(std::max(n.length, 0.5) + 3.0);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = std::min(1.0, t / 0.003) * std::exp(-t * 1.3);
        const double ph = kTwoPi * n.hz * t;
        const double index = 2.0 * n.velocity * std::exp(-t * 2.5) + 0.3;
        double y = std::sin(ph + index * std::sin(3.5 * ph));
        y += 0.25 * std::exp(-t * 5.0) * std::sin(2.0 * ph);
        out.add(first + i, static_cast<float>(y * env * n.velocity));
    }
}

void marimba(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    // The length is fixed, so the note's own length has no effect on a struck bar.
    const long len = toSamples(1.0);
    Phasor p1(n.hz), p4(4.0 * n.hz), p10(9.9 * n.hz);
    const bool has4 = audible(4.0 * n.hz), has10 = audible(9.9 * n.hz);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double attack = std::min(1.0, t / 0.001);
        // The partials have time constants of 0.45, 0.08 and 0.025 s. The high ones are heard only
        // as the knock of the mallet, and the fundamental carries the note.
        double y = p1.next() * std::exp(-t / 0.45);
        const double y4 = p4.next(), y10 = p10.next();
        if (has4) y += 0.35 * y4 * std::exp(-t / 0.08);
        if (has10) y += 0.12 * y10 * std::exp(-t / 0.025);
        out.add(first + i, static_cast<float>(y * attack * n.velocity));
    }
}

void warmPad(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(n.length + 1.3);
    // Start phases from the seed so stacked pads do not phase-lock.
    Rng rng(n.seed);
    // Notes with the same seed get the same three phases, so the caller must vary the seed for
    // stacked notes to differ.
    BlepOsc a(rng.unit()), b(rng.unit()), c(rng.unit());
    Phasor sub(0.5 * n.hz);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = adsr(t, n.length, 0.7, 2.0, 0.85, 1.3);
        // The outer saws are detuned by about 10 cents either way. At 440 Hz they lie near 437.4
        // and 442.6 Hz and beat slowly against the middle one. Dividing by 3 holds the trio to the
        // level of a single saw, and the sine adds weight an octave below.
        const double y =
            (a.saw(n.hz * 0.994) + b.saw(n.hz) + c.saw(n.hz * 1.006)) / 3.0 + 0.3 * sub.next();
        out.add(first + i, static_cast<float>(y * env * n.velocity));
    }
}

void roundBass(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(n.length + 0.1);
    Phasor p1(n.hz), p2(2.0 * n.hz), p3(3.0 * n.hz);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = adsr(t, n.length, 0.006, 0.35, 0.6, 0.1);
        const double bright = std::exp(-t * 8.0);
        // As `bright` fades, the second harmonic settles from 0.6 to 0.3 and the third disappears,
        // so the attack speaks and the held note stays round.
        const double y = p1.next() + (0.3 + 0.3 * bright) * p2.next() + 0.12 * bright * p3.next();
        out.add(first + i, static_cast<float>(y * env * n.velocity));
    }
}

void pluckBass(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(n.length + 0.06);
    Phasor p1(n.hz), p2(2.0 * n.hz), p3(3.0 * n.hz);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Sustain is 0, so the note dies away even while held; the 0.06 s release only shortens
        // what is left.
        const double env = adsr(t, n.length, 0.003, 0.25, 0.0, 0.06);
        const double bright = std::exp(-t * 14.0);
        const double y = p1.next() + (0.25 + 0.4 * bright) * p2.next() + 0.2 * bright * p3.next();
        out.add(first + i, static_cast<float>(y * env * n.velocity));
    }
}

void flute(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(n.length + 0.15);
    Rng rng(n.seed);
    OnePole low, high;
    low.set(5000);
    high.set(1500);
    double phase = 0.0;
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Vibrato eases in after the attack, as a player's would.
        const double depth = 0.004 * std::clamp((t - 0.15) / 0.3, 0.0, 1.0);
        const double hz = n.hz * (1.0 + depth * std::sin(kTwoPi * 5.0 * t));
        // Summing the phase step by step keeps the wave continuous while the vibrato changes the
        // frequency. The harmonics below use multiples of this phase and so waver with it.
        phase += kTwoPi * hz / kSampleRate;
        const double env = adsr(t, n.length, 0.06, 0.5, 0.8, 0.15);
        const double tone =
            std::sin(phase) + 0.18 * std::sin(2.0 * phase) + 0.05 * std::sin(3.0 * phase);
        // Noise is held roughly between 1500 and 5000 Hz. Its level starts at 0.30 for the puff of
        // the attack and falls to a steady 0.05.
        const double breath =
            high.highpass(low.lowpass(rng.bipolar())) * (0.05 + 0.25 * std::exp(-t * 25.0));
        out.add(first + i, static_cast<float>((tone + breath) * env * n.velocity));
    }
}

void squareLead(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(n.length + 0.1);
    BlepOsc osc;
    OnePole f1, f2;
    // The corner follows the note so that low and high notes keep a similar colour, up to the 7000
    // Hz cap reached at 1400 Hz. Two one-pole stages in a row cut the treble twice as steeply as
    // one.
    const double corner = std::min(5.0 * n.hz, 7000.0);
    f1.set(corner);
    f2.set(corner);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double depth = 0.005 * std::clamp((t - 0.12) / 0.2, 0.0, 1.0);
        const double hz = n.hz * (1.0 + depth * std::sin(kTwoPi * 5.5 * t));
        const double env = adsr(t, n.length, 0.008, 0.25, 0.7, 0.1);
        const double y = f2.lowpass(f1.lowpass(osc.square(hz)));
        out.add(first + i, static_cast<float>(y * env * n.velocity));
    }
}

void pluck(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(std::min(n.length, 0.8) + 0.5);
    // Harmonic partials whose upper members die first, like a plucked string.
    constexpr int kPartials = 10;
    std::vector<Phasor> partials;
    std::vector<double> amp, rate;
    // Stops at the first partial that is too high. At 2500 Hz the eighth would be 20000 Hz, so
    // seven remain. `partials`, `amp` and `rate` grow together and share one index.
    for (int k = 1; k <= kPartials && audible(k * n.hz); ++k) {
        partials.emplace_back(k * n.hz);
        // Velocity scales only the upper partials here, so a soft pluck is duller; the overall
        // volume is applied once more in the output line.
        amp.push_back(std::pow(static_cast<double>(k), -1.3) * (k == 1 ? 1.0 : n.velocity));
        // Decay rates run from 5.2 for the fundamental to 25 for the tenth partial.
        rate.push_back(3.0 + 2.2 * k);
    }
    const double hold = std::min(n.length, 0.8);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double y = 0.0;
        for (size_t k = 0; k < partials.size(); ++k) {
            y += partials[k].next() * amp[k] * std::exp(-t * rate[k]);
        }
        // After the hold, capped at 0.8 s, the string is damped to zero over 0.5 s. That is the
        // same 0.5 s added to `len`, so the loop ends as the sound reaches silence.
        const double damp = t < hold ? 1.0 : std::max(0.0, 1.0 - (t - hold) / 0.5);
        out.add(first + i, static_cast<float>(y * damp * std::min(1.0, t / 0.002) * n.velocity));
    }
}

void brass(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(n.length + 0.2);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = adsr(t, n.length, 0.03, 0.3, 0.75, 0.2);
        // The modulation depth swells to 2.4 over the first 60 ms, then eases back towards 1.3.
        // Both branches give 2.4 at the join, so the tone does not jump. This late brightening is
        // what makes the attack sound blown.
        const double index = (t < 0.06 ? 2.4 * t / 0.06 : 1.3 + 1.1 * std::exp(-(t - 0.06) * 6.0)) *
                             (0.6 + 0.4 * n.velocity);
        const double ph = kTwoPi * n.hz * t;
        out.add(first + i,
                static_cast<float>(std::sin(ph + index * std::sin(ph)) * env * n.velocity));
    }
}

void bubble(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    // Length is kept within 40 to 200 ms, whatever the note asks for.
    const double dur = std::clamp(n.length, 0.04, 0.2);
    const long len = toSamples(dur);
    double phase = 0.0;
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // A bubble's note rises as it leaves its resonance.
        const double hz = n.hz * (1.0 + 1.6 * t / dur);
        phase += kTwoPi * hz / kSampleRate;
        // Decay is measured against `dur`, so a bubble of any length ends at about 2% of its
        // level.
        const double env = std::min(1.0, t / 0.002) * std::exp(-t * 4.0 / dur);
        out.add(first + i, static_cast<float>(std::sin(phase) * env * n.velocity));
    }
}

void kick(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(0.45);
    Rng rng(n.seed);
    double phase = 0.0;
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Drops from 155 Hz towards 45 Hz, with most of the fall in the first tenth of a second.
        // Note pitch and length are not read.
        phase += kTwoPi * (45.0 + 110.0 * std::exp(-t * 30.0)) / kSampleRate;
        const double body = std::sin(phase) * std::exp(-t * 6.5);
        // The noise lasts only a few milliseconds and marks the beater's hit.
        const double click = rng.bipolar() * std::exp(-t * 400.0) * 0.3;
        out.add(first + i, static_cast<float>((body + click) * n.velocity));
    }
}

void softKick(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(0.5);
    double phase = 0.0;
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Starts at 78 Hz and sinks towards 38 Hz. The lower start, the 8 ms fade-in and the
        // absence of noise make it a thud with no click.
        phase += kTwoPi * (38.0 + 40.0 * std::exp(-t * 20.0)) / kSampleRate;
        const double env = std::min(1.0, t / 0.008) * std::exp(-t * 7.0);
        out.add(first + i, static_cast<float>(std::sin(phase) * env * n.velocity));
    }
}

void snare(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(0.3);
    Rng rng(n.seed);
    Biquad band;
    band.bandpass(3200, 0.6);
    Phasor tone(185.0);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The noise decays more slowly than the 185 Hz body, so the hit ends in rattle.
        const double y = 0.5 * tone.next() * std::exp(-t * 22.0) +
                         band.process(rng.bipolar()) * 1.6 * std::exp(-t * 15.0);
        out.add(first + i, static_cast<float>(y * n.velocity));
    }
}

void clap(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(0.3);
    Rng rng(n.seed);
    Biquad band;
    band.bandpass(1300, 1.1);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Three quick hands, then the room.
        double env = std::exp(-t * 18.0) * 0.5;
        for (double at : {0.0, 0.011, 0.022}) {
            // A burst counts only once its time has come. Without the test the exponent would be
            // positive and the third burst would start about 52 times too loud. By the next burst,
            // 11 ms later, a burst has fallen to about 14%, so they are heard as separate hands.
            if (t >= at) env += std::exp(-(t - at) * 180.0);
        }
        out.add(first + i,
                static_cast<float>(band.process(rng.bipolar()) * 2.0 * env * n.velocity));
    }
}

namespace {

// Shared by both hats, which differ only in how fast the noise fades and how long it is rendered.
// A longer `seconds` is needed for a smaller `decayRate`, or the end is cut while still loud.
void hat(Buffer& out, const NoteOn& n, double decayRate, double seconds) {
    const long first = startIndex(n);
    const long len = toSamples(seconds);
    Rng rng(n.seed);
    Biquad high;
    high.highpass(7000, 0.7);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        out.add(first + i, static_cast<float>(high.process(rng.bipolar()) *
                                              std::exp(-t * decayRate) * n.velocity));
    }
}

}  // namespace

void closedHat(Buffer& out, const NoteOn& n) {
    // The level is under 1% when the 0.08 s are over.
    hat(out, n, 60.0, 0.08);
}
void openHat(Buffer& out, const NoteOn& n) {
    // Rings to about 3% at 0.4 s. It is simply added to the mix, so a later closed hat does not
    // silence it.
    hat(out, n, 9.0, 0.4);
}

void shaker(Buffer& out, const NoteOn& n) {
    const long first = startIndex(n);
    const long len = toSamples(0.12);
    Rng rng(n.seed);
    Biquad band;
    band.bandpass(6000, 1.0);
    for (long i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The 12 ms rise is slow for percussion and gives a soft swish in place of a sharp tick.
        const double env = std::min(1.0, t / 0.012) * std::exp(-t * 32.0);
        out.add(first + i, static_cast<float>(band.process(rng.bipolar()) * env * n.velocity));
    }
}

}  // namespace synth
