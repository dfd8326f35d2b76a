// The clips the build synthesises: all there, the right lengths, below full
// scale, and the music loops without a jump.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/SpectrumAnalyzer.h"

namespace tk {

TEST(SynthesisedClips, EveryClipDecodesWithHeadroomAndFitsItsUse)
{
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        { "background", 30.0f, 120.0f }, { "button", 0.03f, 0.3f }, { "coin", 0.1f, 1.0f },
        { "gameOver", 0.5f, 3.0f }, { "tick", 0.02f, 0.2f }, { "rewarded", 0.3f, 2.0f },
        { "unlock", 0.3f, 2.0f }, { "jump", 0.1f, 0.5f }, { "score", 0.2f, 1.5f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const AudioClip* clip = AudioClips::Get(c.name, error);
        // A missing clip ends the whole test here, while a clip outside its bounds only records a
        // failure and the loop goes on.
        ASSERT_TRUE(clip) << error;
        EXPECT_GE(clip->Length(), c.minSeconds);
        EXPECT_LE(clip->Length(), c.maxSeconds);
        float peak = 0;
        for (float s : clip->samples())
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f); // not silent
        EXPECT_LT(peak, 0.9f); // headroom below full scale
        // Effects fade out completely; nothing ends in a click.
        if (std::string(c.name) != "background") {
            // The limit is a thousandth of full scale, about -60 dB. The music is exempt because
            // it loops instead of ending.
            EXPECT_LT(std::fabs(clip->samples().back()), 1e-3f);
        }
    }
}

// On looping, the last sample is followed by the first, so their difference acts as one more step.
// It is held against the mean step between neighbours: with a mean of 0.01, the seam must stay
// below 0.04.
TEST(SynthesisedClips, TheMusicLoopPointIsNoLouderAStepThanTheMusicItself)
{
    const AudioClip* music = AudioClips::Get("background");
    ASSERT_TRUE(music);
    const auto& s = music->samples();
    double sumSteps = 0;
    for (size_t i = 1; i < s.size(); ++i)
        sumSteps += std::fabs(s[i] - s[i - 1]);
    double meanStep = sumSteps / static_cast<double>(s.size() - 1);
    double seam = std::fabs(s.front() - s.back());
    EXPECT_LT(seam, 4 * meanStep) << "seam " << seam << ", mean step " << meanStep;
}

// Mean magnitude spectrum over a clip's whole windows, scaled to unit length.
std::vector<double> SpectralShape(const AudioClip& clip)
{
    SpectrumAnalyzer analyzer;
    std::array<float, SpectrumAnalyzer::WINDOW> window {};
    std::array<float, SpectrumAnalyzer::BINS> bins {};
    std::vector<double> shape(SpectrumAnalyzer::BINS, 0.0);
    // Windows overlap by half: a clip of two window lengths is read at 0, a half and one window.
    // The first pass always runs, padded with zeros if the clip is shorter; a partial window at
    // the end of a longer clip is skipped.
    for (int at = 0; at == 0 || at + SpectrumAnalyzer::WINDOW <= clip.frameCount(); at += SpectrumAnalyzer::WINDOW / 2) {
        for (int i = 0; i < SpectrumAnalyzer::WINDOW; ++i)
            window[i] = at + i < clip.frameCount() ? clip.Sample(at + i, 0) : 0.0f;
        analyzer.Analyze(window, bins);
        for (int k = 0; k < SpectrumAnalyzer::BINS; ++k)
            shape[k] += bins[k];
    }
    // Unit length takes out loudness and the number of windows. An all-zero spectrum would divide
    // to NaN, which fails the comparison in the test below.
    double norm = 0;
    for (double v : shape)
        norm += v * v;
    for (double& v : shape)
        v /= std::sqrt(norm);
    return shape;
}

// Compares average spectra only, so two effects that differ just in timing would count as alike.
TEST(SynthesisedClips, NoTwoEffectsSoundAlike)
{
    const char* names[] = { "button", "coin", "gameOver", "tick", "rewarded", "unlock", "jump", "score" };
    std::vector<std::vector<double>> shapes;
    for (const char* name : names) {
        const AudioClip* clip = AudioClips::Get(name);
        ASSERT_TRUE(clip) << name;
        shapes.push_back(SpectralShape(*clip));
    }
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b) {
            // The dot product of two unit vectors is their cosine, 1 for the same shape. Starting
            // b at a + 1 visits each pair once, 28 for the eight effects.
            double similarity = 0;
            for (size_t k = 0; k < shapes[a].size(); ++k)
                similarity += shapes[a][k] * shapes[b][k];
            EXPECT_LT(similarity, 0.9) << names[a] << " and " << names[b];
        }
}

} // namespace tk
