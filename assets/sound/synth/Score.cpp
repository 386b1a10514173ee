/*
 * Turns text such as chord names, note lists and step patterns into notes timed in beats, then
 * renders a song to samples. Chord names become chords; voicing() folds their tones into one
 * octave for the pads, arpeggios and stabs, while bassLine() folds the root itself. Beats become
 * seconds in render(), which passes each part through its voice and optional filter, then adds it
 * to a dry mix and two effect sends. The order there matters: the echo feeds the reverb, and
 * loudness is measured after both.
 */
#include "Score.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace synth {

namespace {

int pitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            return -1;
    }
}

std::vector<std::string> words(const std::string& text, char sep = ' ') {
    std::vector<std::string> out;
    std::string w;
    std::istringstream in(text);
    while (std::getline(in, w, sep)) {
        if (!w.empty()) out.push_back(w);
    }
    return out;
}

// The index keeps two notes of one part with equal start and pitch from sharing a seed. With no
// clock or global state involved, a song gets the same seeds on each render.
uint32_t noteSeed(double start, double hz, size_t index) {
    return static_cast<uint32_t>(toSamples(start)) * 2654435761u ^
           static_cast<uint32_t>(hz * 1000.0) ^ static_cast<uint32_t>(index * 40503u);
}

}  // namespace

// Octave 4 starts at 60, hence octave + 1: Bb3 is 12 * 4 + 10 = 58. The written digit fixes the
// octave, so Cb4 is 59.
int noteNumber(const std::string& name) {
    if (name.size() < 2 || pitchClass(name[0]) < 0) {
        throw std::invalid_argument("bad note name: " + name);
    }
    int pc = pitchClass(name[0]);
    size_t i = 1;
    if (name[i] == '#') {
        ++pc;
        ++i;
    } else if (name[i] == 'b') {
        --pc;
        ++i;
    }
    if (i >= name.size()) throw std::invalid_argument("note without octave: " + name);
    const int octave = std::stoi(name.substr(i));
    return 12 * (octave + 1) + pc;
}

Chord chordNamed(const std::string& name) {
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},   {"sus4", {0, 5, 7}},
        {"sus2", {0, 2, 7}},       {"add9", {0, 4, 7, 14}}, {"7sus4", {0, 5, 7, 10}},
        {"m9", {0, 3, 7, 10, 14}},
    };
    if (name.empty() || pitchClass(name[0]) < 0) throw std::invalid_argument("bad chord: " + name);
    size_t i = 1;
    int pc = pitchClass(name[0]);
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        pc += name[i] == '#' ? 1 : -1;
        ++i;
    }
    const auto q = kQualities.find(name.substr(i));
    if (q == kQualities.end()) throw std::invalid_argument("unknown chord quality: " + name);
    return Chord{60 + pc, q->second};
}

std::vector<Chord> progression(const std::string& text) {
    std::vector<Chord> out;
    for (const std::string& w : words(text)) out.push_back(chordNamed(w));
    return out;
}

// Moves each tone by whole octaves into range. With low 60, Fmaj7 starts as 65 69 72 76; the last
// two drop to 60 and 64, giving 60 64 65 69. The root need not end up lowest.
std::vector<int> voicing(const Chord& chord, int low) {
    std::vector<int> out;
    for (int iv : chord.intervals) {
        int m = chord.root + iv;
        while (m < low) m += 12;
        while (m >= low + 12) m -= 12;
        out.push_back(m);
    }
    std::sort(out.begin(), out.end());
    // Tones an octave apart fold onto one pitch. std::unique drops adjacent duplicates, so the
    // sort must come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<Note> line(const std::string& text, double startBeat, float velocity) {
    std::vector<Note> out;
    double beat = startBeat;
    for (const std::string& w : words(text)) {
        const size_t colon = w.find(':');
        if (colon == std::string::npos) throw std::invalid_argument("note without length: " + w);
        const double beats = std::stod(w.substr(colon + 1));
        const std::string pitches = w.substr(0, colon);
        // A rest adds no note but still advances the beat. In "A4:1 r:1 C5+E5:2", C5 and E5 both
        // start at beat 2 and last 2 beats.
        if (pitches != "r") {
            for (const std::string& p : words(pitches, '+')) {
                out.push_back(Note{beat, beats, noteNumber(p), velocity});
            }
        }
        beat += beats;
    }
    return out;
}

// Bars count from the song's start, so the result needs no shifting. With steps of 0.25, a mark at
// index 12 lands 3 beats into its bar. A character other than '.' or 'o' is a full hit.
std::vector<Note> steps(const std::string& pattern, int firstBar, int bars, int beatsPerBar,
                        double stepBeats, int midi, float velocity) {
    std::vector<Note> out;
    for (int bar = firstBar; bar < firstBar + bars; ++bar) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == '.') continue;
            const float v = pattern[i] == 'o' ? velocity * 0.55f : velocity;
            out.push_back(Note{bar * beatsPerBar + i * stepBeats, stepBeats, midi, v});
        }
    }
    return out;
}

std::vector<Note> pads(const std::vector<Chord>& chords, int low, int beatsPerBar, float velocity) {
    std::vector<Note> out;
    size_t bar = 0;
    while (bar < chords.size()) {
        size_t end = bar + 1;
        // Extends the run while root and intervals both match. Dm Dm Bb gives Dm held for 8 beats,
        // then Bb from beat 8; Asus4 followed by A is struck again.
        while (end < chords.size() && chords[end].root == chords[bar].root &&
               chords[end].intervals == chords[bar].intervals) {
            ++end;
        }
        for (int m : voicing(chords[bar], low)) {
            out.push_back(Note{static_cast<double>(bar * beatsPerBar),
                               static_cast<double>((end - bar) * beatsPerBar), m, velocity});
        }
        bar = end;
    }
    return out;
}

std::vector<Note> arpeggio(const std::vector<Chord>& chords, int low, const std::vector<int>& order,
                           int beatsPerBar, double stepBeats, double noteBeats, float velocity) {
    std::vector<Note> out;
    const int perBar = static_cast<int>(std::lround(beatsPerBar / stepBeats));
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        std::vector<int> tones = voicing(chords[bar], low);
        const size_t n = tones.size();
        // n is fixed beforehand because the vector grows here. A triad ends up with 6 tones and a
        // seventh chord with 8, so index 3 is the triad's lowest tone an octave up.
        for (size_t i = 0; i < n; ++i) tones.push_back(tones[i] + 12);
        for (int s = 0; s < perBar; ++s) {
            // Both indices wrap, so order and the chord each need at least one entry. The figure
            // restarts with each bar.
            const int pick = order[static_cast<size_t>(s) % order.size()];
            const int m = tones[static_cast<size_t>(pick) % tones.size()];
            // Lean on the downbeats a little.
            const float v = s % 2 == 0 ? velocity : velocity * 0.8f;
            out.push_back(Note{bar * beatsPerBar + s * stepBeats, noteBeats, m, v});
        }
    }
    return out;
}

std::vector<Note> stabs(const std::vector<Chord>& chords, int low, const std::string& pattern,
                        int beatsPerBar, double stepBeats, double noteBeats, float velocity) {
    std::vector<Note> out;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const std::vector<int> tones = voicing(chords[bar], low);
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == '.') continue;
            const float v = pattern[i] == 'o' ? velocity * 0.6f : velocity;
            for (int m : tones) {
                out.push_back(Note{bar * beatsPerBar + i * stepBeats, noteBeats, m, v});
            }
        }
    }
    return out;
}

std::vector<Note> bassLine(const std::vector<Chord>& chords, int low, const std::string& figure,
                           int beatsPerBar) {
    std::vector<Note> out;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        // The root alone is folded into range; other degrees are added on top and may pass low +
        // 12. With low 41, F folds from 65 to 41, its fifth is 48 and its octave 53.
        int root = chords[bar].root;
        while (root < low) root += 12;
        while (root >= low + 12) root -= 12;
        const Chord& c = chords[bar];
        // The third follows the chord: 4 for major, 3 for minor, and 5 for sus4, where the fourth
        // takes its place.
        const int third = c.intervals.size() > 1 ? c.intervals[1] : 4;
        double beat = static_cast<double>(bar * beatsPerBar);
        for (const std::string& w : words(figure)) {
            const size_t colon = w.find(':');
            const std::string degree = w.substr(0, colon);
            const double beats = std::stod(w.substr(colon + 1));
            int m = -1;
            if (degree == "R")
                m = root;
            else if (degree == "3")
                m = root + third;
            else if (degree == "5")
                m = root + 7;
            else if (degree == "8")
                m = root + 12;
            else if (degree != "r")
                throw std::invalid_argument("bad bass degree: " + w);
            // -1 marks a rest. A note is held for 90% of its slot, leaving a gap, while the beat
            // advances by the full length to keep time.
            if (m >= 0) out.push_back(Note{beat, beats * 0.9, m, 0.85f});
            beat += beats;
        }
    }
    return out;
}

void append(std::vector<Note>& notes, const std::vector<Note>& more) {
    notes.insert(notes.end(), more.begin(), more.end());
}

std::vector<float> render(const Song& song) {
    const double secondsPerBeat = 60.0 / song.bpm;
    const long length = toSamples(song.bars * song.beatsPerBar * secondsPerBeat);
    std::vector<float> dry(static_cast<size_t>(length), 0.0f);
    std::vector<float> roomSend(dry.size(), 0.0f), echoSend(dry.size(), 0.0f);

    for (const Part& part : song.parts) {
        Buffer buf(length, true);
        for (size_t i = 0; i < part.notes.size(); ++i) {
            const Note& n = part.notes[i];
            NoteOn on;
            on.start = n.beat * secondsPerBeat;
            on.length = n.beats * secondsPerBeat;
            on.hz = midiToHz(n.midi);
            on.velocity = n.velocity;
            on.seed = noteSeed(on.start, on.hz, i);
            part.voice(buf, on);
        }
        std::vector<float> sig = std::move(buf.samples());
        // Two equal low-pass stages in series roll off more steeply than one. They are created per
        // part, so no filter state carries over.
        if (part.lowpassHz > 0.0) {
            Biquad a, b;
            a.lowpass(part.lowpassHz, 0.7);
            b.lowpass(part.lowpassHz, 0.7);
            sig = processLooped(sig, 1, [&](double x) { return b.process(a.process(x)); });
        }
        for (size_t i = 0; i < sig.size(); ++i) {
            const float s = sig[i] * part.gain;
            dry[i] += s;
            roomSend[i] += s * part.reverb;
            echoSend[i] += s * part.echo;
        }
    }

    // The echo runs before the reverb because half its output goes into the room send, which must
    // be complete before the room is processed.
    Echo echo(song.echoBeats * secondsPerBeat, song.echoFeedback, 3500.0);
    const std::vector<float> echoed =
        processLooped(echoSend, 2, [&](double x) { return echo.process(x); });
    for (size_t i = 0; i < dry.size(); ++i) {
        dry[i] += echoed[i];
        roomSend[i] += echoed[i] * 0.5f;
    }
    Reverb room(song.room, song.damp);
    const std::vector<float> wet =
        processLooped(roomSend, 1, [&](double x) { return room.process(x); });
    for (size_t i = 0; i < dry.size(); ++i) {
        dry[i] += static_cast<float>(wet[i] * song.reverbLevel);
    }

    // Keep rumble below the bass out of the mix.
    OnePole rumble;
    rumble.set(28.0);
    dry = processLooped(dry, 1, [&](double x) { return rumble.highpass(x); });
    // Every track plays equally loud whatever its arrangement, since the game
    // picks one at random; the rare peak is rounded off, never clipped.
    constexpr double kTrackLevel = 0.2;
    // Measured after the high-pass, so removed rumble doesn't count. A silent mix keeps a gain of
    // 1, avoiding a division by zero.
    const double level = rms(dry);
    const double gain = level > 0.0 ? kTrackLevel / level : 1.0;
    // tanh is almost linear near zero: 0.2 comes out as about 0.197, while 0.95 is pressed down to
    // about 0.72.
    for (float& x : dry) x = static_cast<float>(0.95 * std::tanh(x * gain / 0.95));
    return dry;
}

}  // namespace synth
