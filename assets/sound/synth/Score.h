#pragma once
// Writing music down: notes in beats, chords by name, the usual
// accompaniment figures, and the renderer that turns a song into a
// seamless loop.

#include <string>
#include <vector>

#include "Instruments.h"

namespace synth {

struct Note {
    double beat = 0;   ///< start, in beats from the song's start
    double beats = 1;  ///< held length in beats
    int midi = 60;
    float velocity = 0.8f;
};

/// A chord: root as a MIDI note in octave 4 and its intervals in semitones.
struct Chord {
    int root = 60;
    std::vector<int> intervals;
};

/// "A4" -> 69, "Bb3" -> 58, "C#5" -> 73. Throws std::invalid_argument.
int noteNumber(const std::string& name);
/// "F", "Dm7", "Bbmaj7", "Csus4", "A7"... Throws std::invalid_argument.
Chord chordNamed(const std::string& name);
/// One chord name per bar, separated by spaces.
std::vector<Chord> progression(const std::string& text);
/// The chord's tones in close position, each in [low, low + 12), ascending.
std::vector<int> voicing(const Chord& chord, int low);

/// A line of notes: "A4:1.5 G4:0.5 r:1 C5+E5:2" (name:beats, r = rest,
/// + joins notes struck together), starting at `startBeat`.
std::vector<Note> line(const std::string& text, double startBeat = 0, float velocity = 0.8f);

/// A one-bar step pattern repeated over `bars` bars from `firstBar`:
/// 'x' a hit, 'o' a softer hit, '.' nothing; each step lasts `stepBeats`.
std::vector<Note> steps(const std::string& pattern, int firstBar, int bars, int beatsPerBar,
                        double stepBeats = 0.25, int midi = 60, float velocity = 0.9f);
/// Sustained chords, a bar each; repeated bars of one chord are tied.
std::vector<Note> pads(const std::vector<Chord>& chords, int low, int beatsPerBar, float velocity);
/// Broken chords: each step plays tone `order[i % size]` of the chord's tones
/// over two octaves from `low`.
std::vector<Note> arpeggio(const std::vector<Chord>& chords, int low, const std::vector<int>& order,
                           int beatsPerBar, double stepBeats, double noteBeats, float velocity);
/// Whole chords struck where `pattern` (one bar of steps) has a hit.
std::vector<Note> stabs(const std::vector<Chord>& chords, int low, const std::string& pattern,
                        int beatsPerBar, double stepBeats, double noteBeats, float velocity);
/// A bass figure per bar, "R:1 5:1 8:1 5:1": R root, 3 third, 5 fifth,
/// 8 octave, r rest; the root lies in [low, low + 12).
std::vector<Note> bassLine(const std::vector<Chord>& chords, int low, const std::string& figure,
                           int beatsPerBar);
/// Appends `more` to `notes`.
void append(std::vector<Note>& notes, const std::vector<Note>& more);

struct Part {
    Voice voice = nullptr;
    std::vector<Note> notes;
    float gain = 1.0f;
    float reverb = 0.0f;     ///< send to the room
    float echo = 0.0f;       ///< send to the echo
    double lowpassHz = 0.0;  ///< 0: unfiltered
};

struct Song {
    double bpm = 120;
    int beatsPerBar = 4;
    int bars = 16;
    std::vector<Part> parts;
    double room = 0.8;  ///< reverb size 0..1
    double damp = 0.3;  ///< reverb darkness 0..1
    double reverbLevel = 1.0;
    double echoBeats = 0.75;
    double echoFeedback = 0.35;
};

/// Renders exactly `bars` bars. The result loops without a seam: notes and
/// tails that ring past the end are heard again at the start.
std::vector<float> render(const Song& song);

}  // namespace synth
