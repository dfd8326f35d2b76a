#include "synth/Music.h"

#include "synth/Instruments.h"

namespace synth {

namespace {

constexpr double EIGHTH = 0.25; // seconds at 120 beats a minute
constexpr int SLOTS = 8;        // eighths in a bar
constexpr int BARS = 16;
constexpr double BAR = EIGHTH * SLOTS;
constexpr double MUSIC_PEAK = 0.7;

struct Chord {
    int root;     // bass note
    int tones[3]; // the stab's voicing
};

// Two eight-bar halves: a sunny I-vi-IV-V, then a lift through IV-V-iii-vi
// that comes home and turns back to the top of the loop on V.
const Chord PROGRESSION[BARS] = {
    { 36, { 60, 64, 67 } }, { 45, { 57, 60, 64 } }, { 41, { 57, 60, 65 } }, { 43, { 55, 59, 62 } },
    { 36, { 60, 64, 67 } }, { 45, { 57, 60, 64 } }, { 41, { 57, 60, 65 } }, { 43, { 55, 59, 62 } },
    { 41, { 57, 60, 65 } }, { 43, { 55, 59, 62 } }, { 40, { 55, 59, 64 } }, { 45, { 57, 60, 64 } },
    { 41, { 57, 60, 65 } }, { 43, { 55, 59, 62 } }, { 36, { 60, 64, 67 } }, { 43, { 55, 59, 62 } },
};

struct MelodyNote {
    int bar, slot, length, note;
};

const MelodyNote MELODY[] = {
    { 0, 0, 2, 76 }, { 0, 2, 1, 79 }, { 0, 3, 1, 76 }, { 0, 4, 2, 74 }, { 0, 6, 2, 72 },
    { 1, 0, 1, 72 }, { 1, 1, 1, 76 }, { 1, 2, 2, 81 }, { 1, 4, 2, 79 }, { 1, 6, 2, 76 },
    { 2, 0, 2, 77 }, { 2, 2, 1, 81 }, { 2, 3, 1, 77 }, { 2, 4, 2, 76 }, { 2, 6, 2, 72 },
    { 3, 0, 3, 74 }, { 3, 3, 1, 76 }, { 3, 4, 2, 74 }, { 3, 6, 2, 71 },
    { 4, 0, 1, 76 }, { 4, 1, 1, 79 }, { 4, 2, 2, 84 }, { 4, 4, 1, 83 }, { 4, 5, 1, 81 }, { 4, 6, 2, 79 },
    { 5, 0, 2, 81 }, { 5, 2, 2, 76 }, { 5, 4, 1, 72 }, { 5, 5, 1, 74 }, { 5, 6, 2, 76 },
    { 6, 0, 1, 77 }, { 6, 1, 1, 76 }, { 6, 2, 1, 74 }, { 6, 3, 1, 72 }, { 6, 4, 2, 69 }, { 6, 6, 2, 72 },
    { 7, 0, 4, 74 }, { 7, 4, 1, 67 }, { 7, 5, 1, 71 }, { 7, 6, 2, 74 },
    { 8, 0, 3, 81 }, { 8, 3, 1, 79 }, { 8, 4, 2, 77 }, { 8, 6, 2, 81 },
    { 9, 0, 3, 79 }, { 9, 3, 1, 77 }, { 9, 4, 2, 74 }, { 9, 6, 2, 71 },
    { 10, 0, 1, 76 }, { 10, 1, 1, 79 }, { 10, 2, 2, 83 }, { 10, 4, 2, 79 }, { 10, 6, 2, 76 },
    { 11, 0, 2, 81 }, { 11, 2, 2, 84 }, { 11, 4, 1, 83 }, { 11, 5, 1, 81 }, { 11, 6, 2, 76 },
    { 12, 0, 1, 77 }, { 12, 1, 1, 81 }, { 12, 2, 2, 84 }, { 12, 4, 2, 81 }, { 12, 6, 2, 77 },
    { 13, 0, 1, 79 }, { 13, 1, 1, 83 }, { 13, 2, 2, 86 }, { 13, 4, 2, 83 }, { 13, 6, 2, 79 },
    { 14, 0, 4, 84 }, { 14, 4, 2, 79 }, { 14, 6, 2, 76 },
    { 15, 0, 2, 74 }, { 15, 2, 2, 76 }, { 15, 4, 2, 77 }, { 15, 6, 2, 79 },
};

double At(int bar, double slot) { return bar * BAR + slot * EIGHTH; }

void AddMelody(Track& track)
{
    // The lead is slightly detached so repeated notes speak clearly.
    for (const MelodyNote& n : MELODY)
        Note(track, At(n.bar, n.slot), Midi(n.note), n.length * EIGHTH * 0.85, 0.30, SoftSquare());
}

// A quiet echo, three eighths behind, computed around the loop twice so that
// the echoes of the last bar sound in the first.
Track WithEcho(const Track& dry)
{
    const size_t delay = static_cast<size_t>(3 * EIGHTH * RATE);
    const size_t n = dry.size();
    std::vector<double> line(n, 0.0);
    for (int lap = 0; lap < 2; ++lap)
        for (size_t i = 0; i < n; ++i)
            line[i] = dry[(i + n - delay) % n] + 0.35 * line[(i + n - delay) % n];
    Track wet = dry;
    for (size_t i = 0; i < n; ++i)
        wet[i] += 0.22 * line[i];
    return wet;
}

void AddBass(Track& track)
{
    // Root, octave bounce, fifth: a walking pattern that keeps the floor moving.
    const struct { int slot, length, interval; } pattern[] = {
        { 0, 2, 0 }, { 2, 1, 12 }, { 3, 1, 0 }, { 4, 2, 7 }, { 6, 1, 12 }, { 7, 1, 7 },
    };
    for (int bar = 0; bar < BARS; ++bar)
        for (auto& p : pattern)
            Note(track, At(bar, p.slot), Midi(PROGRESSION[bar].root + p.interval), p.length * EIGHTH * 0.8, 0.42, RoundBass());
}

void AddStabs(Track& track)
{
    for (int bar = 0; bar < BARS; ++bar)
        for (int slot = 1; slot < SLOTS; slot += 2)
            for (int tone : PROGRESSION[bar].tones)
                Note(track, At(bar, slot), Midi(tone), 0.09, 0.07, Marimba());
}

// A soft held chord under the second half lifts it without adding notes to follow.
void AddPad(Track& track)
{
    for (int bar = BARS / 2; bar < BARS; ++bar)
        for (int tone : PROGRESSION[bar].tones)
            Note(track, At(bar, 0), Midi(tone), BAR * 0.9, 0.06, Pad());
}

void AddDrums(Track& track)
{
    Noise noise(0x5eed);
    for (int bar = 0; bar < BARS; ++bar) {
        bool fill = bar % 8 == 7;
        Kick(track, At(bar, 0), 0.75);
        Kick(track, At(bar, 4), 0.75);
        if (bar % 2 == 1)
            Kick(track, At(bar, 5), 0.45);
        Snare(track, At(bar, 2), 0.32, noise);
        Snare(track, At(bar, 6), 0.32, noise);
        if (fill) {
            Snare(track, At(bar, 6.5), 0.2, noise);
            Snare(track, At(bar, 7), 0.24, noise);
            Snare(track, At(bar, 7.5), 0.28, noise);
        }
        for (int slot = 0; slot < SLOTS; ++slot)
            HiHat(track, At(bar, slot), slot % 2 ? 0.08 : 0.05, noise);
    }
}

} // namespace

Track MakeBackground()
{
    const double seconds = BARS * BAR;
    Track melody(seconds, true);
    AddMelody(melody);
    Track mix = WithEcho(melody);
    AddBass(mix);
    AddStabs(mix);
    AddPad(mix);
    AddDrums(mix);
    mix.Normalize(MUSIC_PEAK);
    return mix;
}

} // namespace synth
