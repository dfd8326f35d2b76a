/*
 * Holds the sample buffer and the arithmetic the voices share: pitch, noise, harmonics, envelope
 * and filter. Voices add into a track sample by sample, and Normalize scales the finished sum, so
 * it belongs after the last Add. Noise and LowPass carry state from one call to the next.
 */
#include "synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

Track::Track(double seconds, bool wrap)
    : samples_(static_cast<size_t>(std::llround(seconds * RATE)), 0.0)
    , wrap_(wrap)
{
}

void Track::Add(int64_t index, double value)
{
    auto n = static_cast<int64_t>(samples_.size());
    // The remainder of a negative index is negative in C++, hence the second step: with n = 10, -3
    // gives -3, then 7.
    if (wrap_)
        index = ((index % n) + n) % n;
    else if (index < 0 || index >= n)
        return;
    samples_[static_cast<size_t>(index)] += value;
}

void Track::Mix(const Track& other, double gain, int64_t at)
{
    for (size_t i = 0; i < other.size(); ++i)
        Add(at + static_cast<int64_t>(i), other[i] * gain);
}

double Track::Peak() const
{
    double peak = 0;
    for (double s : samples_)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

void Track::Normalize(double peak)
{
    double current = Peak();
    // A silent track has no peak to scale by and stays as it is.
    if (current <= 0)
        return;
    for (double& s : samples_)
        s *= peak / current;
}

double Noise::Next()
{
    // These shifts never turn a nonzero state into zero, and zero would repeat forever, so the
    // constructor replaces a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
}

double Harmonics(double phase, const double* weights, int n)
{
    double sum = 0;
    for (int k = 1; k <= n; ++k)
        sum += weights[k - 1] * std::sin(phase * k);
    return sum;
}

double Envelope(double t, double attack, double decay, double hold, double release)
{
    if (t < 0)
        return 0;
    double level = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    // The fade multiplies the decay instead of replacing it, so the level does not jump at `hold`.
    if (t > hold) {
        double fade = 1.0 - (t - hold) / release;
        level *= std::max(0.0, fade);
    }
    return level;
}

LowPass::LowPass(double cutoffHz)
    : a_(1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / RATE))
{
}

double LowPass::Process(double x)
{
    y_ += a_ * (x - y_);
    return y_;
}

} // namespace synth
