#include "synth/Effects.h"

#include <cmath>
#include <numbers>

#include "synth/Instruments.h"

namespace synth {

namespace {

// Effects peak under full scale so that a few overlapping copies stay clear
// of the mixer's limiter. Sustained effects and the ones heard all the time
// (coin, jump) peak lower, so that every effect sounds about as loud as the
// others (RMS around -14 to -17 dBFS).
constexpr double EFFECT_PEAK = 0.8;

// Normalises, and fades the last few milliseconds so no tail ends in a click.
Track Finish(Track track, double peak = EFFECT_PEAK)
{
    const size_t fade = RATE / 200;
    for (size_t i = 0; i < fade && i < track.size(); ++i)
        track[track.size() - 1 - i] *= static_cast<double>(i) / fade;
    track.Normalize(peak);
    return track;
}

} // namespace

// A soft round pop: a falling sine, gone in a few hundredths of a second.
Track MakeButton()
{
    Track track(0.09, false);
    static const double w[] = { 1.0, 0.15 };
    static const Timbre pop { w, 2, 0.002, 0.018, 0.02 };
    Note(track, 0.0, 1250.0, 620.0, 0.05, 1.0, pop);
    return Finish(track);
}

// A dry woodblock tick, higher and shorter than the button.
Track MakeTick()
{
    Track track(0.05, false);
    static const double w[] = { 1.0, 0.0, 0.35 };
    static const Timbre wood { w, 3, 0.001, 0.007, 0.01 };
    Note(track, 0.0, 1900.0, 0.025, 1.0, wood);
    return Finish(track);
}

// The classic two-step coin chime: B5 then a ringing E6.
Track MakeCoin()
{
    Track track(0.5, false);
    static const double w[] = { 1.0, 0.0, 0.3, 0.0, 0.12 };
    static const Timbre chime { w, 5, 0.002, 0.25, 0.05 };
    Note(track, 0.0, Midi(83), 0.07, 0.8, chime);
    Note(track, 0.07, Midi(88), 0.36, 1.0, chime);
    return Finish(track, 0.6);
}

// An upward "boing": a quick rising glide.
Track MakeJump()
{
    Track track(0.22, false);
    static const double w[] = { 1.0, 0.3, 0.1 };
    static const Timbre spring { w, 3, 0.004, 0.12, 0.05 };
    Note(track, 0.0, 290.0, 640.0, 0.16, 1.0, spring);
    return Finish(track, 0.55);
}

// Four sinking notes, the last one drooping with a wide vibrato: a playful
// "oh no" rather than a harsh buzzer.
Track MakeGameOver()
{
    Track track(1.75, false);
    const Timbre& voice = SoftSquare();
    Note(track, 0.00, Midi(67), 0.24, 0.9, voice);
    Note(track, 0.28, Midi(66), 0.24, 0.9, voice);
    Note(track, 0.56, Midi(65), 0.24, 0.9, voice);
    static const double w[] = { 1.0, 0.0, 0.28, 0.0, 0.12, 0.0, 0.05 };
    static const Timbre droop { w, 7, 0.01, 1.4, 0.25, 4.5, 0.012 };
    Note(track, 0.84, Midi(64), Midi(63), 0.65, 1.0, droop);
    Note(track, 0.84, Midi(52), Midi(51), 0.65, 0.35, RoundBass());
    return Finish(track, 0.45);
}

// A bright rising arpeggio of bells with a sparkle on top.
Track MakeRewarded()
{
    Track track(1.95, false);
    const int notes[] = { 72, 76, 79, 84 };
    for (int i = 0; i < 4; ++i)
        Bell(track, 0.085 * i, Midi(notes[i]), 0.7, 0.28);
    const int sparkle[] = { 96, 100, 103, 108 };
    for (int i = 0; i < 4; ++i)
        Bell(track, 0.36 + 0.06 * i, Midi(sparkle[i]), 0.12, 0.08);
    return Finish(track);
}

// A little fanfare: a pickup note and a held major chord.
Track MakeUnlock()
{
    Track track(1.15, false);
    const Timbre& brass = Brass();
    Note(track, 0.0, Midi(67), 0.09, 0.6, brass);
    Note(track, 0.12, Midi(67), 0.09, 0.6, brass);
    for (int note : { 72, 76, 79, 84 })
        Note(track, 0.24, Midi(note), 0.62, 0.4, brass);
    Note(track, 0.24, Midi(48), 0.62, 0.5, RoundBass());
    return Finish(track);
}

// Two bell strokes a fifth apart.
Track MakeScore()
{
    Track track(1.35, false);
    Bell(track, 0.0, Midi(81), 0.8, 0.16);
    Bell(track, 0.11, Midi(88), 1.0, 0.2);
    return Finish(track);
}

} // namespace synth
