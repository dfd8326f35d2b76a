// Prints the levels and spectra of the generated clips: length, peak and RMS
// in dBFS, the strongest spectral peaks, the spectral centroid, the eight
// bands the wall segments follow, and for looping music the jump across the
// loop point. Reads the clips through the game's own decoder and analyser.
// With a second directory it also draws each clip's spectrogram there as a
// PNG (time to the right, pitch upwards on a log scale, 80 dB of range).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <stb/stb_image_write.h>

#include "audio/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/SpectrumAnalyzer.h"

namespace {

// Takes the WAV files of a directory in name order, decodes each into a clip and hands it to
// Report and, if a second directory was given, to DrawSpectrogram. Both read channel 0 only and
// feed the analyser windows that are padded with zeros past the clip's end. They share this
// decibel conversion, which turns 0.5 into about -6 and gives -999 for 0 or less, so that silence
// stays a finite number. Clips are handled independently, so one that fails to load doesn't stop
// the others.
double Db(double v) { return v > 0 ? 20 * std::log10(v) : -999; }

void Report(const tk::AudioClip& clip)
{
    const int frames = clip.frameCount();
    double peak = 0, sumSquares = 0, largestStep = 0;
    for (int f = 0; f < frames; ++f) {
        double s = clip.Sample(f, 0);
        peak = std::max(peak, std::fabs(s));
        sumSquares += s * s;
        // The first sample has no predecessor, so steps are measured from the second one on. The
        // largest is kept for comparison with the loop point.
        if (f > 0)
            largestStep = std::max(largestStep, std::fabs(s - clip.Sample(f - 1, 0)));
    }
    std::printf("%-11s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", clip.name().c_str(), clip.Length(), Db(peak),
        Db(std::sqrt(sumSquares / std::max(frames, 1))));

    // Mean spectrum over every whole window (or the one zero-padded window of a short clip).
    tk::SpectrumAnalyzer analyzer;
    std::vector<float> window(tk::SpectrumAnalyzer::WINDOW), bins(tk::SpectrumAnalyzer::BINS);
    std::vector<double> mean(tk::SpectrumAnalyzer::BINS, 0.0);
    int windows = 0;
    // The test for at == 0 guarantees one window even for a short or empty clip, so the division
    // by windows below is never by zero. After that only whole windows count: with 1024 samples
    // each, a clip of 2500 frames gives two, and its last 452 samples are left out.
    for (int at = 0; at == 0 || at + tk::SpectrumAnalyzer::WINDOW <= frames; at += tk::SpectrumAnalyzer::WINDOW) {
        for (int i = 0; i < tk::SpectrumAnalyzer::WINDOW; ++i)
            window[i] = at + i < frames ? clip.Sample(at + i, 0) : 0.0f;
        // The spans have fixed sizes, so WINDOW and BINS have to be 1024 and 512. If either
        // constant changes, these numbers must change with it, here and in DrawSpectrogram.
        analyzer.Analyze(std::span<const float, 1024>(window.data(), 1024), std::span<float, 512>(bins.data(), 512));
        for (int k = 0; k < tk::SpectrumAnalyzer::BINS; ++k)
            mean[k] += bins[k];
        ++windows;
    }
    const double binHz = static_cast<double>(tk::AUDIO_SAMPLE_RATE) / tk::SpectrumAnalyzer::WINDOW;
    double weighted = 0, total = 0;
    std::vector<std::pair<double, int>> peaks;
    for (double& m : mean)
        m /= windows;
    for (int k = 0; k < tk::SpectrumAnalyzer::BINS; ++k) {
        weighted += mean[k] * k * binHz;
        total += mean[k];
        // Strictly above the left neighbour but only at least equal to the right one: of levels 1,
        // 3, 3, 1 just the first 3 counts, so a flat top isn't listed twice. The outermost bins
        // lack a neighbour and are skipped.
        if (k > 0 && k + 1 < tk::SpectrumAnalyzer::BINS && mean[k] > mean[k - 1] && mean[k] >= mean[k + 1])
            peaks.emplace_back(mean[k], k);
    }
    // Sorting through reverse iterators puts the strongest peak first; equal levels list the
    // higher bin first.
    std::sort(peaks.rbegin(), peaks.rend());
    std::printf("            centroid %6.0f Hz  peaks:", total > 0 ? weighted / total : 0.0);
    for (size_t i = 0; i < std::min<size_t>(5, peaks.size()); ++i)
        std::printf(" %5.0f Hz (%5.1f dB)", peaks[i].second * binHz, Db(peaks[i].first));
    std::printf("\n");

    std::vector<float> meanF(mean.begin(), mean.end());
    float bands[8];
    // The factor has to be the one for the number of bands in the array, so both eights belong
    // together.
    tk::game::SoundManager::ReduceSpectrum(meanF, bands, tk::game::SoundManager::PowerFactorFor(8));
    std::printf("            bands:");
    for (float b : bands)
        std::printf(" %6.1f", Db(b));
    std::printf(" dB\n");

    // Looping plays the first sample straight after the last. A jump no larger than the largest
    // step inside is no more abrupt than what the clip already contains.
    if (clip.name() == "background" && frames > 1)
        std::printf("            loop point jump %.4f (largest step inside %.4f)\n",
            std::fabs(clip.Sample(0, 0) - clip.Sample(frames - 1, 0)), largestStep);
}

void DrawSpectrogram(const tk::AudioClip& clip, const std::string& path)
{
    constexpr int HEIGHT = 256;
    constexpr int W = tk::SpectrumAnalyzer::WINDOW;
    const int frames = clip.frameCount();
    // Long clips get wider hops, which holds the image to about 1600 columns: 1,600,000 frames
    // give a hop of 1000 and 1599 columns. Short clips never go below 128 samples per column.
    const int hop = std::max(128, frames / 1600);
    // A clip shorter than one window would give a width of zero or less here, so it gets a single
    // padded column.
    const int width = std::max(1, (frames - W) / hop + 1);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * HEIGHT * 3, 0);
    tk::SpectrumAnalyzer analyzer;
    std::vector<float> window(W), bins(tk::SpectrumAnalyzer::BINS);
    const double binHz = static_cast<double>(tk::AUDIO_SAMPLE_RATE) / W;
    for (int x = 0; x < width; ++x) {
        for (int i = 0; i < W; ++i)
            window[i] = x * hop + i < frames ? clip.Sample(x * hop + i, 0) : 0.0f;
        analyzer.Analyze(std::span<const float, 1024>(window.data(), 1024), std::span<float, 512>(bins.data(), 512));
        for (int y = 0; y < HEIGHT; ++y) {
            // Rows from 40 Hz at the bottom to 20 kHz at the top.
            double hz = 40.0 * std::pow(500.0, static_cast<double>(HEIGHT - 1 - y) / (HEIGHT - 1));
            int bin = std::min(static_cast<int>(hz / binHz + 0.5), tk::SpectrumAnalyzer::BINS - 1);
            // Maps -80 dB to 0 and 0 dB to 1, so -40 dB becomes 0.5. The -999 of silence is
            // clamped to 0.
            double level = std::clamp((Db(bins[bin]) + 80.0) / 80.0, 0.0, 1.0);
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            // Red rises first and is full at level 0.625, green starts at about 0.31 and blue at
            // 0.6. The extra blue term tints silence dark blue and fades as the level grows, so
            // the sum stays within a byte: 60 at level 0 and 204 at level 1.
            p[0] = static_cast<unsigned char>(255 * std::min(1.0, level * 1.6));
            p[1] = static_cast<unsigned char>(255 * std::clamp(level * 1.6 - 0.5, 0.0, 1.0));
            p[2] = static_cast<unsigned char>(255 * std::clamp(level * 2.0 - 1.2, 0.0, 1.0) + 60 * (1 - level));
        }
    }
    if (!stbi_write_png(path.c_str(), width, HEIGHT, 3, pixels.data(), width * 3))
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s AUDIO_DIRECTORY [SPECTROGRAM_DIRECTORY]\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".wav")
            files.push_back(entry.path());
    // A directory iterator promises no particular order; sorting makes the reports of two runs
    // comparable line by line.
    std::sort(files.begin(), files.end());
    int status = 0;
    for (auto& file : files) {
        tk::AudioClip clip;
        std::string error;
        if (!tk::AudioClip::LoadWav(file.string(), clip, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            // The exit status remembers the failure while the remaining files are still reported.
            // Wrong usage returns 2 instead, so a caller can tell the two apart.
            status = 1;
            continue;
        }
        Report(clip);
        if (argc == 3)
            DrawSpectrogram(clip, std::string(argv[2]) + "/" + clip.name() + ".png");
    }
    return status;
}
