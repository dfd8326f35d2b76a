#pragma once
// The voices that the music and the effects are made of.

#include "synth/Synth.h"

namespace synth {

// A pitched voice: harmonic weights, its envelope and an optional vibrato.
struct Timbre {
    const double* weights;
    int harmonics;
    double attack;  // seconds
    double decay;   // time constant of the decay after the attack, seconds
    double release; // fade after the note's duration, seconds
    double vibratoHz = 0;
    double vibratoDepth = 0; // as a share of the frequency
};

// The timbres the sounds use.
const Timbre& SoftSquare(); // mellow lead, odd harmonics rolled off
const Timbre& RoundBass();  // sine with a little body
const Timbre& Marimba();    // short woody stab
const Timbre& Brass();      // bright fanfare voice
const Timbre& Pad();        // near-sine that swells in and holds

// Plays a note from `startHz` gliding exponentially to `endHz` over its
// duration (equal for a steady note).
void Note(Track& track, double start, double startHz, double endHz, double duration, double amp, const Timbre& timbre);
inline void Note(Track& track, double start, double hz, double duration, double amp, const Timbre& timbre)
{
    Note(track, start, hz, hz, duration, amp, timbre);
}

// A struck bell by frequency modulation; rings for about `ring` seconds.
void Bell(Track& track, double start, double hz, double amp, double ring);

// Drums.
void Kick(Track& track, double start, double amp);
void Snare(Track& track, double start, double amp, Noise& noise);
void HiHat(Track& track, double start, double amp, Noise& noise);

} // namespace synth
