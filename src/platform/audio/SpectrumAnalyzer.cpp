/*
 * Weights samples by a precomputed window, runs a real FFT and scales the magnitudes. The
 * constructor allocates the FFTW buffers, plans over them and fills the window; Analyze reuses
 * them, so calls on one analyzer must not overlap.
 */
#include "platform/audio/SpectrumAnalyzer.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <fftw3.h>

namespace tk {

struct SpectrumAnalyzer::State {
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
    std::vector<float> window;
    float scale = 0; // 2 / sum(window)
};

SpectrumAnalyzer::SpectrumAnalyzer()
    : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.input = fftwf_alloc_real(WINDOW);
    s.output = fftwf_alloc_complex(WINDOW / 2 + 1);
    // FFTW_ESTIMATE: no timing runs, so the plan (and every result) is the
    // same on every start.
    s.plan = fftwf_plan_dft_r2c_1d(WINDOW, s.input, s.output, FFTW_ESTIMATE);

    s.window.resize(WINDOW);
    double sum = 0;
    constexpr double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
    for (int n = 0; n < WINDOW; ++n) {
        double x = 2 * std::numbers::pi * n / (WINDOW - 1);
        double w = a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x);
        s.window[n] = static_cast<float>(w);
        sum += w;
    }
    // A real sine of amplitude A splits between positive and negative frequency, leaving about A *
    // sum / 2 in its bin; this factor undoes that.
    s.scale = static_cast<float>(2.0 / sum);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    fftwf_destroy_plan(state_->plan);
    fftwf_free(state_->input);
    fftwf_free(state_->output);
}

void SpectrumAnalyzer::Analyze(std::span<const float, WINDOW> samples, std::span<float, BINS> out)
{
    State& s = *state_;
    for (int n = 0; n < WINDOW; ++n)
        s.input[n] = samples[n] * s.window[n];
    fftwf_execute(s.plan);
    // The transform yields 513 bins; the last, at half the sample rate, is dropped.
    for (int k = 0; k < BINS; ++k)
        out[k] = std::hypot(s.output[k][0], s.output[k][1]) * s.scale;
    // The mean has no mirrored half, so the doubling in `scale` is taken back: a constant 0.5
    // reads 0.5, not 1.
    out[0] *= 0.5f;
}

} // namespace tk
