// The synthesizer's score: how notes and chords are written down, and how a
// song renders into a loop that plays on without a seam.

#include "Score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace synth {
namespace {

// The numbers follow 12 * (octave + 1) + semitone above C, with a sharp adding one and a flat
// taking one away. Bb3 is 12 * 4 + 11 - 1 = 58, and C#5 is 12 * 6 + 1 = 73.
TEST(Score, NoteNamesAreScientificPitch) {
    const std::pair<const char*, int> cases[] = {{"A4", 69},  {"C4", 60}, {"Bb3", 58},
                                                 {"C#5", 73}, {"D2", 38}, {"E6", 88}};
    for (const auto& [name, midi] : cases) EXPECT_EQ(noteNumber(name), midi) << name;
    // Each string breaks one part of the form: a letter outside A to G, a missing octave, nothing
    // at all, an accidental with no letter before it.
    for (const char* bad : {"H4", "C", "", "#4"}) {
        EXPECT_THROW(noteNumber(bad), std::invalid_argument) << bad;
    }
}

TEST(Score, LinesAdvanceByEachLengthAndStrikeJoinedNotesTogether) {
    const std::vector<Note> notes = line("A4:1.5 r:1 C5+E5:0.5 G5:2", 2.0, 0.5f);
    ASSERT_EQ(notes.size(), 4u);
    // From beat 2, A4 takes 1.5 and the rest takes 1, so C5 and E5 share beat 4.5. The chord moves
    // the time on once, by 0.5, which puts G5 at 5.
    const double starts[] = {2.0, 4.5, 4.5, 5.0};
    const int pitches[] = {69, 72, 76, 79};
    const double lengths[] = {1.5, 0.5, 0.5, 2.0};
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_DOUBLE_EQ(notes[i].beat, starts[i]) << i;
        EXPECT_EQ(notes[i].midi, pitches[i]) << i;
        EXPECT_DOUBLE_EQ(notes[i].beats, lengths[i]) << i;
        EXPECT_FLOAT_EQ(notes[i].velocity, 0.5f) << i;
    }
    // A4 has no length of its own and does not borrow the one after B4, so the whole line is
    // refused.
    EXPECT_THROW(line("A4 B4:1"), std::invalid_argument);
}

TEST(Score, ChordsAreVoicedInCloseAscendingPosition) {
    // The second argument is a floor: the voicing begins with the lowest chord tone at or above
    // it, whichever tone that is. Dm7 holds D, F, A and C, so from 60 it starts on C and not on
    // its root.
    EXPECT_EQ(voicing(chordNamed("Dm7"), 60), (std::vector<int>{60, 62, 65, 69}));
    EXPECT_EQ(voicing(chordNamed("Bbmaj7"), 53), (std::vector<int>{53, 57, 58, 62}));
    EXPECT_EQ(voicing(chordNamed("F#"), 60), (std::vector<int>{61, 66, 70}));
    EXPECT_THROW(chordNamed("Cblue"), std::invalid_argument);
    EXPECT_THROW(progression("C Q7"), std::invalid_argument);
}

TEST(Score, BassFiguresFollowEachBarsChord) {
    const std::vector<Note> bass = bassLine(progression("C Am"), 36, "R:1 3:1 5:1 r:0.5 8:0.5", 4);
    std::vector<int> pitches;
    std::vector<double> starts;
    for (const Note& n : bass) {
        pitches.push_back(n.midi);
        starts.push_back(n.beat);
    }
    EXPECT_EQ(pitches, (std::vector<int>{36, 40, 43, 48, 45, 48, 52, 57}));
    EXPECT_EQ(starts, (std::vector<double>{0, 1, 2, 3.5, 4, 5, 6, 7.5}));
}

TEST(Score, LoopingBuffersWrapWhatRingsPastEitherEnd) {
    // In ten samples, index 12 lands on 2 and index -1 on 9 when looping; the other buffer drops
    // both.
    Buffer loop(10, true), once(10, false);
    for (Buffer* b : {&loop, &once}) {
        b->add(12, 1.0f);
        b->add(-1, 2.0f);
        b->add(3, 4.0f);
    }
    EXPECT_EQ(loop.samples(), (std::vector<float>{0, 0, 1, 4, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(once.samples(), (std::vector<float>{0, 0, 0, 4, 0, 0, 0, 0, 0, 0}));
}

Song oneNote(double beat, double beats) {
    Song s;
    s.bpm = 120;
    s.bars = 2;
    s.reverbLevel = 0.0;
    Part p;
    p.voice = roundBass;
    p.notes = {Note{beat, beats, 45, 0.9f}};
    s.parts.push_back(p);
    return s;
}

// The range is half open and must not be empty, since its length is the divisor.
double rms(const std::vector<float>& v, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to; ++i) e += double(v[i]) * v[i];
    return std::sqrt(e / double(to - from));
}

TEST(Score, RendersExactlyItsBarsAndCarriesHeldNotesOverTheSeam) {
    const std::vector<float> inside = render(oneNote(2.0, 1.0));
    // Beat 7 starts at 3.5 s and two beats last 1 s, so the last half second folds back to the
    // start of the loop, covering the quarter second measured below.
    const std::vector<float> across = render(oneNote(7.0, 2.0));
    // Two bars of 4/4 at 120 bpm: four seconds.
    EXPECT_EQ(inside.size(), static_cast<size_t>(4 * kSampleRate));
    EXPECT_EQ(across.size(), inside.size());
    const size_t quarterSecond = kSampleRate / 4;
    EXPECT_LT(rms(inside, 0, quarterSecond), 1e-4) << "nothing sounds before the note";
    EXPECT_GT(rms(across, 0, quarterSecond), 0.05) << "the note's second beat opens the loop";
}

TEST(Score, RenderingIsRepeatable) {
    Song s = oneNote(0.0, 1.0);
    Part drums;
    drums.voice = snare;
    drums.notes = steps("x.x.x.x.", 0, 2, 4, 0.5);
    drums.reverb = 0.5f;
    s.parts.push_back(drums);
    s.reverbLevel = 1.0;
    // The samples are compared exactly, so state carried from one render into the next would show
    // up here.
    EXPECT_EQ(render(s), render(s));
}

}  // namespace
}  // namespace synth
