/*
 * Describes four tracks as data: each function sets tempo and effect settings, writes a chord
 * progression with one chord per bar, and derives pads, bass, arpeggios or stabs from it, so
 * harmony changes in one place. Tunes are typed bar by bar, and drums come from step patterns. The
 * results are wrapped as parts with a voice, gain and sends; no sound is made until render() gets
 * the song. Chords, tune and drum patterns have to cover the same number of bars as the song.
 */
#include "Songs.h"

#include <string>

namespace synth {

namespace {

Part part(Voice voice, std::vector<Note> notes, float gain, float reverb = 0.0f, float echo = 0.0f,
          double lowpassHz = 0.0) {
    Part p;
    p.voice = voice;
    p.notes = std::move(notes);
    p.gain = gain;
    p.reverb = reverb;
    p.echo = echo;
    p.lowpassHz = lowpassHz;
    return p;
}

/// Joins per-bar melody strings into one line starting at beat 0.
std::vector<Note> melody(std::initializer_list<const char*> bars, float velocity = 0.8f) {
    // The added space separates one bar's last note from the next bar's first. Bar lines are not
    // marked in the text, so a string whose lengths don't add up to 4 beats shifts everything
    // after it.
    std::string text;
    for (const char* b : bars) {
        text += b;
        text += ' ';
    }
    return line(text, 0.0, velocity);
}

}  // namespace

Song calmLagoon() {
    Song s;
    s.bpm = 80;
    s.bars = 16;
    s.room = 0.9;
    s.damp = 0.35;
    s.reverbLevel = 1.2;
    s.echoBeats = 0.75;
    s.echoFeedback = 0.35;
    const auto chords = progression(
        "Fmaj7 Dm7 Bbmaj7 Csus4 Fmaj7 Am7 Bbmaj7 C7 Dm7 Am7 Bbmaj7 F Gm7 Am7 Bbmaj7 Csus4");
    const auto tune = melody(
        {
            "A4:1.5 G4:0.5 A4:1 C5:1",
            "D5:2 C5:1 A4:1",
            "Bb4:1.5 A4:0.5 F4:1 D4:1",
            "G4:3 r:1",
            "A4:1.5 G4:0.5 A4:1 C5:1",
            "E5:2 D5:1 C5:1",
            "D5:1.5 C5:0.5 Bb4:1 A4:1",
            "G4:2 E4:1 G4:1",
            "F5:1.5 E5:0.5 D5:1 A4:1",
            "E5:1.5 D5:0.5 C5:2",
            "D5:1 F5:1 D5:1 Bb4:1",
            "C5:3 A4:1",
            "Bb4:1.5 A4:0.5 G4:1 Bb4:1",
            "C5:1.5 Bb4:0.5 A4:1 C5:1",
            "D5:2 C5:1 Bb4:1",
            "G4:2 r:2",
        },
        0.7f);
    // A drop of water at the end of every phrase.
    std::vector<Note> drops = line("C6:1 A5:1", 14.5, 0.35f);
    // Entries sit 16 beats apart, 2.5 beats into the last bar of each four-bar phrase. The one at
    // 62.5 falls in the rest that fills the tune from beat 62.
    append(drops, line("F6:1", 30.5, 0.3f));
    append(drops, line("E6:1 C6:1", 46.5, 0.3f));
    append(drops, line("G6:1", 62.5, 0.3f));

    s.parts.push_back(part(warmPad, pads(chords, 53, 4, 0.45f), 0.22f, 0.5f, 0.0f, 1400));
    // For Fmaj7 the tones are 60 64 65 69 and their octaves, so this order plays 60 65 64 69 65 72
    // 69 64. Notes are held for two steps, so neighbours overlap.
    s.parts.push_back(part(electricPiano,
                           arpeggio(chords, 60, {0, 2, 1, 3, 2, 4, 3, 1}, 4, 0.5, 1.0, 0.4f), 0.26f,
                           0.35f, 0.15f));
    s.parts.push_back(part(roundBass, bassLine(chords, 41, "R:2 5:1.5 R:0.5", 4), 0.26f, 0.08f));
    s.parts.push_back(part(flute, tune, 0.42f, 0.4f, 0.22f));
    s.parts.push_back(part(celesta, drops, 0.3f, 0.6f, 0.45f));
    s.parts.push_back(part(shaker, steps("..o...x...o...x.", 0, 16, 4), 0.12f, 0.2f));
    return s;
}

Song bubbleBounce() {
    Song s;
    s.bpm = 116;
    s.bars = 24;
    s.room = 0.7;
    s.damp = 0.3;
    s.reverbLevel = 0.8;
    s.echoBeats = 0.5;
    s.echoFeedback = 0.25;
    // Adjacent literals are joined as they stand, so the trailing spaces keep G and F from merging
    // into one unknown chord. The 24 bars form three sections of eight, the last repeating the
    // first.
    const auto chords = progression(
        "C Am F G C Am F G "
        "F G Em Am Dm G C G "
        "C Am F G C Am F G");
    const char* a[] = {"G4:0.5 C5:0.5 E5:0.5 G5:0.5 E5:1 C5:1",
                       "A4:0.5 C5:0.5 E5:0.5 A5:0.5 G5:1 E5:1",
                       "F5:0.5 E5:0.5 D5:0.5 C5:0.5 A4:1 C5:1", "D5:1.5 B4:0.5 G4:2"};
    const char* a2[] = {"G4:0.5 C5:0.5 E5:0.5 G5:0.5 A5:1 G5:1", "E5:0.5 D5:0.5 C5:0.5 D5:0.5 E5:2",
                        "F5:1 A5:1 G5:0.5 F5:0.5 E5:0.5 D5:0.5", "D5:1 G4:1 B4:1 D5:1"};
    const auto tune = melody(
        {
            a[0],
            a[1],
            a[2],
            a[3],
            a2[0],
            a2[1],
            a2[2],
            a2[3],
            "A5:1.5 G5:0.5 F5:1 C5:1",
            "B4:1.5 C5:0.5 D5:2",
            "G5:1.5 F5:0.5 E5:1 B4:1",
            "C5:1 E5:1 A5:2",
            "F5:1.5 E5:0.5 D5:1 A4:1",
            "B4:1 D5:1 G5:1 F5:1",
            "E5:1 G5:1 C6:2",
            "B5:0.5 A5:0.5 G5:0.5 F5:0.5 D5:2",
            a[0],
            a[1],
            a[2],
            a[3],
            a2[0],
            a2[1],
            a2[2],
            "D5:1 B4:1 G4:2",
        },
        0.75f);
    // The glockenspiel doubles the tune an octave up in the middle section.
    std::vector<Note> glock;
    for (const Note& n : tune) {
        // Beats 32 to 64 are bars 8 to 15 counted from 0. These limits follow the tune's layout by
        // hand, so moving a section means changing them. Velocity is set to 0.5 instead of the
        // tune's 0.75.
        if (n.beat >= 32 && n.beat < 64) glock.push_back(Note{n.beat, n.beats, n.midi + 12, 0.5f});
    }

    s.parts.push_back(
        part(marimba, stabs(chords, 60, ".x.x.x.x", 4, 0.5, 0.25, 0.6f), 0.2f, 0.25f));
    // Bass notes land on the beats and the marimba chords halfway between them. For C the figure
    // is 36 43 48 43.
    s.parts.push_back(part(pluckBass, bassLine(chords, 36, "R:1 5:1 8:1 5:1", 4), 0.36f, 0.05f));
    s.parts.push_back(part(squareLead, tune, 0.24f, 0.25f, 0.18f));
    s.parts.push_back(part(celesta, glock, 0.12f, 0.3f, 0.2f));
    s.parts.push_back(part(kick, steps("x.......x.....x.", 0, 24, 4), 0.42f));
    s.parts.push_back(part(clap, steps("....x.......x...", 0, 24, 4), 0.2f, 0.3f));
    s.parts.push_back(part(closedHat, steps("x.o.x.o.x.o.x.o.", 0, 24, 4), 0.12f));
    return s;
}

Song deepMystery() {
    Song s;
    s.bpm = 66;
    s.bars = 16;
    s.room = 0.95;
    s.damp = 0.45;
    s.reverbLevel = 1.4;
    s.echoBeats = 1.5;
    s.echoFeedback = 0.45;
    // Asus4 and A differ in intervals, so pads() strikes them separately, while pairs such as Dm
    // Dm are tied over 8 beats. The tune follows: D5 over Asus4 falls to C#5, the third of A.
    const auto chords = progression("Dm Dm Bb Bb Gm Gm Asus4 A Dm Dm F F Gm Bb Asus4 A");
    const auto tune = melody(
        {
            "A4:2 D5:1 E5:1",
            "F5:3 E5:1",
            "D5:2 F5:1 D5:1",
            "C5:3 r:1",
            "Bb4:2 D5:1 G5:1",
            "F5:2 D5:2",
            "E5:3 D5:1",
            "C#5:3 r:1",
            "A5:2 F5:1 D5:1",
            "E5:1.5 F5:0.5 E5:1 D5:1",
            "C5:2 A4:1 C5:1",
            "F5:3 r:1",
            "G5:2 F5:1 D5:1",
            "D5:2 Bb4:1 D5:1",
            "E5:2 D5:2",
            "C#5:2 E5:1 A4:1",
        },
        0.6f);
    // Bubbles drifting up from somewhere below, placed by a fixed seed.
    std::vector<Note> bubbles;
    Rng rng(20240601u);
    for (int bar = 0; bar < 16; ++bar) {
        for (int k = 0; k < 3; ++k) {
            // Draws happen in a fixed order, start, length, then pitch, since braces evaluate left
            // to right. Adding or reordering a draw changes the bubbles after it. They needn't be
            // sorted, as render() places each note by its own beat.
            const double beat = bar * 4 + rng.below(16) * 0.25;
            bubbles.push_back(Note{beat, 0.05 + rng.unit() * 0.05, 84 + rng.below(14), 0.5f});
        }
    }
    // Two 32-beat notes fill the 16 bars, holding D under the changing chords.
    std::vector<Note> drone = line("D2:32 D2:32", 0, 0.6f);

    s.parts.push_back(part(warmPad, pads(chords, 50, 4, 0.5f), 0.3f, 0.6f, 0.0f, 750));
    s.parts.push_back(part(roundBass, drone, 0.18f, 0.1f));
    s.parts.push_back(part(deepBell, tune, 0.5f, 0.5f, 0.4f));
    s.parts.push_back(part(softKick, steps("x..o............", 0, 16, 4), 0.38f, 0.15f));
    s.parts.push_back(part(bubble, bubbles, 0.15f, 0.6f, 0.3f));
    s.parts.push_back(
        part(celesta, arpeggio(chords, 62, {0, 1, 2, 1}, 4, 1.0, 0.5, 0.25f), 0.14f, 0.6f, 0.4f));
    return s;
}

Song reefRally() {
    Song s;
    s.bpm = 136;
    s.bars = 32;
    s.room = 0.75;
    s.damp = 0.3;
    s.reverbLevel = 0.7;
    s.echoBeats = 0.75;
    s.echoFeedback = 0.25;
    // The trailing spaces let the strings be concatenated. Verses take bars 0-7 and 16-23,
    // choruses 8-15 and 24-31, and the bar numbers below rely on that.
    const std::string verse = "G D Em C G D C D ";
    const std::string chorus = "C D Bm Em C D G G ";
    const auto chords = progression(verse + chorus + verse + chorus);
    const char* v[] = {"B4:0.5 D5:0.5 G5:0.5 D5:0.5 B4:1 G4:1", "A4:0.5 D5:0.5 F#5:0.5 D5:0.5 A4:2",
                       "G4:0.5 B4:0.5 E5:0.5 B4:0.5 G5:1 E5:1", "E5:1 D5:1 C5:1 B4:1",
                       "D5:1 G5:1 B5:1 A5:0.5 G5:0.5",          "F#5:1.5 E5:0.5 D5:2",
                       "E5:0.5 E5:0.5 G5:1 E5:0.5 D5:0.5 C5:1", "D5:1 A4:1 D5:1 F#5:1"};
    const char* c[] = {"G5:1.5 E5:0.5 G5:1 A5:1", "F#5:1.5 D5:0.5 A5:2",
                       "F#5:1 D5:1 B4:1 D5:1",    "E5:1 G5:1 B5:2",
                       "C6:1 B5:1 A5:1 G5:1",     "A5:1 F#5:1 D5:1 A5:1",
                       "B5:2 A5:0.5 G5:0.5 D5:1", "G5:3 r:1"};
    const auto tune = melody({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], c[0], c[1], c[2],
                              c[3], c[4], c[5], c[6], c[7], v[0], v[1], v[2], v[3], v[4], v[5],
                              v[6], v[7], c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]},
                             0.8f);
    const std::vector<Chord> chorus2(chords.begin() + 24, chords.end());
    std::vector<Note> bells;
    for (Note n : arpeggio(chorus2, 74, {0, 1, 2, 3, 2, 1, 2, 3}, 4, 0.5, 0.5, 0.45f)) {
        // arpeggio() counts from the first chord it is given, so the second chorus must be moved
        // to bar 24, beat 96. The loop copies each note so it can be changed.
        n.beat += 24 * 4;
        bells.push_back(n);
    }
    std::vector<Note> horns;
    // Both choruses need the same shift, to beats 32 and 96. The horns strike at beats 0 and 3 of
    // a bar.
    for (int section : {8, 24}) {
        const std::vector<Chord> sub(chords.begin() + section, chords.begin() + section + 8);
        for (Note n : stabs(sub, 62, "x.....x.", 4, 0.5, 0.4, 0.7f)) {
            n.beat += section * 4;
            horns.push_back(n);
        }
    }
    std::vector<Note> kicks, hats, open;
    for (int section = 0; section < 32; section += 8) {
        // Sections 0, 8, 16 and 24 divide to 0, 1, 2 and 3, so the odd ones are choruses. steps()
        // takes the absolute bar, so nothing is shifted here.
        const bool inChorus = (section / 8) % 2 == 1;
        append(kicks, steps(inChorus ? "x...x...x...x..." : "x.....x.x.......", section, 8, 4));
        append(hats, steps(inChorus ? "x.x.x.x.x.x.x.x." : "x.o.x.o.x.o.x.o.", section, 8, 4));
        // The open hat strikes halfway between the chorus kicks, at 0.5, 1.5, 2.5 and 3.5 beats.
        if (inChorus) append(open, steps("..x...x...x...x.", section, 8, 4));
    }

    s.parts.push_back(
        part(pluckBass, bassLine(chords, 38, "R:0.5 R:0.5 8:0.5 R:0.5 5:0.5 R:0.5 8:0.5 5:0.5", 4),
             0.3f, 0.05f));
    s.parts.push_back(
        part(pluck, stabs(chords, 59, ".x.x.x.x", 4, 0.5, 0.3, 0.55f), 0.17f, 0.25f, 0.1f));
    s.parts.push_back(part(brass, horns, 0.18f, 0.3f));
    s.parts.push_back(part(squareLead, tune, 0.28f, 0.2f, 0.15f));
    s.parts.push_back(part(celesta, bells, 0.1f, 0.3f, 0.2f));
    s.parts.push_back(part(kick, kicks, 0.45f));
    s.parts.push_back(part(snare, steps("....x.......x...", 0, 32, 4), 0.3f, 0.25f));
    s.parts.push_back(part(closedHat, hats, 0.12f));
    s.parts.push_back(part(openHat, open, 0.08f, 0.1f));
    return s;
}

}  // namespace synth
