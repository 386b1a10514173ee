#pragma once
// Instruments: each one renders a single note into a buffer. A note keeps
// sounding past its held length for its release or natural ring.

#include <cstdint>

#include "Dsp.h"

namespace synth {

struct NoteOn {
    double start = 0;    ///< seconds from the buffer's start
    double length = 0;   ///< seconds the note is held
    double hz = 440;     ///< pitch (ignored by the drums)
    float velocity = 1;  ///< 0..1
    uint32_t seed = 1;   ///< noise seed, so every note is reproducible
};

using Voice = void (*)(Buffer&, const NoteOn&);

// Pitched voices.
void electricPiano(Buffer& out, const NoteOn& n);  ///< soft FM tine piano
void celesta(Buffer& out, const NoteOn& n);        ///< bright harmonic bell
void deepBell(Buffer& out, const NoteOn& n);       ///< dark inharmonic bell, long ring
void marimba(Buffer& out, const NoteOn& n);        ///< wooden bar, short
void warmPad(Buffer& out, const NoteOn& n);        ///< detuned saws, slow swell (filter it)
void roundBass(Buffer& out, const NoteOn& n);      ///< sustained sine bass
void pluckBass(Buffer& out, const NoteOn& n);      ///< plucked, decaying bass
void flute(Buffer& out, const NoteOn& n);          ///< breathy sine lead with vibrato
void squareLead(Buffer& out, const NoteOn& n);     ///< mellow square lead with vibrato
void pluck(Buffer& out, const NoteOn& n);          ///< plucked string
void brass(Buffer& out, const NoteOn& n);          ///< FM brass swell
void bubble(Buffer& out, const NoteOn& n);         ///< rising underwater blip at hz

// Percussion.
void kick(Buffer& out, const NoteOn& n);
void softKick(Buffer& out, const NoteOn& n);  ///< low, rounded heartbeat thump
void snare(Buffer& out, const NoteOn& n);
void clap(Buffer& out, const NoteOn& n);
void closedHat(Buffer& out, const NoteOn& n);
void openHat(Buffer& out, const NoteOn& n);
void shaker(Buffer& out, const NoteOn& n);

}  // namespace synth
