#pragma once
// SpectrumAnalyzer: magnitude spectrum of the listener's last 1024 samples.
//
// The samples are weighted by a 4-term Blackman-Harris window and
// transformed by a real FFT of 1024 points; bins 0..511 are kept, so bin k
// covers k * 44100 / 1024 Hz (about 43 Hz per bin).
//
// Normalisation: bin k holds |X[k]| * 2 / sum(w), with w the window. A sine
// of amplitude A whose frequency sits on a bin's centre reads A in that bin
// (a little less between bins, and its neighbours hold the window's skirt);
// bin 0 uses 1 / sum(w), so a constant signal c reads c. Silence reads 0.
//
// The FFT plan is made once, by the constructor, and reused by every call.

#include <memory>
#include <span>

namespace tk {

class SpectrumAnalyzer {
public:
    static constexpr int WINDOW = 1024;
    static constexpr int BINS = 512;

    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    void Analyze(std::span<const float, WINDOW> samples, std::span<float, BINS> out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
