/*
 * Renders pitched notes, bells and drums by adding samples into the caller's track, so overlapping
 * voices mix by summing. Pitched voices are sets of harmonic weights and envelope times that Note
 * runs through Harmonics and Envelope for each sample, while the bell and drums compute their own
 * shapes. Start times become sample indexes here, and Track::Add decides whether an index past the
 * end wraps or is dropped. Snare and hi-hat advance the caller's noise source, so the order of
 * those calls changes the output.
 */
#include "synth/Instruments.h"

#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

int64_t SampleAt(double seconds) { return static_cast<int64_t>(std::llround(seconds * RATE)); }

} // namespace

const Timbre& SoftSquare()
{
    // The timbre keeps only a pointer to the weights, so they must be static to outlive the call,
    // and the count after the pointer must not exceed the array.
    static const double w[] = { 1.0, 0.0, 0.28, 0.0, 0.12, 0.0, 0.05 };
    static const Timbre t { w, 7, 0.008, 0.45, 0.06, 5.5, 0.004 };
    return t;
}

const Timbre& RoundBass()
{
    static const double w[] = { 1.0, 0.45, 0.18, 0.06 };
    static const Timbre t { w, 4, 0.005, 0.30, 0.04 };
    return t;
}

const Timbre& Marimba()
{
    static const double w[] = { 1.0, 0.0, 0.0, 0.25 };
    static const Timbre t { w, 4, 0.002, 0.09, 0.03 };
    return t;
}

const Timbre& Brass()
{
    static const double w[] = { 1.0, 0.5, 0.33, 0.25, 0.2, 0.12, 0.08, 0.05 };
    static const Timbre t { w, 8, 0.025, 1.2, 0.12, 5.0, 0.003 };
    return t;
}

const Timbre& Pad()
{
    static const double w[] = { 1.0, 0.12, 0.04 };
    static const Timbre t { w, 3, 0.18, 3.0, 0.3, 4.0, 0.003 };
    return t;
}

void Note(Track& track, double start, double startHz, double endHz, double duration, double amp, const Timbre& timbre)
{
    const int64_t first = SampleAt(start);
    // The release sounds after the duration: 0.2 s with a 0.06 s release renders 0.26 s, or 11466
    // samples.
    const int64_t count = SampleAt(duration + timbre.release);
    const double ratio = endHz / startHz;
    double phase = 0;
    for (int64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / RATE;
        // The glide holds at endHz through the release; a zero duration starts there and avoids
        // dividing by zero.
        double along = duration > 0 ? std::min(t / duration, 1.0) : 1.0;
        // Equal times give equal musical intervals: halfway from 440 to 880 Hz is about 622 Hz,
        // not 660.
        double hz = startHz * std::pow(ratio, along);
        // The vibrato fades in so short notes stay clean.
        double depth = timbre.vibratoDepth * std::min(t / 0.25, 1.0);
        hz *= 1.0 + depth * std::sin(TWO_PI * timbre.vibratoHz * t);
        // Phase is accumulated because the pitch moves; computing it as hz * t would bend the wave
        // whenever hz changed.
        phase += TWO_PI * hz / RATE;
        double env = Envelope(t, timbre.attack, timbre.decay, duration, timbre.release);
        track.Add(first + i, amp * env * Harmonics(phase, timbre.weights, timbre.harmonics));
    }
}

void Bell(Track& track, double start, double hz, double amp, double ring)
{
    const int64_t first = SampleAt(start);
    // After six time constants the exponential is down to about 0.25%, so little is left to cut.
    const double length = ring * 6;
    const int64_t count = SampleAt(length);
    for (int64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / RATE;
        // Fades to nothing over the last third, so the cut-off never clicks.
        double tail = std::min(1.0, 3.0 * (1.0 - t / length));
        double env = std::min(t / 0.002, 1.0) * std::exp(-t / ring) * tail;
        double index = 1.8 * std::exp(-t / (ring * 0.4)); // bright strike, mellow ring
        // A modulator 3.5 times the pitch puts every partial above the
        // fundamental: a glassy chime with no growl under it.
        double modulator = std::sin(TWO_PI * hz * 3.5 * t);
        track.Add(first + i, amp * env * std::sin(TWO_PI * hz * t + index * modulator));
    }
}

void Kick(Track& track, double start, double amp)
{
    const int64_t first = SampleAt(start);
    double phase = 0;
    for (int64_t i = 0; i < SampleAt(0.35); ++i) {
        double t = static_cast<double>(i) / RATE;
        // The pitch drops from 138 Hz towards 48 Hz, passing about 81 Hz after 30 ms.
        double hz = 48.0 + 90.0 * std::exp(-t / 0.03);
        phase += TWO_PI * hz / RATE;
        double env = std::min(t / 0.002, 1.0) * std::exp(-t / 0.11);
        track.Add(first + i, amp * env * std::sin(phase));
    }
}

namespace {

// Noise tilted towards the highs (x[n] - tilt * x[n-1]) that dies away with
// time constant `decay`; tilt 1 keeps only the hiss.
void NoiseBurst(Track& track, int64_t first, double seconds, double amp, double tilt, double decay, Noise& noise)
{
    double previous = 0;
    for (int64_t i = 0; i < SampleAt(seconds); ++i) {
        double t = static_cast<double>(i) / RATE;
        double n = noise.Next();
        // With tilt 0.6 a steady input shrinks to 0.4 of its size, while one that alternates in
        // sign grows to 1.6.
        double tilted = n - tilt * previous;
        previous = n;
        track.Add(first + i, amp * std::min(t / 0.001, 1.0) * tilted * std::exp(-t / decay));
    }
}

} // namespace

void Snare(Track& track, double start, double amp, Noise& noise)
{
    const int64_t first = SampleAt(start);
    NoiseBurst(track, first, 0.25, amp * 0.55, 0.6, 0.05, noise);
    for (int64_t i = 0; i < SampleAt(0.25); ++i) {
        double t = static_cast<double>(i) / RATE;
        double body = 0.6 * std::sin(TWO_PI * 185.0 * t) * std::exp(-t / 0.035);
        track.Add(first + i, amp * std::min(t / 0.001, 1.0) * body);
    }
}

void HiHat(Track& track, double start, double amp, Noise& noise)
{
    NoiseBurst(track, SampleAt(start), 0.08, amp * 0.5, 1.0, 0.014, noise);
}

} // namespace synth
