#pragma once
// Building blocks of the sound synthesiser: a mono sample track, a
// deterministic noise source and a few shapes. Everything is plain arithmetic
// on doubles, so the same build writes the same files every time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr int RATE = 44100;

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double Midi(int note);

// A mono track. A wrapping track adds whatever falls past its end to its
// beginning, which makes a loop seamless: the tail of the last note rings on
// into the first bar.
class Track {
public:
    Track(double seconds, bool wrap);
    void Add(int64_t index, double value);
    size_t size() const { return samples_.size(); }
    double operator[](size_t i) const { return samples_[i]; }
    double& operator[](size_t i) { return samples_[i]; }
    // Adds `other` times `gain`, starting at sample `at`.
    void Mix(const Track& other, double gain, int64_t at = 0);
    double Peak() const;
    // Scales so that the largest magnitude is `peak`.
    void Normalize(double peak);
    const std::vector<double>& samples() const { return samples_; }

private:
    std::vector<double> samples_;
    bool wrap_;
};

// xorshift32: the same noise on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) { }
    double Next(); // in [-1, 1)

private:
    uint32_t state_;
};

// Sum of harmonics 1..n of `phase` (radians), harmonic k weighted by weights[k-1].
double Harmonics(double phase, const double* weights, int n);

// Attack-decay-release shape: a linear rise over `attack` seconds, then
// exponential decay with time constant `decay`; after `hold` seconds a
// linear fade over `release` seconds.
double Envelope(double t, double attack, double decay, double hold, double release);

// A one-pole low-pass filter.
class LowPass {
public:
    explicit LowPass(double cutoffHz);
    double Process(double x);

private:
    double a_;
    double y_ = 0;
};

} // namespace synth
